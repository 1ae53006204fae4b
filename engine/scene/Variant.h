// The one argument a message or an animation event may carry to an operation called by name.
#pragma once
#include <string>
#include <variant>

namespace engine {

class Object;

using Variant = std::variant<std::monostate, bool, int, float, std::string, Object*>;

}  // namespace engine
