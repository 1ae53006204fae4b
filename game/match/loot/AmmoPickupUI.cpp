// The floating pickup text: its icon, its "+n", its animation and its return to the pool.
#include "game/match/loot/AmmoPickupUI.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/jobs/ObjectPoolManager.h"

namespace game {

using namespace engine;

// Shows a pickup amount with a matching icon, then hands the object back to the pool. Indicate
// does the visible work and starts the ReturnLater coroutine, which clears the icons before the
// object goes back, so the next user starts with none shown.
MF_COMPONENT(AmmoPickupUI);

void AmmoPickupUI::Describe(TypeBuilder& t) {
  t.Field("health", &AmmoPickupUI::health)
      .Field("grenade", &AmmoPickupUI::grenade)
      .Field("smg", &AmmoPickupUI::smg)
      .Field("shotgun", &AmmoPickupUI::shotgun)
      .Field("rifle", &AmmoPickupUI::rifle);
}

// An icon reference may be unset, so each is tested before use.
void AmmoPickupUI::HideIcons() {
  for (GameObject* icon : {health.get(), grenade.get(), smg.get(), shotgun.get(), rifle.get()})
    if (icon) icon->SetActive(false);
}

void AmmoPickupUI::Indicate(IndicatorType type, int amount) {
  HideIcons();
  GameObject* icon = nullptr;
  switch (type) {
    case IndicatorType::HEALTH: icon = health.get(); break;
    case IndicatorType::GRENADE: icon = grenade.get(); break;
    case IndicatorType::SMG: icon = smg.get(); break;
    case IndicatorType::SHOTGUN: icon = shotgun.get(); break;
    case IndicatorType::RIFLE: icon = rifle.get(); break;
  }
  if (icon) icon->SetActive(true);
  const std::string text = "+" + std::to_string(amount);
  // The icon is switched on first because this search skips inactive objects: a text under the
  // chosen icon is then filled too. An amount of 12 gives "+12".
  for (Text* label : gameObject().GetComponentsInChildren<Text>()) label->text = text;
  if (Animator* a = GetComponent<Animator>()) a->SetTrigger("Grab");
  StartCoroutine(ReturnLater());
}

Routine AmmoPickupUI::ReturnLater() {
  co_await Seconds{showSeconds};
  HideIcons();
  // Last step, since the object belongs to the pool afterwards.
  ObjectPoolManager::DestroyPooled(&gameObject());
}

}  // namespace game
