// The data checker's look at each scene's arena: its map markers must span the map, since the
// map's conversions divide by the edges they make.
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Transform.h"
#include "game/match/world/Arena.h"

namespace game {
namespace {

using namespace engine;

[[maybe_unused]] const bool checked = SceneLoader::AddBuiltSceneCheck(
    [](const std::string& where, const std::vector<GameObject*>& roots, std::vector<std::string>& problems) {
      for (GameObject* root : roots)
        for (Arena* a : root->GetComponentsInChildren<Arena>(true)) {
          if (!a->origin || !a->right || !a->forward)
            problems.push_back(where + ": the arena lacks a map marker (origin, right, forward)");
          else if (a->MarkersDegenerate())
            problems.push_back(where + ": the arena's map markers coincide, so the map has no extent");
        }
    });

}  // namespace
}  // namespace game
