// The start screen of scene 0: its first opening, returning from the locker against returning
// from a match, the spend badge, the rank line and trophy icons, the stored sound option, the
// online toggle, and the records panel's fill.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "FirstSceneFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/ui/menus/BestScoresUI.h"
#include "game/ui/text/Localizer.h"

namespace menustest {

using game::GameController;
using game::MenusManager;
using game::MenuType;

// Opens and reopens the start screen of the loaded first scene and reads the result from its
// objects by path. Much of what it shows depends on the menu that was open before: coming from the
// locker it appears at once, coming from the results it replays the title and holds back the bar
// and the hint. Rank, trophies and sound are read when the screen opens, so the tests change the
// static or stored value and then go to the locker and back. The last test checks the layout at
// several screen sizes.
class StartScreen : public FirstScene {};

// No step is taken before the first checks: the fixture has already brought the scene to its
// opening, and the bar must still be hidden then.
TEST_F(StartScreen, OpensAtTheFirstFrameAndShowsTheBarWhenTheTitleHasLanded) {
  EXPECT_EQ(MenusManager::Instance()->curMenu, MenuType::START);
  EXPECT_TRUE(Shown("Menus/StartMenu/Content"));
  EXPECT_FALSE(Shown("Menus/LockerMenu/Content"));
  EXPECT_EQ(At("Menus/StartMenu/Content/GlobalRank")->GetComponent<Text>()->text, "GLOBAL RANK: --");
  EXPECT_FALSE(BarShown()) << "the bar waits for the title";
  world.StepSeconds(1);
  EXPECT_TRUE(BarShown());
}

TEST_F(StartScreen, TheIntroLeavesThreeSecondsAfterItsClip) {
  // The intro clip lasts 1.2 s.
  world.StepSeconds(4.0);
  EXPECT_NE(GameObject::Find("Intro"), nullptr);
  world.StepSeconds(0.4);
  EXPECT_EQ(GameObject::Find("Intro"), nullptr);
  EXPECT_EQ(MenusManager::Instance()->curMenu, MenuType::START);
  // COUNT means that no menu came before; opening the start screen a second time would have put
  // START here.
  EXPECT_EQ(MenusManager::lastMenu, MenuType::COUNT) << "the open start screen is not opened again";
}

// The locker and the results lead to the same OpenMenu call, so only the remembered last menu can
// tell the two returns apart.
TEST_F(StartScreen, BackFromTheLockerKeepsTheBarBackFromAMatchReplaysTheTitle) {
  world.StepSeconds(1);
  MenusManager* menus = MenusManager::Instance();
  menus->OpenMenu(MenuType::CHARACTER);
  EXPECT_TRUE(BarShown()) << "the locker shows the bar";
  menus->OpenMenu(MenuType::START);
  EXPECT_TRUE(BarShown()) << "no title animation from the locker";

  menus->OpenMenu(MenuType::MP_MATCH_OVER);
  menus->OpenMenu(MenuType::START);
  EXPECT_FALSE(BarShown()) << "from the results screen the title plays first";
  world.StepSeconds(1);
  EXPECT_TRUE(BarShown());
}

TEST_F(StartScreen, TheMenuTutorialHintShowsAfterTheTitleOrAtOnceFromTheLocker) {
  MenusManager* menus = MenusManager::Instance();
  GameController::menuTutorialStatus = 1;
  menus->OpenMenu(MenuType::MP_MATCH_OVER);
  menus->OpenMenu(MenuType::START);
  EXPECT_FALSE(Shown("Menus/StartMenu/Content/TutorialHint"));
  world.StepSeconds(1);
  EXPECT_TRUE(Shown("Menus/StartMenu/Content/TutorialHint"));
  // Hidden by hand, so that seeing it again below proves that the return from the locker showed
  // it.
  At("Menus/StartMenu/Content/TutorialHint")->SetActive(false);
  menus->OpenMenu(MenuType::CHARACTER);
  // Set again so that the second half does not rely on what the first did to the status.
  GameController::menuTutorialStatus = 1;
  menus->OpenMenu(MenuType::START);
  EXPECT_TRUE(Shown("Menus/StartMenu/Content/TutorialHint"));
}

// The badge adds one for at least 100 coins and one for enough gems for the cheapest next upgrade,
// so it never passes 2 here. With levels 2, 3, 4 and 1 the prices are 8, 12, 20 and 5, so 5 gems
// are enough and 4 are not. Level 5 lies past the table and still costs the last price, 20.
TEST_F(StartScreen, TheSpendBadgeCountsWhatCanBeBought) {
  // The scene's price table: 3, 5, 8, 12, 20 gems for levels 0 to 4.
  struct Row {
    int coins, gems, speed, ammo, armor, coinMult;
    const char* badge;  // "" hidden
  };
  const Row rows[] = {
      {100, 3, 0, 0, 0, 0, "2"}, {100, 2, 0, 0, 0, 0, "1"}, {99, 3, 0, 0, 0, 0, "1"},
      {99, 2, 0, 0, 0, 0, ""},   {0, 5, 2, 3, 4, 1, "1"},   {0, 4, 2, 3, 4, 1, ""},
      {0, 20, 5, 5, 5, 5, "1"},  {0, 19, 5, 5, 5, 5, ""},   {100, 20, 5, 5, 5, 5, "2"},
  };
  game::MenuStart* start = Start();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.coins) + " coins, " + std::to_string(r.gems) + " gems, levels " +
                 std::to_string(r.speed) + std::to_string(r.ammo) + std::to_string(r.armor) +
                 std::to_string(r.coinMult));
    Balance(r.coins, r.gems);
    GameController::speedLevel = r.speed;
    GameController::ammoLevel = r.ammo;
    GameController::armorLevel = r.armor;
    GameController::coinMultLevel = r.coinMult;
    start->CheckSpendNotification();
    const bool shown = Shown("Menus/StartMenu/Content/Buttons/LockerButton/SpendBadge");
    // An empty expected text stands for a hidden badge, so its first character is the terminating
    // zero.
    EXPECT_EQ(shown, r.badge[0] != 0);
    if (shown) {
      EXPECT_EQ(At("Menus/StartMenu/Content/Buttons/LockerButton/SpendBadge/Count")->GetComponent<Text>()->text,
                r.badge);
    }
  }
}

