// Str(...): concatenates any streamable values into a std::string (GCC 12 has no std::format).
#pragma once

#include <sstream>
#include <string>

namespace engine {

template <typename... Args>
std::string Str(const Args&... args)
{
    std::ostringstream os;
    os << std::boolalpha;
    ((os << args), ...);
    return os.str();
}

} // namespace engine
