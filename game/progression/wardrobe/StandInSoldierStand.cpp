/*
 * Rebuilds the whole figure on every Repopulate instead of changing single parts: the old one is
 * cleared, then a body is made to suit the head, and head and clothing are rigged onto it. Awake
 * publishes the instance that the wardrobe lists call after a change.
 */
#include "game/progression/wardrobe/StandInSoldierStand.h"

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/hud/SlotModelFit.h"

namespace game {

using namespace engine;

MF_COMPONENT(SoldierStand);

Ref<SoldierStand> SoldierStand::instance_;

void SoldierStand::Describe(TypeBuilder& t) {
  t.Field("bodyParent", &SoldierStand::bodyParent).Method("Repopulate", &SoldierStand::Repopulate);
}

void SoldierStand::Awake() {
  instance_ = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void SoldierStand::Repopulate() {
  if (!bodyParent) return;
  // Clothing gets its Recycle() call while it still hangs under the old figure, before that
  // figure's objects are destroyed.
  for (Clothing* c : bodyParent->gameObject().GetComponentsInChildren<Clothing>(true)) c->Recycle();
  const std::vector<Transform*> old = bodyParent->children();
  for (Transform* child : old) Object::Destroy(&child->gameObject());

  Head* head = Head::Create(Head::SelectedHeadId());
  // The head decides which body is built; without a head the male one is used.
  Body* body = Body::Create(head ? head->male : true);
  if (!body) {
    // The head has not been attached to anything yet, so it has to be destroyed here or it would
    // be left over.
    if (head) Object::Destroy(&head->gameObject());
    return;
  }
  body->transform().SetParent(bodyParent.get(), false);
  body->transform().SetLocalPosition(Vector3::zero);
  body->transform().SetLocalScale(Vector3::one);
  body->transform().SetLocalRotation(Quaternion::identity);
  if (head) {
    body->RigHead(head);
    head->gameObject().SetActive(true);
  }
  body->RigAimUpPivot();
  if (PrefabFactory* factory = PrefabFactory::Instance())
    for (Clothing::Type type : {Clothing::Type::HAT, Clothing::Type::MASK, Clothing::Type::SHIRT, Clothing::Type::PANTS,
                                Clothing::Type::SHOES}) {
      const std::string id = Clothing::SelectedClothingId(type);
      if (id.empty()) continue;
      GameObject* model = factory->CreateClothingPrefab(id);
      if (!model) continue;
      if (auto* c = model->GetComponent<Clothing>()) body->RigClothing(c, true, false);
    }
  // Done last, so that the head and clothing rigged under the body receive the layer too.
  SlotModelFit::SetLayerRecursively(body->gameObject(), Layers::UI_World);
}

}  // namespace game
