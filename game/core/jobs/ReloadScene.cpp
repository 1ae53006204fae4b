/*
 * Ties a button to loading scene 0 through a listener added once, at Awake.
 */
#include "game/core/jobs/ReloadScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"

namespace game {

using namespace engine;

MF_COMPONENT(ReloadScene);

void ReloadScene::Awake() {
  // The listener holds a Ref and not a raw pointer, so a click after this component is gone does
  // nothing.
  if (Button* button = GetComponent<Button>())
    button->onClick.AddListener([self = Ref<ReloadScene>(this)] {
      if (ReloadScene* r = self.get()) r->OnClicked();
    });
}

void ReloadScene::OnClicked() { SceneManager::LoadScene(0); }

}  // namespace game
