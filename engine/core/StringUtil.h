// Small string helpers the standard library lacks: Str(...) concatenation, trimming, splitting,
// case mapping.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Any streamable values concatenated into one string (GCC 12 has no std::format).
template <typename... Args>
std::string Str(const Args&... args) {
  std::ostringstream os;
  os << std::boolalpha;
  ((os << args), ...);
  return os.str();
}

class StringUtil {
 public:
  // Without leading and trailing ASCII white space (space, \t, \n, \v, \f, \r).
  static std::string_view Trim(std::string_view text);
  // Every piece between separators, empty ones included ("a,,b" -> "a", "", "b").
  static std::vector<std::string> Split(std::string_view text, char separator);
  static std::string Join(const std::vector<std::string>& parts, std::string_view separator);
  // Every occurrence of `from` (non-empty) replaced by `to`.
  static std::string Replace(std::string_view text, std::string_view from, std::string_view to);
  // ASCII and Latin-1 letters (U+00E0..U+00FE and their capitals); other text is unchanged.
  static std::string ToUpper(std::string_view utf8);
  static std::string ToLower(std::string_view utf8);
};

}  // namespace engine
