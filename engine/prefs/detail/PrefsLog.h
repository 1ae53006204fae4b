// Where the preferences store reports trouble (damaged file, failed save).
#pragma once

#include <string_view>

namespace engine::detail {

void LogPrefsWarning(std::string_view message);

}  // namespace engine::detail
