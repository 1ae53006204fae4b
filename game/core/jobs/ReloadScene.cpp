#include "game/core/jobs/ReloadScene.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(ReloadScene);

void ReloadScene::Describe(engine::TypeBuilder& t) { t.Method("OnClicked", &ReloadScene::OnClicked); }

void ReloadScene::OnClicked() { engine::SceneManager::LoadScene(0); }

}  // namespace game