// A tier shows one icon more than its number, up to eight, and tiers 0 to 7 take the titles mf_57
// to mf_64. Tier -1 and tier 8 have no title and show dashes, but tier 8 keeps all eight icons.
TEST_F(StartScreen, TheRankLineAndTrophyIconsFollowTheTier) {
  struct Row {
    int tier;
    const char* title;
    int icons;
  };
  const Row rows[] = {{-1, nullptr, 0}, {0, "mf_57", 1}, {7, "mf_64", 8}, {8, nullptr, 8}};
  MenusManager* menus = MenusManager::Instance();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tier);
    game::TrophiesManager::trophyUnlocked = r.tier;
    // The start screen is already open, so it is left and entered again to make it read the new
    // tier.
    menus->OpenMenu(MenuType::CHARACTER);
    menus->OpenMenu(MenuType::START);
    const std::string title = r.title ? game::Localizer::String(r.title) : "--";
    EXPECT_EQ(At("Menus/StartMenu/Content/Rank")->GetComponent<Text>()->text,
              game::Localizer::String("mf_56", true) + ": " + title);
    int shown = 0;
    for (int i = 0; i < 8; ++i) shown += Shown("Menus/StartMenu/Content/Trophies/Trophy" + std::to_string(i)) ? 1 : 0;
    EXPECT_EQ(shown, r.icons);
  }
}

TEST_F(StartScreen, TheStoredSoundOptionIsReadAtEachOpeningAndToggled) {
  MenusManager* menus = MenusManager::Instance();
  // Stored after the screen first opened, so only a new opening can pick it up.
  PlayerPrefs::SetInt("sound", 0);
  menus->OpenMenu(MenuType::CHARACTER);
  menus->OpenMenu(MenuType::START);
  EXPECT_FALSE(Start()->soundOn);
  EXPECT_EQ(AudioListener::volume, 0);
  Press("Menus/StartMenu/Content/SettingsButton");
  Press("Settings/SettingsBG/MainFrame/Sound");
  EXPECT_TRUE(Start()->soundOn);
  EXPECT_EQ(AudioListener::volume, 1);
  // The default of -1 tells a missing key from a stored 0, which matters when 0 is the expected
  // value below.
  EXPECT_EQ(PlayerPrefs::GetInt("sound", -1), 1);
  Press("Settings/SettingsBG/MainFrame/Sound");
  EXPECT_EQ(PlayerPrefs::GetInt("sound", -1), 0);
}

TEST_F(StartScreen, TheOnlineToggleAlwaysLeavesTheClientOffline) {
  // Both starting states are tried, since a plain toggle would pass from one of them and fail from
  // the other.
  for (bool offlineBefore : {false, true}) {
    SCOPED_TRACE(offlineBefore);
    net::DefaultClient().SetOfflineMode(offlineBefore);
    Start()->ToggleOnline();
    EXPECT_TRUE(game::NetworkManagerQor::IsInOfflineMode());
  }
}

