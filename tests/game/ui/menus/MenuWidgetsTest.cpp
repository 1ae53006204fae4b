// The small widgets of the menus: the platform filter, the scores-list button with its time
// scale, the settings panel's pages and the labels set at creation.
#include <gtest/gtest.h>

#include <vector>

#include "MenusFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ui/menus/MenuWidgets.h"
#include "game/ui/menus/SettingsMenu.h"

namespace menustest {

using game::PlatformSpecificUI;

// Tries each small menu widget alone, built with just the child objects it switches. Tests call
// the handler a tap would reach and read back which objects are active; the platform filter and
// the label do their work without a call.
class MenuWidgets : public MenusWorld {
 protected:
  // The time scale is global, so a test that ends while the scores list is open would leave later
  // tests with a stopped clock.
  ~MenuWidgets() override { Time::timeScale = 1; }
};

TEST_F(MenuWidgets, APlatformFilterKeepsItsObjectOnlyWhereItNamesThisPlatform) {
  using P = PlatformSpecificUI::Platform;
  struct Row {
    std::vector<P> platforms;
    bool kept;
  };
  // The tests run as ANDROID, so a list is kept if it contains that value, alone or with others.
  // An empty list names no platform and its object is removed.
  const Row rows[] = {{{}, false},
                      {{P::ANDROID}, true},
                      {{P::IPHONE, P::AMAZON}, false},
                      {{P::IPHONE, P::ANDROID}, true}};
  // Refs become false when their object is destroyed, so they can be checked after the step. They
  // are stored in row order, which lets one index serve both lists.
  std::vector<Ref<GameObject>> objects;
  for (const Row& r : rows) {
    auto* f = Make<PlatformSpecificUI>("Filtered");
    f->supportedPlatforms = r.platforms;
    objects.emplace_back(&f->gameObject());
  }
  world.Step(2);
  for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(static_cast<bool>(objects[i]), rows[i].kept) << i;
}

TEST_F(MenuWidgets, TheScoresListStopsTheGameWhileItShows) {
  auto* b = Make<game::ScoresButton>("ScoresButton");
  b->scoresList = Child("List", nullptr, false);
  b->inputManager = Child("Touch", nullptr, true);
  b->OnPressed();
  EXPECT_TRUE(b->scoresList->activeSelf());
  EXPECT_FALSE(b->inputManager->activeSelf());
  // The second press has to undo all three changes: list, touch input and time scale.
  EXPECT_EQ(Time::timeScale, 0);
  b->OnPressed();
  EXPECT_FALSE(b->scoresList->activeSelf());
  EXPECT_TRUE(b->inputManager->activeSelf());
  EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(MenuWidgets, DismissingTheSettingsLeavesAPageBeforeThePanel) {
  auto* s = Make<game::SettingsMenu>("Settings");
  s->settingsBG = Child("BG", &s->gameObject(), false);
  s->mainFrame = Child("Main", s->settingsBG.get(), true);
  s->info = Child("Info", s->settingsBG.get(), false);
  s->help = Child("Help", s->settingsBG.get(), false);
  s->Toggle();
  EXPECT_TRUE(s->settingsBG->activeSelf());
  // Sets up an open help page by hand. The first Dismiss must go back to the main frame with the
  // panel still up, and the second closes the panel.
  s->mainFrame->SetActive(false);
  s->help->SetActive(true);
  s->Dismiss();
  EXPECT_FALSE(s->help->activeSelf());
  EXPECT_TRUE(s->mainFrame->activeSelf());
  EXPECT_TRUE(s->settingsBG->activeSelf());
  s->Dismiss();
  EXPECT_FALSE(s->settingsBG->activeSelf());
}

TEST_F(MenuWidgets, ASetTextLabelShowsItsAndroidTextAtCreation) {
  GameObject* g = GameObject::Create("Label");
  // The Text is added before SetText, which writes to it on creation; no step runs before the
  // check.
  g->AddComponent<Text>()->text = "before";
  g->AddComponent<game::SetText>();
  EXPECT_EQ(g->GetComponent<Text>()->text, "Open Leaderboard");
}

}  // namespace menustest
