// Reading a whole file into memory, safely: regular files only (a pipe or a device would block or
// never end) and no more than the caller allows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's bytes, or empty with the reason in `error` (naming the file): it cannot be opened,
// is not a regular file, or holds more than maxBytes. `mode`, when given, receives the
// permission bits of the file as opened (no race with a later stat).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& error,
                                         unsigned* mode = nullptr);

}  // namespace engine