TEST_F(StartScreen, TheRecordsPanelFillsClampedAndNeverDividesByZero) {
  struct Row {
    int score, target;
    float fill;
  };
  // 350 of 300 is cut to 1 and a negative score to 0. A target of 0 gives 0 and a negative target
  // gives 1, neither of them by division.
  const Row rows[] = {{50, 100, 0.5f}, {350, 300, 1}, {0, 100, 0}, {10, 0, 0}, {10, -1, 1}, {-5, 100, 0}};
  for (const Row& r : rows)
    EXPECT_FLOAT_EQ(game::BestScoresUI::Fill(r.score, r.target), r.fill) << r.score << "/" << r.target;

  PlayerPrefs::SetInt("highScore", 350);
  // Tier 1 leaves 600 as the next target. Unlike the start screen, the panel shows only the icon
  // of the current tier, so Trophy0 stays hidden.
  game::TrophiesManager::trophyUnlocked = 1;
  Press("Menus/StartMenu/Content/Buttons/RecordsButton");
  ASSERT_TRUE(Shown("Windows/RecordsPanel"));
  const std::string card = "Windows/RecordsPanel/Card/";
  EXPECT_EQ(At(card + "XpText")->GetComponent<Text>()->text, "350 / 600");
  EXPECT_EQ(At(card + "HighScore")->GetComponent<Text>()->text, game::Localizer::String("mf_13", true, {"350"}));
  EXPECT_TRUE(Shown(card + "Trophies/Trophy1"));
  EXPECT_FALSE(Shown(card + "Trophies/Trophy0"));
  // Every tier reached: no target is left.
  game::TrophiesManager::trophyUnlocked = 7;
  // The panel is already open, so it is refreshed directly; with no next target the text is empty
  // and the bar is full.
  At("Windows/RecordsPanel")->GetComponent<game::BestScoresUI>()->Refresh();
  EXPECT_EQ(At(card + "XpText")->GetComponent<Text>()->text, "");
  EXPECT_FLOAT_EQ(At(card + "XpBar/Fill")->GetComponent<Image>()->fillAmount(), 1);
}

}  // namespace menustest

namespace menustest {

// Measures fourteen controls at each size, first against the screen edges and then against each
// other. The order of the list matters: entries 5 and 6 are the figure and the outfit button
// inside it, and the overlap check skips that pair by index.
TEST_F(StartScreen, EveryControlStaysOnScreenFromFourThreeToTwentyOneNine) {
  const char* const controls[] = {"Menus/StartMenu/Content/Buttons/PlayButton",
                                  "Menus/StartMenu/Content/Buttons/LockerButton",
                                  "Menus/StartMenu/Content/Buttons/TutorialButton",
                                  "Menus/StartMenu/Content/Buttons/RecordsButton",
                                  "Menus/StartMenu/Content/SettingsButton",
                                  "Menus/StartMenu/Content/Renwu",
                                  "Menus/StartMenu/Content/Renwu/OutfitButton",
                                  "Menus/StartMenu/Content/TitleBlock/Title",
                                  "Menus/StartMenu/Content/Rank",
                                  "Menus/StartMenu/Content/Footer",
                                  "CurrencyUI/Bar",
                                  "Menus/StartMenu/Content/OutreachLinks/Links",
                                  "Menus/StartMenu/Content/TipsTicker",
                                  "Menus/StartMenu/Content/RewardBox"};
  // Falls back to an empty rectangle when the path gives no object or its transform is not a
  // RectTransform, instead of using a null pointer.
  auto rectOf = [](const char* path) {
    GameObject* g = At(path);
    auto* r = g ? dynamic_cast<RectTransform*>(&g->transform()) : nullptr;
    return r ? RectTransformUtility::ScreenRect(*r, nullptr) : Rect();
  };
  // Strict comparisons, so two controls that only share an edge do not count as overlapping.
  auto overlap = [](const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
  };
  // The currency bar is one of the measured controls and comes in only after the title.
  world.StepSeconds(1);
  // 960x720 and 1024x768 are 4:3, 1280x720 is 16:9, and the last two are close to 21:9, one of
  // them at a greater height.
  const std::vector<std::pair<int, int>> sizes = {{1280, 720}, {960, 720}, {1024, 768}, {1680, 720}, {2560, 1080}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    // One frame lets the layout follow the new size before anything is measured.
    world.Step();
    std::vector<Rect> rects;
    for (const char* c : controls) {
      const Rect r = rectOf(c);
      EXPECT_GE(r.xMin(), 0) << c;
      EXPECT_GE(r.yMin(), 0) << c;
      EXPECT_LE(r.xMax(), w) << c;
      EXPECT_LE(r.yMax(), h) << c;
      rects.push_back(r);
    }
    // The buttons, the figure, the title, the rank line, the footer, the bar, the links, the tips
    // and the free box never cover one another (the outfit button sits inside the figure).
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (!(i == 5 && j == 6)) {
          EXPECT_FALSE(overlap(rects[i], rects[j])) << controls[i] << " and " << controls[j];
        }
  }
  // The size is set through a static call and could outlast this world, so later tests get
  // 1280x720 back.
  Screen::SetSize(1280, 720);
}

}  // namespace menustest
