// The scheme rule every URL opener applies.
#include "engine/services/UrlOpener.h"

#include <cctype>

#include "engine/core/Debug.h"
#include "engine/services/LogSafe.h"

namespace engine {

namespace {

// Returns the lowercased text before the first colon, or an empty string when there is no colon or
// a character no scheme may hold precedes it.
std::string LowerScheme(std::string_view url) {
  std::string scheme;
  for (char c : url) {
    if (c == ':') return scheme;
    // isalnum and tolower are undefined for negative values, which a plain char can hold.
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(u));
  }
  return {};
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  const std::string scheme = LowerScheme(url);
  const std::string_view rest = url.substr(scheme.size() + (scheme.empty() ? 0 : 1));
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.starts_with("//") && rest[2] != '/';
  if (scheme == "mailto") return !rest.empty();
  return false;
}

bool UrlOpener::Open(std::string_view url) {
  const std::string text(url);
  if (!IsAllowed(url)) {
    const std::string scheme = LowerScheme(url);
    Debug::LogWarning(Str("Open URL refused: scheme '", LogSafe(scheme.empty() ? "(none)" : scheme, 16),
                          "' is not http, https or mailto"));
    OnRefused(text);
    return false;
  }
  return Launch(text);
}

}  // namespace engine
