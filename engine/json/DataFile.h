// The one reader of authored data files (scenes, templates, animators, sounds, input scripts,
// the catalogue): bounded in size, regular files only, strict JSON bounded in depth.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/json/Value.h"

namespace engine::json {

// The file's value (at most kMaxDataFileBytes), or empty with a message naming the file and what is wrong with it.
std::optional<Value> ReadDataFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine::json
