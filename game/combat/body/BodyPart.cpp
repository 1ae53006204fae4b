/*
 * Keeps a part's unlock flag in the player preferences under its id and builds random heads for
 * the UI. Start reads the flag and Unlock writes it, so a part needs its id before either runs.
 */
#include "game/combat/body/BodyPart.h"

#include "engine/anim/Animator.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/body/Head.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/util/Util.h"

namespace game {

using namespace engine;

void BodyPart::Describe(TypeBuilder& t) { t.Field("id", &BodyPart::id); }

void BodyPart::Start() { unlocked = PlayerPrefs::HasKey(id) && PlayerPrefs::GetInt(id, 0) == 1; }

void BodyPart::Unlock() {
  unlocked = true;
  PlayerPrefs::SetInt(id, 1);
}

void BodyPart::StopAnimations() {
  if (auto* a = GetComponent<Animator>()) a->SetEnabled(false);
}

BodyPart* BodyPart::CreateRandom() {
  PrefabFactory* factory = PrefabFactory::Instance();
  if (!factory) return nullptr;
  GameObject* obj = factory->CreateHeadPrefab(factory->RandomHeadPrefabId());
  if (!obj) return nullptr;
  Head* head = obj->GetComponent<Head>();
  // A model without a Head is destroyed here, because the caller gets only null.
  if (!head) {
    Object::Destroy(obj);
    return nullptr;
  }
  for (MeshRenderer* r : obj->GetComponentsInChildren<MeshRenderer>(true)) {
    r->receiveShadows = false;
    r->castShadows = false;
  }
  const int ui = LayerMask::NameToLayer("UI");
  // A negative index means there is no such layer, and the head then keeps the layers it came
  // with.
  if (ui >= 0) Util::SetLayerRecursively(obj, ui);
  obj->name = "RandomBodyPart";
  return head;
}

}  // namespace game
