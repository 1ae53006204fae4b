// The crate menu over the locker and the free coin box of the start screen, drawn by the gl
// backend on a private Xvfb display and written to PNG files. Skips without Xvfb or a GL
// context, unless MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/display/VirtualWindow.h"
#include "tests/game/ui/menus/screenshot/FirstSceneWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/core/profile/GameController.h"
#include "game/progression/rewards/LootBox.h"
#include "game/ui/menus/MenusManager.h"

namespace {

using namespace engine;

// Checks colours in real rendered frames: each test loads the first scene, brings a panel to a
// known moment, takes a shot and samples the middle of one element found by path.
class CrateShot : public firstscene::FirstSceneWindow {
 protected:
  CrateShot() : FirstSceneWindow("crate menu test", 6) {}
  // The window and its scene go first, then the statics they used are cleared, since those would
  // otherwise reach the next test.
  void TearDown() override {
    FirstSceneWindow::TearDown();
    game::GameController::numGems = game::GameController::numCoins = 0;
    game::GameController::matchesRun = game::GameController::menuTutorialStatus = 0;
    game::LootBox::ResetStatics();
  }
  // Turns the element's screen rectangle into one pixel: x = 10.5 with width 40 gives 30.5, cut to
  // 30. A missing object fails the expectation and falls back to a default rectangle, so the test
  // goes on without touching a null pointer.
  static Color32 Centre(const Texture2D& t, std::string_view path) {
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    auto* r = g ? dynamic_cast<RectTransform*>(&g->transform()) : nullptr;
    const Rect rect = r ? RectTransformUtility::ScreenRect(*r, nullptr) : Rect();
    return Color32(t.GetPixel(static_cast<int>(rect.x + rect.width / 2), static_cast<int>(rect.y + rect.height / 2)));
  }

  ScopedRecordingServices services_;
};

TEST_F(CrateShot, AnUncommonCrateShowsItsColourAndThenItsButtons) {
  // The colour checks mean something only if this backend did the drawing, so another one stops
  // the test here.
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  ASSERT_TRUE(world_->LoadScene(SceneManager::SceneNameAt(0)));
  Step(0.5);
  // Five gems are exactly the uncommon crate's price. The stored and the static balance are set
  // together so that they agree.
  PlayerPrefs::SetInt("numGems", 5);
  game::GameController::numGems = 5;
  game::MenusManager::Instance()->OpenMenu(game::MenuType::CHARACTER);
  Step(0.2);
  Press("Menus/LockerMenu/Content/Crates/UncommonCrate");
  // The shot has to fall while the crate is still on screen, before the prize replaces it.
  Step(0.45);
  std::unique_ptr<Texture2D> opening = Shot("crate-opening");
  const Color32 crate = Centre(*opening, "CrateMenu/Opener/Stage/Crate/Bottom1");
  EXPECT_GT(crate.b, 200) << "the uncommon crate is blue";
  // The margin over red rules out white and grey, which would pass a test of blue alone: 255, 255,
  // 255 clears 200 but not 255 + 60.
  EXPECT_GT(crate.b, crate.r + 60);
  // Brings the time since the press to about two seconds, when the reveal is over and the first
  // prize's buttons are up.
  Step(1.6);
  std::unique_ptr<Texture2D> revealed = Shot("crate-revealed");
  const Color32 equip = Centre(*revealed, "CrateMenu/Opener/Stage/PlayButtons1stTime/Equip");
  EXPECT_GT(equip.g, 180) << "the green equip button of a first prize";
  EXPECT_GT(equip.g, equip.r + 60);
}

TEST_F(CrateShot, TheFreeCoinBoxSitsOnTheStartScreen) {
  ASSERT_TRUE(world_->LoadScene(SceneManager::SceneNameAt(0)));
  // Set after the scene has loaded and before it is stepped, so the box finds itself due in the
  // frames that follow.
  game::GameController::matchesRun = 1;
  game::GameController::menuTutorialStatus = 2;
  Step(2.5);
  std::unique_ptr<Texture2D> shot = Shot("free-box");
  const Color32 open = Centre(*shot, "Menus/StartMenu/Content/RewardBox/PrizeButton");
  EXPECT_GT(open.g, 180) << "the green open button of a box that is due";
  // Green must also lead red by more than 60, so a pale or grey button does not pass.
  EXPECT_GT(open.g, open.r + 60);
}

}  // namespace
