// The start-bonus prompt behind the play button of scene 0: offered without a stored gun, bought
// for a gem and stored, skipped, closed for lack of gems, and skipped while a gun waits.
#include <gtest/gtest.h>

#include "FirstSceneFixture.h"
#include "engine/json/Json.h"
#include "game/bots/DifficultySelect.h"
#include "game/combat/weapons/LaserPointer.h"
#include "game/ui/menus/PerkPrompt.h"

namespace menustest {

using game::PerkPrompt;

// Presses the real buttons of the first scene and watches three things: the bonus prompt, the
// currency bar and the difficulty panel. Play leads to the prompt unless a gun is stored under
// kStoredKey, in which case it leads straight to the difficulty panel. Buying and skipping both go
// on to that panel, while a failed purchase returns to the start screen. The stored key is thus
// the state that links one press of play to the next.
class StartBonus : public FirstScene {
 protected:
  // The currency bar appears only once the title has landed, so the tests that look at it start
  // after that.
  StartBonus() { world.StepSeconds(1); }
  static PerkPrompt* Prompt() { return PerkPrompt::Instance(); }
  static bool PromptShown() { return Shown("PerkPrompt/BonusPrompt"); }
  static bool DifficultyShown() { return Shown("DifficultyPanel/Canvas"); }
  static void PressPlay() { Press("Menus/StartMenu/Content/Buttons/PlayButton"); }
};

TEST_F(StartBonus, PlayOffersANewGunEachTimeUntilOneIsBought) {
  PressPlay();
  ASSERT_TRUE(PromptShown());
  EXPECT_FALSE(BarShown()) << "the bar hides behind the prompt";
  // Kept to compare with the second offer, which must be a different descriptor object.
  auto first = Prompt()->bonusGunDescriptor;
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->baseId.empty());
  ASSERT_TRUE(Prompt()->bonusPrompt_weaponParentTransform);
  GameObject& anchor = Prompt()->bonusPrompt_weaponParentTransform->gameObject();
  // The argument true takes in inactive children, so a laser on a switched-off part is checked
  // too.
  for (auto* laser : anchor.GetComponentsInChildren<game::LaserPointer>(true))
    EXPECT_TRUE(laser->isHidden) << "the preview hides its laser sight";
  Press("PerkPrompt/BonusPrompt/Card/SkipButton");
  EXPECT_FALSE(PromptShown());
  EXPECT_TRUE(BarShown());
  EXPECT_TRUE(DifficultyShown());
  // Play on the start screen must leave this flag false; the results screen's path sets it.
  EXPECT_FALSE(game::DifficultySelect::Instance()->inDM);
  EXPECT_FALSE(PlayerPrefs::HasKey(PerkPrompt::kStoredKey));

  // The panel is closed by hand, because skipping has moved on to it and play is to be pressed
  // again.
  game::DifficultySelect::Instance()->Hide();
  PressPlay();
  ASSERT_TRUE(PromptShown());
  EXPECT_NE(Prompt()->bonusGunDescriptor, first) << "a new gun is generated";
}

// The price is one gem, 3 - 1 = 2, and the stored text must read back as the gun that was on
// offer.
TEST_F(StartBonus, BuyingStoresTheGunForOneGemAndTheNextPlaySkipsThePrompt) {
  Balance(0, 3);
  PressPlay();
  // A copy of the contents and not of the pointer, so the comparison holds whatever the purchase
  // does to the prompt's descriptor.
  const game::Gun::GunDescriptor offered = *Prompt()->bonusGunDescriptor;
  Press("PerkPrompt/BonusPrompt/Card/BuyButton");
  EXPECT_EQ(PlayerPrefs::GetInt("numGems", 0), 2);
  ASSERT_TRUE(PlayerPrefs::HasKey(PerkPrompt::kStoredKey));
  auto stored = json::Read<game::Gun::GunDescriptor>(PlayerPrefs::GetString(PerkPrompt::kStoredKey));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->baseId, offered.baseId);
  EXPECT_TRUE(DifficultyShown());
  EXPECT_FALSE(PromptShown());

  game::DifficultySelect::Instance()->Hide();
  PressPlay();
  EXPECT_FALSE(PromptShown()) << "a stored gun blocks new offers";
  EXPECT_TRUE(DifficultyShown());
}

// A refused purchase takes nothing, stores nothing and does not go on to the difficulty panel,
// unlike a skip.
TEST_F(StartBonus, WithoutGemsThePromptClosesAndTheBarComesBack) {
  Balance(0, 0);
  PressPlay();
  Press("PerkPrompt/BonusPrompt/Card/BuyButton");
  EXPECT_FALSE(PromptShown());
  EXPECT_TRUE(BarShown());
  EXPECT_FALSE(DifficultyShown()) << "play must be pressed again";
  EXPECT_FALSE(PlayerPrefs::HasKey(PerkPrompt::kStoredKey));
  EXPECT_EQ(PlayerPrefs::GetInt("numGems", 0), 0);
}

TEST_F(StartBonus, PlayFromTheResultsScreenOpensThePanelForPlayingAgain) {
  // An empty object is enough, since it is the presence of the key that blocks the offer.
  PlayerPrefs::SetString(PerkPrompt::kStoredKey, "{}");
  Prompt()->TryShowPerk(true);
  EXPECT_TRUE(DifficultyShown());
  EXPECT_TRUE(game::DifficultySelect::Instance()->inDM);
}

}  // namespace menustest
