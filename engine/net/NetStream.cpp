// Packing a written stream into the value-list layout.
#include "engine/net/NetStream.h"

namespace engine {

void NetStream::Finish(ByteWriter& out) const {
  const std::size_t n = tags_.size();
  out.VarU32(static_cast<std::uint32_t>(n));
  for (std::size_t i = 0; i < n; i += 2) {
    std::uint8_t hi = i + 1 < n ? tags_[i + 1] : 0;
    out.U8(static_cast<std::uint8_t>(tags_[i] | (hi << 4)));
  }
  out.Raw(body_.bytes().data(), body_.size());
}

}  // namespace engine
