/*
 * Shows one outfit by activating the objects at the same index in three parallel lists. Start
 * restores the number read from PlayerPrefs, SelectCloth takes one from the caller and RandomScr
 * draws one; all of them switch objects through ShowSet.
 */
#include "game/progression/wardrobe/ClothingScr.h"

#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(ClothingScr);

void ClothingScr::Describe(TypeBuilder& t) {
  t.Field("hair", &ClothingScr::hair)
      .Field("upClothes", &ClothingScr::upClothes)
      .Field("downClothes", &ClothingScr::downClothes)
      .Method("SelectCloth", &ClothingScr::SelectCloth)
      .Method("RandomScr", &ClothingScr::RandomScr);
}

// With ten sets, 12 becomes 9 and -3 becomes 0.
int ClothingScr::ClampSet(int num) { return Mathf::Clamp(num, 0, kSets - 1); }

void ClothingScr::ShowSet(const std::vector<Ref<GameObject>>& hair, const std::vector<Ref<GameObject>>& upClothes,
                          const std::vector<Ref<GameObject>>& downClothes, int set, bool show) {
  for (const auto* list : {&hair, &upClothes, &downClothes}) {
    // Each list is checked on its own, so a short one is skipped while the others still switch.
    if (set < 0 || set >= static_cast<int>(list->size())) continue;
    if (GameObject* g = (*list)[static_cast<std::size_t>(set)].get()) g->SetActive(show);
  }
}

// The figure that woke last holds the static reference.
void ClothingScr::Awake() { _instances = this; }

void ClothingScr::Start() {
  Object::DontDestroyOnLoad(&gameObject());
  // The stored number indexes the sets: one from an older or damaged profile must not read
  // past them.
  a = ClampSet(PlayerPrefs::GetInt("PlayerCloth", 0));
  // Only switches its own set on; the others keep the state they have in the scene.
  ShowSet(hair, upClothes, downClothes, a, true);
}

void ClothingScr::SelectCloth(int num) {
  const int shown = ClampSet(num);
  a = shown;
  for (int i = 0; i < kSets; ++i) ShowSet(hair, upClothes, downClothes, i, i == shown);
}

void ClothingScr::RandomScr() {
  // The upper bound is exclusive, so the draw runs from 0 to 8. The number in a is not changed.
  const int drawn = Random::Range(0, kSets - 1);
  for (int i = 0; i < kSets; ++i) {
    Debug::Log(Str("ClothingScr: set ", i, i == drawn ? " shown" : " hidden"));
    ShowSet(hair, upClothes, downClothes, i, i == drawn);
  }
}

}  // namespace game
