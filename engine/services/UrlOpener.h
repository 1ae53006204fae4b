// UrlOpener: opens store, social and mail links outside the game.
//
// Contract:
// - Only http://, https:// (with something after the "//") and mailto: (with an address part)
//   are opened; the scheme is matched case-insensitively. Anything else, and any URL holding
//   spaces or control characters, is refused with a log line naming only the scheme.
// - Open returns whether the URL was handed on. The desktop hands it to xdg-open (argv, no
//   shell); the recording implementation lists opened and refused URLs.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  static bool IsAllowed(std::string_view url);
  bool Open(std::string_view url);

 protected:
  virtual bool Launch(const std::string& url) = 0;
  virtual void OnRefused(const std::string&) {}
};

}  // namespace engine
