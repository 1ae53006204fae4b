// Reading a whole file into memory, safely: regular files only (a pipe or a device would block or
// never end) and no more than the caller allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// What the authored data files (scenes, tables, word lists) may weigh at most.
inline constexpr std::size_t kMaxDataFileBytes = 64u << 20;

// Facts about the file as it was opened, so a check of them cannot race a swap of the file.
struct OpenedFile {
  std::uint32_t mode = 0;   // permission bits (07777)
  std::uint32_t owner = 0;  // user id
};

// The file's bytes, or empty with the reason in `error` (naming the file): it cannot be opened,
// is not a regular file, or holds more than maxBytes. `opened`, when given, is filled in.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& error,
                                         OpenedFile* opened = nullptr);

}  // namespace engine
