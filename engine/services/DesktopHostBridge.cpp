// Logging host bridge of the desktop.
#include "engine/services/DesktopHostBridge.h"

#include "engine/core/Debug.h"
#include "engine/services/LogSafe.h"

namespace engine {

// Turns each host call into one log line, choosing a description by method name and printing the
// argument count but not the values. Quitting is only described here; the base class raises the
// request after this returns.
void DesktopHostBridge::OnCall(std::string_view method, const std::vector<std::string>& args) {
  std::string_view what = "unknown host method";
  if (method == kInterstitial) {
    what = "no interstitial adverts on the desktop";
  } else if (method == kCustomerService) {
    what = "customer service";
  } else if (method == kMoreGames) {
    what = "more games";
  } else if (method == kPrivacy) {
    what = "privacy page";
  } else if (method == kQuitGame) {
    what = "quit";
  }
  Debug::Log(Str("Host call ", LogSafe(method), " (", args.size(), " args): ", what));
}

}  // namespace engine
