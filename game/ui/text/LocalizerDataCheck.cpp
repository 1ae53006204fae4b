// The data check reads the string table: without it every label shows its id.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/scene/SceneLoader.h"
#include "game/ui/text/Localizer.h"

namespace game {
namespace {

[[maybe_unused]] const bool checked = engine::SceneLoader::AddDataCheck([](std::vector<std::string>& problems) {
  const std::filesystem::path file = engine::Paths::AssetDir() / "strings.csv";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    problems.push_back("string table " + file.string() + " is missing or not a regular file");
    return;
  }
  if (!Localizer::LoadTable(file) || Localizer::Entries().empty())
    problems.push_back("string table " + file.string() + " has no strings");
});

}  // namespace
}  // namespace game
