// The menu character stand dressed from the worn items, the kill-capture store and the share
// button's flag.
#include <gtest/gtest.h>

#include "PortraitsFixture.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Layers.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/combat/weapons/Gun.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/portraits/CaptureManager.h"
#include "game/ui/portraits/ShareButton.h"
#include "game/ui/portraits/SoldierStand.h"

namespace portraitstest {
namespace {

using game::Body;
using game::CaptureManager;
using game::Clothing;
using game::SoldierStand;

// The three tests are independent: a stand that builds a dressed figure when enabled, the static
// capture store, and a timed static flag. Stand and WornIds serve the first one, which dresses a
// figure from preferences, changes the selection and repopulates. World steps matter throughout,
// because layers, destruction and the flag's delay are checked only after time has moved on.
class StandAndCaptureTest : public PortraitsWorld {
 protected:
  SoldierStand* Stand() {
    GameObject* root = GameObject::Create("SoldierStand");
    // Enabling the stand dresses it at once, so bodyParent has to be set while the root is still
    // inactive.
    root->SetActive(false);
    auto* stand = root->AddComponent<SoldierStand>();
    stand->bodyParent = &Child("Stand", root)->transform();
    root->SetActive(true);
    return stand;
  }
  // Ids come in the order the search finds the clothing under the figure, and the tests compare
  // that order as well as the contents.
  static std::vector<std::string> WornIds(const GameObject& figure) {
    std::vector<std::string> ids;
    for (Clothing* c : figure.GetComponentsInChildren<Clothing>(true)) ids.push_back(c->id);
    return ids;
  }
};

TEST_F(StandAndCaptureTest, TheStandWearsTheWornItemsInSlotOrderWithTheDefaultGun) {
  // Selected as shoes, shirt, hat but expected as hat, shirt, shoes, so the order must come from
  // the slots and not from the order of selection.
  Clothing::SelectClothing(Clothing::Type::SHOES, "clothing_shoes_01");
  Clothing::SelectClothing(Clothing::Type::SHIRT, "clothing_shirt_02");
  Clothing::SelectClothing(Clothing::Type::HAT, "clothing_hat_01");
  PlayerPrefs::SetString("selectedHead", "female_head_00");
  SoldierStand* stand = Stand();
  ASSERT_EQ(SoldierStand::Instance(), stand);
  GameObject* figure = stand->Figure();
  ASSERT_NE(figure, nullptr) << "enabling the stand dresses it";
  Body* body = figure->GetComponent<Body>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->head->male) << "the selected head";
  EXPECT_TRUE(body->head->gameObject().activeSelf()) << "the head is shown, and the hat on it";
  EXPECT_EQ(WornIds(*figure), (std::vector<std::string>{"clothing_hat_01", "clothing_shirt_02", "clothing_shoes_01"}));
  for (Clothing* c : figure->GetComponentsInChildren<Clothing>(true)) {
    if (c->id == "clothing_hat_01") {
      EXPECT_EQ(c->type, Clothing::Type::HAT) << "outside a match a hat stays a hat";
    }
  }
  game::Gun* gun = figure->GetComponentInChildren<game::Gun>(true);
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(gun->descriptor->baseId, game::Gun::DefaultDescriptor().baseId);
  world.Step();
  // Read after a frame, and on both the figure and its gun, so a layer set on the root alone would
  // not pass.
  EXPECT_EQ(figure->layer(), Layers::UI_World);
  EXPECT_EQ(gun->gameObject().layer(), Layers::UI_World);

  Clothing::DeselectClothing(Clothing::Type::HAT);
  // A Ref turns false once its object is destroyed, whereas the plain pointer figure would dangle
  // after the next step.
  Ref<GameObject> old = figure;
  stand->Repopulate();
  world.Step();
  EXPECT_FALSE(old) << "the old figure is gone";
  // Exactly one child means the new figure replaced the old one and was not added beside it.
  EXPECT_EQ(stand->bodyParent->childCount(), 1);
  EXPECT_EQ(WornIds(*stand->Figure()), (std::vector<std::string>{"clothing_shirt_02", "clothing_shoes_01"}));
}

TEST_F(StandAndCaptureTest, TheCaptureStoreKeepsItsFlagsAndCopiesATarget) {
  auto target = std::make_shared<RenderTexture>(32, 16);
  // Saving before a store exists must neither fail nor create one, so cm stays empty.
  CaptureManager::SaveCapture(target);
  EXPECT_FALSE(CaptureManager::cm) << "no store yet: nothing happens";
  CaptureManager* store = GameObject::Create("CaptureManager")->AddComponent<CaptureManager>();
  EXPECT_EQ(CaptureManager::cm.get(), store);
  EXPECT_FALSE(CaptureManager::HasCapture());
  // Captured raises only the first flag. After CapturedGood both read true, and Reset lowers both
  // together.
  CaptureManager::Captured();
  EXPECT_TRUE(CaptureManager::HasCapture());
  EXPECT_FALSE(CaptureManager::HasGoodCapture());
  CaptureManager::CapturedGood();
  EXPECT_TRUE(CaptureManager::HasCapture() && CaptureManager::HasGoodCapture());
  CaptureManager::Reset();
  EXPECT_FALSE(CaptureManager::HasCapture() || CaptureManager::HasGoodCapture());

  // A null target leaves lastCapture empty. The 32 by 16 target that follows is copied at its own
  // size, with a mip chain.
  CaptureManager::SaveCapture(nullptr);
  EXPECT_FALSE(store->lastCapture);
  CaptureManager::SaveCapture(target);
  ASSERT_TRUE(store->lastCapture);
  EXPECT_EQ(store->lastCapture->width(), 32);
  EXPECT_EQ(store->lastCapture->height(), 16);
  EXPECT_TRUE(store->lastCapture->mipChain());
  // The copy must not leave its render target active, or later pixel reads would come from that
  // target.
  EXPECT_EQ(RenderTexture::active(), nullptr);
}

TEST_F(StandAndCaptureTest, TheShareFlagClearsFiveSecondsOfGameTimeLater) {
  auto* button = GameObject::Create("ShareButton")->AddComponent<game::ShareButton>();
  button->Share();
  EXPECT_TRUE(game::ShareButton::isSharing);
  // 4.9 s and then 0.2 s more bracket the five seconds: the flag still holds at 4.9 and is down at
  // 5.1.
  world.StepSeconds(4.9);
  EXPECT_TRUE(game::ShareButton::isSharing);
  world.StepSeconds(0.2);
  EXPECT_FALSE(game::ShareButton::isSharing);
}

}  // namespace
}  // namespace portraitstest
