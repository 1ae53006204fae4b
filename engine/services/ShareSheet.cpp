// PNG signature check shared by the share sheets.
#include "engine/services/ShareSheet.h"

#include <algorithm>
#include <array>

namespace engine {

bool LooksLikePng(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return bytes.size() > kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

}  // namespace engine
