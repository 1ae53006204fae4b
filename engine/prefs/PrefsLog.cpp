// Until the engine log exists, warnings go to stderr, one line each.
#include "engine/prefs/detail/PrefsLog.h"

#include <cstdio>

namespace engine::detail {

void LogPrefsWarning(std::string_view message) {
    std::fprintf(stderr, "PlayerPrefs: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace engine::detail
