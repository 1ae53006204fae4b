/*
 * Builds the body preview of a list entry and, after a press, shows the currency bar's first child
 * and has the menu character check its tutorial.
 */
#include "game/progression/wardrobe/CharacterPanelEntry.h"

#include "engine/anim/Animator.h"
#include "engine/core/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/core/util/Util.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenuCharacter.h"

namespace game {

using namespace engine;

// CharacterPanel lives wholly in its header, so it is registered here beside its entry.
MF_COMPONENT(CharacterPanel);
MF_COMPONENT(CharacterPanelEntry);

void CharacterPanelEntry::Describe(TypeBuilder& t) {
  t.Field("bodyModelParent", &CharacterPanelEntry::bodyModelParent)
      .Field("characterPanel", &CharacterPanelEntry::characterPanel);
  HeadListEntry::Describe(t);
}

bool CharacterPanelEntry::MountPreview(Head& head) {
  Body* body = Body::Create(head.male);
  // The head is this method's to clean up: with no body to carry it, it is destroyed rather than
  // left loose, and false reports the missing preview.
  if (!body) {
    Object::Destroy(&head.gameObject());
    return false;
  }
  body->RigHead(&head);
  Transform& t = body->transform();
  t.SetParent(bodyModelParent.get(), false);
  t.SetLocalPosition(Vector3::zero);
  t.SetLocalRotation(Quaternion::Euler(0, -15, 0));
  t.SetLocalScale(Vector3::one);
  // Comes after the head is rigged, so that the mounted head moves to the UI layer with the body.
  Util::SetLayerRecursively(&body->gameObject(), Layers::UI);
  // The preview stands still.
  for (Animator* a : body->gameObject().GetComponentsInChildren<Animator>(true)) a->SetEnabled(false);
  return true;
}

void CharacterPanelEntry::AfterPress() {
  if (CurrencyUI* bar = CurrencyUI::Instance())
    if (bar->transform().childCount() > 0) bar->transform().GetChild(0)->gameObject().SetActive(true);
  if (MenuCharacter* locker = MenuCharacter::Instance()) locker->CheckDoTutorial();
}

}  // namespace game
