// The desktop UrlOpener: xdg-open with the URL as its one argument.
#pragma once
#include "engine/services/UrlOpener.h"

namespace engine {

class DesktopUrlOpener final : public UrlOpener {
 protected:
  bool Launch(const std::string& url) override;
};

}  // namespace engine
