/*
 * Draws a set number once in Start, keeps it in `a` and passes the three part lists with it to
 * ClothingScr::ShowSet; Awake makes the latest instance the shared one.
 */
#include "game/progression/wardrobe/RandomCloth.h"

#include "engine/core/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "game/progression/wardrobe/ClothingScr.h"

namespace game {

using namespace engine;

MF_COMPONENT(RandomCloth);

void RandomCloth::Describe(TypeBuilder& t) {
  t.Field("hair", &RandomCloth::hair)
      .Field("upClothes", &RandomCloth::upClothes)
      .Field("downClothes", &RandomCloth::downClothes);
}

void RandomCloth::Awake() { _instances = this; }

void RandomCloth::Start() {
  a = Random::Range(0, ClothingScr::kSets - 1);
  ClothingScr::ShowSet(hair, upClothes, downClothes, a, true);
}

}  // namespace game
