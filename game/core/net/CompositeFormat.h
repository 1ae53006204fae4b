// Composite text formatting with no arguments: "{{" and "}}" become single braces; a marker
// such as "{0}" has nothing to take and stays as written (never an error).
#pragma once
#include <string>
#include <string_view>

namespace game {

std::string FormatWithoutArguments(std::string_view text);

}  // namespace game
