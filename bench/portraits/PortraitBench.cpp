// What a portrait and the menu stand cost to build headless: a dressed, armed figure from a
// record (and the frame that removes the one before it), and the stand rebuilt from the worn
// items. Both happen once per match or per wardrobe change, never every frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/BenchWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "game/ui/portraits/HighScoreSnapshot.h"
#include "game/ui/portraits/SnapshotCamera.h"
#include "game/ui/portraits/SoldierStand.h"

namespace {

using namespace engine;

// Times two rebuilds, each paired with one world step inside the measured loop, so an iteration
// covers the build and the frame after it. The record made here is fixed and read once before the
// loop, so every snapshot iteration builds from the same input, while the stand's rebuild is given
// no input at all. Both set-ups keep their root inactive until its references are wired, then
// activate it and step once before timing starts.
game::HighScoreInfo Record() {
  game::HighScoreInfo info;
  info.rank = 2;
  info.headId = "male_head_01";
  info.baseClothingIds = {"clothing_hat_01", "clothing_mask_01", "clothing_shirt_02", "clothing_pants_01",
                          "clothing_shoes_01"};
  game::Clothing::ClothingComboDescriptor body;
  body.type = game::Clothing::Type::BODY_ARMOR;
  // Each part carries the type of its whole combo, so the gloves are tagged as body armour too.
  body.clothingParts = {{"clothing_bodyarmor_01", body.type}, {"clothing_gloves_01", body.type}};
  game::Clothing::ClothingComboDescriptor head;
  head.type = game::Clothing::Type::HEAD_ARMOR;
  head.clothingParts = {{"clothing_headarmor_01", head.type}};
  // The slots are positional: head armour is at index 0, body armour at index 2, and the other
  // three are explicitly empty.
  info.armor = {head, std::nullopt, body, std::nullopt, std::nullopt};
  // Only the first entry spells out std::pair: it fixes the element type of the list, and the
  // braced entries after it convert to that type.
  for (auto [type, id] : {std::pair{game::Gun::Type::PISTOL, "pistol_1911"},
                          {game::Gun::Type::SMG, "smg_mp5"},
                          {game::Gun::Type::SHOTGUN, "shotgun_pump"},
                          {game::Gun::Type::RIFLE, "rifle_ak"}}) {
    game::Gun::GunDescriptor g;
    g.type = type;
    g.baseId = id;
    g.rarity = game::Rarity::UNCOMMON;
    info.guns.push_back(g);
  }
  return info;
}

void BM_MakeSnapshot(benchmark::State& state) {
  bench::BenchWorld bw("portraits");
  GameObject* root = GameObject::Create("HighScoreSnapshot");
  root->SetActive(false);
  auto* maker = root->AddComponent<game::HighScoreSnapshot>();
  GameObject* stand = GameObject::Create("Stand");
  stand->transform().SetParent(&root->transform(), false);
  maker->bodyParent = &stand->transform();
  // One 512 by 512 texture has two owners, the maker and, below, the camera that targets it. Both
  // must hold the same one for the picture to land where the maker looks.
  maker->snapshotRenderTexture = std::make_shared<RenderTexture>(512, 512);
  GameObject* cam = GameObject::Create("Camera");
  cam->transform().SetParent(&root->transform(), false);
  auto* camera = cam->AddComponent<Camera>();
  camera->SetEnabled(false);
  camera->targetTexture = maker->snapshotRenderTexture;
  cam->AddComponent<game::SnapshotCamera>()->highScoreSnapshot = maker;
  maker->camera = camera;
  root->SetActive(true);
  bw.world->Step();
  const game::HighScoreInfo info = Record();
  for (auto _ : state) {
    maker->MakeSnapshot(info.headId, info.baseClothingIds, info.armor, info.guns, info.rank);
    bw.world->Step();
  }
}
BENCHMARK(BM_MakeSnapshot)->Unit(benchmark::kMicrosecond);

void BM_SoldierStandRepopulate(benchmark::State& state) {
  bench::BenchWorld bw("stand");
  GameObject* root = GameObject::Create("SoldierStand");
  root->SetActive(false);
  auto* standMaker = root->AddComponent<game::SoldierStand>();
  GameObject* stand = GameObject::Create("Stand");
  stand->transform().SetParent(&root->transform(), false);
  standMaker->bodyParent = &stand->transform();
  root->SetActive(true);
  bw.world->Step();
  for (auto _ : state) {
    // Takes no arguments, so what gets built depends on state the stand looks up itself; nothing
    // in this function chooses the items.
    standMaker->Repopulate();
    bw.world->Step();
  }
}
BENCHMARK(BM_SoldierStandRepopulate)->Unit(benchmark::kMicrosecond);

}  // namespace
