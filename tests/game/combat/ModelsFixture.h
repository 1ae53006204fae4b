// A headless world with the authored catalogue loaded (data/catalogue.json and its models), the
// object pool of the scene, stored preferences in memory, and helpers that build a rig the way
// an avatar does.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/BodyHolder.h"
#include "game/combat/body/Head.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {

// Stands in for the avatar that carries a body.
class TestHolder : public engine::Behaviour, public BodyHolder {
 public:
  bool localPlayer = false;
  engine::Ref<engine::ParticleSystem> muzzleFlash;
  int muzzleFlashCalls = 0;
  int resumes = 0;
  bool IsLocalPlayer() const override { return localPlayer; }
  void SetMuzzleFlash(engine::ParticleSystem* flash) override {
    muzzleFlash = flash;
    ++muzzleFlashCalls;
  }
  void ResumeAnimations() override { ++resumes; }
};
inline const bool kTestHolderRegistered = engine::RegisterComponent<TestHolder>("TestHolder");

class ModelsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    factory = engine::GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
    std::vector<std::string> errors;
    ASSERT_TRUE(factory->LoadCatalogue("catalogue.json", &errors)) << (errors.empty() ? "" : errors[0]);
  }
  void TearDown() override {
    engine::World::Clear();
    engine::PlayerPrefs::DeleteAll();
    engine::Paths::SetAssetDir({});
  }

  // The avatar's order: head, body, head mounted, body under its holder, base clothing, aim
  // pivots. The gun comes later, as from the equip routine.
  Body* BuildRig(const std::string& headId, const std::vector<std::string>& clothingIds, engine::GameObject* holder) {
    Head* head = Head::Create(headId);
    if (!head) return nullptr;
    Body* body = Body::Create(head->male);
    if (!body) return nullptr;
    body->RigHead(head);
    if (holder) body->transform().SetParent(&holder->transform(), false);
    for (const std::string& id : clothingIds) {
      engine::GameObject* item = factory->CreateClothingPrefab(id);
      if (Clothing* c = item ? item->GetComponent<Clothing>() : nullptr) body->RigClothing(c, false, true);
    }
    body->RigAimUpPivot();
    head->gameObject().SetActive(true);
    return body;
  }

  static Gun* GunFor(const std::string& baseId, std::vector<std::string> attachments = {}) {
    auto d = std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor());
    d->baseId = baseId;
    d->attachmentIds = std::move(attachments);
    return Gun::CreateFromDescriptor(d);
  }

  TestHolder* Holder(const std::string& name, bool localPlayer = false) {
    auto* h = engine::GameObject::Create(name)->AddComponent<TestHolder>();
    h->localPlayer = localPlayer;
    return h;
  }

  engine::testing::TestWorld world{7};
  PrefabFactory* factory = nullptr;
};

}  // namespace game
