/*
 * Switches a head between its normal and shooting models and stores the player's choice of head
 * and swatch in the preferences. Start shows the normal face unless the template opts out. The two
 * Show methods set both models each time, so the result does not depend on which was showing
 * before.
 */
#include "game/combat/body/Head.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"

namespace game {

using namespace engine;

MF_COMPONENT(Head);

void Head::Describe(TypeBuilder& t) {
  BodyPart::Describe(t);
  t.Field("headModel_normal", &Head::headModel_normal)
      .Field("headModel_shooting", &Head::headModel_shooting)
      .Field("skinColor", &Head::skinColor)
      .Field("male", &Head::male)
      .Field("skipNormalStart", &Head::skipNormalStart);
}

void Head::Start() {
  BodyPart::Start();
  if (!skipNormalStart) ShowNormalHead();
}

void Head::ShowNormalHead() {
  // Each model is tested separately, so a head with only one of them still works.
  if (GameObject* n = headModel_normal.get()) n->SetActive(true);
  if (GameObject* s = headModel_shooting.get()) s->SetActive(false);
}

void Head::ShowShootingHead() {
  if (GameObject* n = headModel_normal.get()) n->SetActive(false);
  if (GameObject* s = headModel_shooting.get()) s->SetActive(true);
}

Transform* Head::NormalTransform() const {
  GameObject* n = headModel_normal.get();
  return n ? &n->transform() : nullptr;
}

Transform* Head::ShootingTransform() const {
  GameObject* s = headModel_shooting.get();
  return s ? &s->transform() : nullptr;
}

bool Head::Select() {
  // Uses the flag that BodyPart loads in Start, so a selection made before that is refused.
  if (!unlocked) return false;
  PlayerPrefs::SetString("selectedHead", id);
  return true;
}

std::string Head::SelectedHeadId() {
  // Only a missing key falls back to the default head; a stored value is returned as it is.
  if (PlayerPrefs::HasKey("selectedHead")) return PlayerPrefs::GetString("selectedHead", "");
  return GameController::defaultHeadId;
}

int Head::SelectedHeadSwatchId() { return PlayerPrefs::GetInt("headSwatch", 0); }

void Head::SetSelectedHeadSwatch(int i) { PlayerPrefs::SetInt("headSwatch", i); }

Head* Head::Create(std::string_view id) {
  PrefabFactory* factory = PrefabFactory::Instance();
  GameObject* obj = factory ? factory->CreateHeadPrefab(id) : nullptr;
  if (!obj) return nullptr;
  // Switched off before it is returned, so the caller has to activate the head to show it.
  obj->SetActive(false);
  Head* head = obj->GetComponent<Head>();
  if (!head) Object::Destroy(obj);
  return head;
}

}  // namespace game
