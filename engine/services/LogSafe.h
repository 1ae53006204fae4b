// LogSafe: outside text cut to a short, printable form before it goes into a log line.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// Printable ASCII kept, anything else as '?', at most maxChars characters then "...".
std::string LogSafe(std::string_view text, std::size_t maxChars = 64);

}  // namespace engine
