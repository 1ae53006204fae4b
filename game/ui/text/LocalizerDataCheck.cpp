// The data check reads the string table (without it every label shows its id) and reports every
// text id named in a data file that has no row.
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/FileRead.h"
#include "engine/core/Paths.h"
#include "engine/scene/SceneLoader.h"
#include "game/ui/text/Localizer.h"

namespace game {

namespace {

void CheckIdsInData(const std::filesystem::path& dataDir, std::vector<std::string>& problems) {
  std::set<std::string> known;
  for (const Localizer::Entry& e : Localizer::Entries()) known.insert(e.id);
  std::error_code ec;
  std::set<std::string> reported;
  for (auto it = std::filesystem::recursive_directory_iterator(dataDir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
    std::string error;
    const auto text = engine::ReadWholeFile(it->path(), engine::kMaxDataFileBytes, error);
    if (!text) continue;  // the file's own reader reports it
    for (const std::string& id : Localizer::IdsIn(*text))
      if (!known.count(id) && reported.insert(id).second)
        problems.push_back("text id " + id + " used in " + it->path().lexically_relative(dataDir).string() +
                           " has no row in the string table");
  }
}

[[maybe_unused]] const bool checked = engine::SceneLoader::AddDataCheck([](std::vector<std::string>& problems) {
  const std::filesystem::path dataDir = engine::Paths::AssetDir();
  const std::filesystem::path file = dataDir / "strings.csv";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    problems.push_back("string table " + file.string() + " is missing or not a regular file");
    return;
  }
  if (!Localizer::LoadTable(file) || Localizer::Entries().empty()) {
    problems.push_back("string table " + file.string() + " has no strings");
    return;
  }
  CheckIdsInData(dataDir, problems);
});

}  // namespace
}  // namespace game
