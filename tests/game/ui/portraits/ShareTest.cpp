// Sharing a portrait through a recording share sheet: the text by maker and open menu, the
// picture as a PNG, and which closed sheets unlock the remembered clothing list entry.
#include <gtest/gtest.h>

#include "PortraitsFixture.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/ui/menus/MenuWindows.h"
#include "game/ui/menus/MenusManager.h"

namespace portraitstest {

// A stand-in for a clothing list entry: what a share unlocks is reached by its operation's name.
class PrizeEntryProbe : public engine::Behaviour {
 public:
  // A count and not a flag, so that a second unlock from one share would be noticed.
  int unlocks = 0;
  void Unlock() { ++unlocks; }
  static void Describe(engine::TypeBuilder& t) { t.Method("Unlock", &PrizeEntryProbe::Unlock); }
};
MF_COMPONENT(PrizeEntryProbe);

namespace {

using game::MenuType;

// Adds what a share touches to the portrait world: the manager whose curMenu picks the text, the
// confirmation window that announces an unlock, and the entry that counts it. The base constructor
// has already run, so string rows and services are in place when these objects are made.
class ShareTest : public PortraitsWorld {
 protected:
  ShareTest() {
    menus = GameObject::Create("Menus")->AddComponent<game::MenusManager>();
    GameObject* w = GameObject::Create("Confirmation");
    window = w->AddComponent<game::ConfirmationWindow>();
    window->window = Child("Window", w);
    // Hidden at the start, so a window found active after a share was opened by that share.
    window->window->SetActive(false);
    window->text = Child("Text", w)->AddComponent<Text>();
    entry = GameObject::Create("Entry")->AddComponent<PrizeEntryProbe>();
  }
  // A maker whose figure of placement `rank` has been rendered.
  template <class Maker>
  Maker* Rendered(Maker* maker, int rank) {
    // The step runs the maker's first frame before the figure is asked for. The 0.3 s afterwards
    // leave time for the camera to render and for snapshotTexture to be filled, which Share needs.
    world.Step();
    maker->MakeSnapshot("male_head_00", {}, {}, {}, rank);
    world.StepSeconds(0.3);
    EXPECT_TRUE(maker->snapshotTexture);
    return maker;
  }
  // Sets only the value that the share text depends on; no menu object is opened.
  void Open(MenuType type) { menus->curMenu = type; }

