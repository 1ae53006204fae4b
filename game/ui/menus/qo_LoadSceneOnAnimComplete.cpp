/*
 * Plays the intro clip at a chosen speed, waits for it to finish plus 3 seconds, then opens the
 * start menu and destroys its own object. The wait is computed once in Start and is not tied to
 * the animation's actual end.
 */
#include "game/ui/menus/qo_LoadSceneOnAnimComplete.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/ui/menus/MenusManager.h"

namespace game {

using namespace engine;

MF_COMPONENT(qo_LoadSceneOnAnimComplete);

void qo_LoadSceneOnAnimComplete::Describe(TypeBuilder& t) {
  t.Field("m_AnimationTimeMulti", &qo_LoadSceneOnAnimComplete::m_AnimationTimeMulti)
      .Field("m_AnimName", &qo_LoadSceneOnAnimComplete::m_AnimName)
      .Method("Trigger", &qo_LoadSceneOnAnimComplete::Trigger);
}

void qo_LoadSceneOnAnimComplete::Start() {
  // Stays 0 when the component or the named clip is missing, so the start menu still opens after 3
  // seconds.
  double length = 0;
  if (Animation* anim = GetComponent<Animation>()) {
    if (AnimationState* state = anim->GetState(m_AnimName)) {
      state->speed = m_AnimationTimeMulti;
      length = state->length();
    }
    anim->Play(m_AnimName);
  }
  // A multiplier of 0 (or less) would never end the clip: the intro then waits the 3 s alone.
  const double clip = m_AnimationTimeMulti > 0 && std::isfinite(m_AnimationTimeMulti) ? length / m_AnimationTimeMulti
                                                                                      : 0;
  // A 4 second clip at multiplier 2 plays in 2 seconds, giving a wait of 5.
  StartCoroutine(TriggerAfter(clip + 3));
}

Routine qo_LoadSceneOnAnimComplete::TriggerAfter(double seconds) {
  co_await Seconds{seconds};
  Trigger();
}

void qo_LoadSceneOnAnimComplete::Trigger() {
  if (MenusManager* menus = MenusManager::Instance()) menus->OpenMenu(MenuType::START);
  // The intro is removed even when no menu manager was there to open the start menu.
  Object::Destroy(&gameObject());
}

}  // namespace game
