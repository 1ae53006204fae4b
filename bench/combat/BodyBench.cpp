// Building a dressed body with a gun as an avatar does (head, body, three clothing items, aim
// pivots, a rifle with two attachments), with the object pool warm and cold. Only the build is
// timed; returning the models and destroying the rig happen outside the clock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/progression/wardrobe/Clothing.h"

using namespace engine;
using namespace game;

namespace {

// Times the assembly of an avatar's models, as a whole and part by part, in a small world with no
// match. Build returns a Rig, whose plain pointers tell TearDown what to give back: the gun and
// the clothing are recycled, the body is destroyed. Both benchmarks load the catalogue before
// building and skip themselves if that fails. Each iteration reports its own interval through
// SetIterationTime, which is why both are registered with UseManualTime.
struct Rig {
  Body* body = nullptr;
  Gun* gun = nullptr;
  std::vector<GameObject*> clothing;
};

const std::vector<std::string> kClothing = {"clothing_shirt_02", "clothing_pants_02", "clothing_shoes_01"};

// The head is made first because Body::Create needs its male flag. Each clothing item is noted in
// the rig as it is made, so that TearDown can find it again; the head is not noted.
Rig Build(PrefabFactory& factory, GameObject& holder, const std::shared_ptr<Gun::GunDescriptor>& gun) {
  Rig rig;
  Head* head = Head::Create("male_head_01");
  rig.body = Body::Create(head->male);
  rig.body->RigHead(head);
  rig.body->transform().SetParent(&holder.transform(), false);
  for (const std::string& id : kClothing) {
    GameObject* item = factory.CreateClothingPrefab(id);
    rig.clothing.push_back(item);
    rig.body->RigClothing(item->GetComponent<Clothing>(), false, true);
  }
  rig.body->RigAimUpPivot();
  head->gameObject().SetActive(true);
  rig.gun = Gun::CreateFromDescriptor(gun);
  rig.body->RigGun(rig.gun);
  return rig;
}

// The gun and the clothing are given back before the body is destroyed, since anything still
// attached under the body would be destroyed with it and never reach the pool.
void TearDown(Rig& rig) {
  rig.gun->Recycle();
  for (GameObject* item : rig.clothing) ObjectPoolManager::DestroyPooled(item);
  Object::DestroyImmediate(&rig.body->gameObject());
}

void BM_DressedBodyWithGun(benchmark::State& state) {
  const bool pooled = state.range(0) != 0;
  Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
  engine::testing::TestWorld world(1);
  auto* factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
  if (!factory->LoadCatalogue("catalogue.json")) {
    state.SkipWithError("the catalogue does not load");
    return;
  }
  GameObject* holder = GameObject::Create("Holder");
  auto gun = std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor());
  gun->baseId = "rifle_m4";
  gun->type = Gun::Type::RIFLE;
  gun->attachmentIds = {"optic_holo", "muzzle_silencer"};
  Rig warm = Build(*factory, *holder, gun);  // templates loaded once, pools made
  TearDown(warm);
  for (auto _ : state) {
    // With argument 0 the pool is emptied before the clock starts, so Build has to make its pooled
    // models anew. With argument 1 it can reuse what the previous TearDown returned.
    if (!pooled) ObjectPoolManager::Instance()->Purge();
    const auto start = std::chrono::steady_clock::now();
    Rig rig = Build(*factory, *holder, gun);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    TearDown(rig);
    world.Step();
  }
  Paths::SetAssetDir({});
}
BENCHMARK(BM_DressedBodyWithGun)->Arg(1)->Arg(0)->ArgName("pooled")->UseManualTime()->Unit(benchmark::kMicrosecond);

// The parts on their own: the body and the head are plain copies of their templates (never
// pooled), the gun comes from the pool.
void BM_RigPart(benchmark::State& state) {
  Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
  engine::testing::TestWorld world(1);
  auto* factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
  if (!factory->LoadCatalogue("catalogue.json")) {
    state.SkipWithError("the catalogue does not load");
    return;
  }
  auto gun = std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor());
  gun->baseId = "rifle_m4";
  gun->attachmentIds = {"optic_holo", "muzzle_silencer"};
  const int part = int(state.range(0));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Argument 0 makes a body, 1 a head and 2 a gun. The pointer that stays null keeps the other
    // kind of clean-up below from running.
    GameObject* made = nullptr;
    Gun* g = nullptr;
    if (part == 0) made = &Body::Create(true)->gameObject();
    if (part == 1) made = &Head::Create("male_head_01")->gameObject();
    if (part == 2) g = Gun::CreateFromDescriptor(gun);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (made) Object::DestroyImmediate(made);
    // Recycling lets the next iteration draw this gun from the pool. No gun is built ahead of this
    // loop, so the first iteration finds none returned by it.
    if (g) g->Recycle();
  }
  Paths::SetAssetDir({});
}
BENCHMARK(BM_RigPart)->Arg(0)->Arg(1)->Arg(2)->ArgName("body_head_gun")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
