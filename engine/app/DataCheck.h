// What `--check-data` checks: the data folder and its build list first (a missing or empty
// folder, a missing, empty or unreadable list, a listed scene without its file), then every
// scene, template and the other modules' tables through SceneLoader::CheckAllData.
#pragma once
#include <string>
#include <vector>

namespace engine {

class DataCheck {
 public:
  // The problems found, each a line naming its file; empty when the data is sound.
  static std::vector<std::string> Run();
};

}  // namespace engine
