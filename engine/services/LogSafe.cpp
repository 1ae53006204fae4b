// LogSafe: outside text made short and printable for log lines.
#include "engine/services/LogSafe.h"

namespace engine {

std::string LogSafe(std::string_view text, std::size_t maxChars) {
  std::string out;
  for (unsigned char c : text) {
    if (out.size() >= maxChars) {
      out += "...";
      break;
    }
    out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
  }
  return out;
}

}  // namespace engine
