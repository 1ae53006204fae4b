// The data checker's look at the trophy tiers of each scene: the thresholds must ascend, since
// raising the tier counts every threshold the score passes as one more tier reached.
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "game/progression/rewards/TrophiesManager.h"

namespace game {
namespace {

using namespace engine;

[[maybe_unused]] const bool checked = SceneLoader::AddBuiltSceneCheck(
    [](const std::string& where, const std::vector<GameObject*>& roots, std::vector<std::string>& problems) {
      for (GameObject* root : roots)
        for (TrophiesManager* m : root->GetComponentsInChildren<TrophiesManager>(true)) {
          const int tier = TrophiesManager::FirstDescendingTier(m->trophyScoreReq);
          if (tier >= 0)
            problems.push_back(where + ": trophy threshold " + std::to_string(tier) + " (" +
                               std::to_string(m->trophyScoreReq[std::size_t(tier)]) + ") is below the one before it (" +
                               std::to_string(m->trophyScoreReq[std::size_t(tier) - 1]) + "); thresholds must ascend");
        }
    });

}  // namespace
}  // namespace game
