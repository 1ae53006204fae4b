// A loot creator that records what the arena asks for and hands back plain pickups (no network
// object) that the arena places as usual.
#pragma once
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/match/loot/LootCreator.h"

namespace arenatest {

// Lets a test see which kinds, rarities and ammunition types the arena asked for. Each Create
// method goes through New, which builds a bare object with the right component and appends an
// entry to made, so the list keeps the order of the calls. CreateGun and CreateAmmo then add what
// their kind needs.
class RecordingCreator : public game::LootCreator {
 public:
  enum class Kind { Gun, Clothing, Ammo, Health, Grenade };
  struct Made {
    Kind kind;
    // COUNT marks an entry whose request named no rarity: ammunition, health and grenades.
    game::Rarity rarity = game::Rarity::COUNT;
    game::GunType ammoType = game::GunType::PISTOL;
    engine::Ref<game::WorldPickup> pickup;
  };

  std::vector<Made> made;
  // The type of every gun handed out.
  game::GunType gunType = game::GunType::SMG;

  game::WorldPickup* CreateGun(game::Rarity r) override {
    auto* g = New<game::GunPickup>(Kind::Gun, r);
    // The asked rarity goes only into made, not into this record.
    g->gunDescriptor = game::Gun::GunDescriptor{};
    g->gunDescriptor->type = gunType;
    return g;
  }
  game::WorldPickup* CreateClothing(game::Rarity r) override { return New<game::ClothingPickup>(Kind::Clothing, r); }
  game::WorldPickup* CreateAmmo(game::GunType t) override {
    auto* a = New<game::AmmoPickup>(Kind::Ammo, game::Rarity::COUNT);
    // New has just appended this box's entry, so back() is the right one.
    made.back().ammoType = t;
    return a;
  }
  game::WorldPickup* CreateHealth() override { return New<game::HealthPickup>(Kind::Health, game::Rarity::COUNT); }
  game::WorldPickup* CreateGrenade() override { return New<game::GrenadePickup>(Kind::Grenade, game::Rarity::COUNT); }

  int Count(Kind k) const {
    int n = 0;
    for (const Made& m : made) n += m.kind == k;
    return n;
  }

 private:
  template <class T>
  T* New(Kind k, game::Rarity r) {
    engine::GameObject* g = engine::GameObject::Create("made");
    // Waits below the ground until the arena places it.
    g->transform().SetPosition({0, -10, 0});
    T* p = g->AddComponent<T>();
    made.push_back({k, r, game::GunType::PISTOL, engine::Ref<game::WorldPickup>(p)});
    return p;
  }
};

}  // namespace arenatest
