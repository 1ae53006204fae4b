// The one reader of authored data files (scenes, templates, animators, sounds, input scripts,
// the catalogue): bounded in size, regular files only, strict JSON bounded in depth.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/json/Value.h"

namespace engine::json {

inline constexpr std::size_t kMaxDataFileBytes = 64u << 20;

// The file's value, or empty with a message naming the file and what is wrong with it.
std::optional<Value> ReadDataFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine::json