  game::MenusManager* menus = nullptr;
  game::ConfirmationWindow* window = nullptr;
  PrizeEntryProbe* entry = nullptr;
};

TEST_F(ShareTest, NothingIsSharedBeforeTheFirstPicture) {
  game::HighScoreSnapshot* maker = Best();
  // Share must stop when there is no picture. A real entry is passed to show that it stops before
  // storing prizeEntry, not merely before opening the sheet.
  maker->snapshotTexture.reset();
  maker->Share(entry);
  world.Step();
  EXPECT_TRUE(Sheet().shares().empty());
  EXPECT_FALSE(maker->prizeEntry) << "not even the entry is remembered";
}

TEST_F(ShareTest, TheTextDependsOnTheMakerAndTheOpenMenu) {
  game::HighScoreSnapshot* best = Rendered(Best(), 2);
  game::ShareSnapshot* share = Rendered(Sharer(), 2);
  // Must equal the storeLink that MakeMaker gives each maker.
  const std::string link = "https://store.example/marrowfell";
  struct Case {
    game::PortraitMaker* maker;
    MenuType menu;
    std::string text;
  };
  const Case cases[] = {
      {best, MenuType::MP_MATCH_OVER, "I got 2nd! " + link},
      {best, MenuType::START, "Come fight with me! " + link},
      {share, MenuType::MP_MATCH_OVER, "I just got 2nd in #Marrowfell ! Come fight with me! " + link},
      {share, MenuType::CHARACTER, "Come fight with me! " + link},
  };
  for (const Case& c : cases) {
    Open(c.menu);
    c.maker->Share(nullptr);
  }
  // Stops the test here if a share is absent, since the loop below reads four entries. They are
  // recorded in call order, so entry i belongs to case i.
  ASSERT_EQ(Sheet().shares().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const ShareContent& shared = Sheet().shares()[i];
    EXPECT_EQ(shared.text, cases[i].text) << i;
    EXPECT_TRUE(LooksLikePng(shared.png)) << i;
  }
  // Lets the sheets opened above close while the makers still exist.
  world.Step();
}

TEST_F(ShareTest, WhichClosedSheetsUnlockTheEntry) {
  struct Case {
    bool bestPortrait;
    bool completes;
    bool withEntry;
    bool unlocks;
  };
  // The best-placement maker unlocks only when the sheet completed: {true, false, true} gives
  // nothing. The other maker unlocks on a cancelled sheet too, as {false, false, true} shows.
  // Without an entry neither unlocks anything, whatever the sheet reports.
  const Case cases[] = {
      {true, true, true, true},  {true, false, true, false}, {true, true, false, false},
      {false, true, true, true}, {false, false, true, true}, {false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.bestPortrait ? "best" : "share")
                                      << (c.completes ? " completed" : " cancelled")
                                      << (c.withEntry ? " with entry" : " without entry"));
    game::PortraitMaker* maker = c.bestPortrait ? static_cast<game::PortraitMaker*>(Rendered(Best(), 5))
                                                : static_cast<game::PortraitMaker*>(Rendered(Sharer(), 5));
    entry->unlocks = 0;
    // The window, its text and the entry are shared by all cases, so traces of an earlier unlock
    // are removed before each one.
    window->window->SetActive(false);
    window->text->text.clear();
    Sheet().completes = c.completes;
    maker->Share(c.withEntry ? entry : nullptr);
    // The entry is remembered, or cleared by null, as soon as Share is called; the unlock itself
    // waits for the step in which the sheet closes.
    EXPECT_EQ(maker->prizeEntry.get(), c.withEntry ? entry : nullptr);
    EXPECT_EQ(entry->unlocks, 0) << "not before the sheet closes";
    world.Step();
    EXPECT_EQ(entry->unlocks, c.unlocks ? 1 : 0);
    EXPECT_EQ(window->window->activeSelf(), c.unlocks);
    EXPECT_EQ(window->text->text, c.unlocks ? "Unlocked!" : "");
    // Each case builds a new maker, so the old one is destroyed and the step completes that before
    // the next.
    Object::Destroy(&maker->gameObject());
    world.Step();
  }
}

TEST_F(ShareTest, TheScenesShareButtonSharesTheBestPlacementPicture) {
  auto* button = GameObject::Create("PictureButton")->AddComponent<Button>();
  GameObject* root = GameObject::Create("Maker");
  // The button is assigned while the maker is inactive, so it is there when the maker is enabled
  // and runs its first frame.
  root->SetActive(false);
  auto* maker = root->AddComponent<game::HighScoreSnapshot>();
  maker->shareButton = button;
  root->SetActive(true);
  world.Step();
  // This maker has no camera or stand, so a blank 8 by 8 picture is put in by hand to let the
  // share go through.
  maker->snapshotTexture = std::make_shared<Texture2D>(8, 8);
  Open(MenuType::MP_MATCH_OVER);
  button->Press();
  ASSERT_EQ(Sheet().shares().size(), 1u);
  // rfind with start 0 can match only at the beginning, so this tests the prefix. The rest is left
  // open because no placement was rendered here.
  EXPECT_EQ(Sheet().shares()[0].text.rfind("I got ", 0), 0u);
  world.Step();
}

TEST_F(ShareTest, TheEntryStaysRememberedUntilTheNextShare) {
  game::ShareSnapshot* maker = Rendered(Sharer(), 1);
  maker->Share(entry);
  world.Step();
  EXPECT_EQ(entry->unlocks, 1);
  EXPECT_EQ(maker->prizeEntry.get(), entry);
  // Sharing with null replaces the remembered entry, so the second sheet closes without unlocking
  // and the count stays at 1.
  maker->Share(nullptr);
  world.Step();
  EXPECT_EQ(entry->unlocks, 1);
  EXPECT_FALSE(maker->prizeEntry);
}

}  // namespace
}  // namespace portraitstest
