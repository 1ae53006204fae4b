// xdg-open launcher. The URL always starts with its scheme, so it cannot read as an option.
#include "engine/services/DesktopUrlOpener.h"

#include "engine/core/Debug.h"
#include "engine/services/ChildProcess.h"

namespace engine {

bool DesktopUrlOpener::Launch(const std::string& url) {
  if (!child_process::Launch({"xdg-open", url})) {
    Debug::LogWarning("Open URL: xdg-open did not start");
    return false;
  }
  return true;
}

}  // namespace engine
