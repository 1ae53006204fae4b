// The data folder's own checks, before the per-file ones.
#include "engine/app/DataCheck.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Paths.h"
#include "engine/scene/SceneLoader.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Only regular files are read: a named pipe or a device would block or never end.
bool CheckRegularFile(const fs::path& file, const std::string& what, std::vector<std::string>& problems) {
  // The error_code overloads report failure without throwing. status follows symbolic links, so a
  // link to a regular file passes.
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (ec || !fs::exists(st)) {
    problems.push_back(what + " " + file.string() + " is missing");
    return false;
  }
  if (!fs::is_regular_file(st)) {
    problems.push_back(what + " " + file.string() + " is not a regular file");
    return false;
  }
  // file_size runs first and sets ec; on failure it returns the largest value rather than 0, hence
  // the second test.
  if (fs::file_size(file, ec) == 0 || ec) {
    problems.push_back(what + " " + file.string() + " is empty");
    return false;
  }
  return true;
}

// A fault in the list itself ends the check, while a bad entry is noted and the loop goes on, so
// one run reports them all.
void CheckBuildList(const fs::path& data, std::vector<std::string>& problems) {
  const fs::path list = data / "scenes" / "build.json";
  if (!CheckRegularFile(list, "build list", problems)) return;
  Json j;
  std::string error;
  if (!SceneLoader::ReadJsonFile(list, j, error)) {
    problems.push_back("build list " + error);
    return;
  }
  // The order matters: j["scenes"] throws on a non-object such as an array, and would add a null
  // member to an object lacking it.
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    problems.push_back("build list " + list.string() + " has no \"scenes\" list");
    return;
  }
  if (j["scenes"].empty()) problems.push_back("build list " + list.string() + " names no scene");
  for (const Json& s : j["scenes"]) {
    if (!s.is_string() || s.get<std::string>().empty()) {
      // dump prints an entry of whatever type, so a 5 in the list shows up as 5.
      problems.push_back("build list " + list.string() + ": " + s.dump() + " is not a scene name");
      continue;
    }
    const std::string name = s.get<std::string>();
    // A name becomes a file directly in scenes/, so "a/b" and "../a" are refused before a path is
    // built.
    if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
      problems.push_back("build list " + list.string() + ": \"" + name + "\" is not a scene name");
      continue;
    }
    // The result is ignored because the helper has already recorded the problem.
    CheckRegularFile(data / "scenes" / (name + ".json"), "scene \"" + name + "\" of the build list:", problems);
  }
}

}  // namespace

std::vector<std::string> DataCheck::Run() {
  std::vector<std::string> problems;
  const fs::path data = Paths::AssetDir();
  std::error_code ec;
  if (!fs::is_directory(data, ec)) {
    problems.push_back("data folder " + data.string() + " does not exist");
    return problems;
  }
  // A failed open also yields the end iterator, so ec decides between the two messages.
  if (fs::directory_iterator(data, ec) == fs::directory_iterator() || ec) {
    problems.push_back("data folder " + data.string() + (ec ? " cannot be read" : " is empty"));
    return problems;
  }
  CheckBuildList(data, problems);
  // Runs even when the build list had problems, and its findings follow those.
  auto rest = SceneLoader::CheckAllData();
  problems.insert(problems.end(), rest.begin(), rest.end());
  return problems;
}

}  // namespace engine
