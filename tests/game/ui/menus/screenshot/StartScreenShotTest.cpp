// The windowed start screen, drawn by the gl backend on a private Xvfb display and written to
// PNG files; and a script of mouse clicks from the start screen through the difficulty panel
// into the arena and back to the start screen. Skips without Xvfb or a GL context, unless
// MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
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
#include "engine/json/Json.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/profile/GameController.h"
#include "game/match/MatchManager.h"
#include "game/ui/menus/MenuSwitchButton.h"
#include "game/ui/menus/MenusManager.h"

namespace {

using namespace engine;
using game::MenuType;

class StartScreenShot : public firstscene::FirstSceneWindow {
 protected:
  StartScreenShot() : FirstSceneWindow("start screen test", 4) {}
  static Color32 At(const Texture2D& t, Vector2 p) {
    return Color32(t.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
  }
  // A red leave button at the top right, as scene data writes it.
  static TemplateRef LeaveStandIn() {
    Json rt = Json::Object({{"type", "RectTransform"},
                            {"anchorMin", Json::Array({1, 1})},
                            {"anchorMax", Json::Array({1, 1})},
                            {"pivot", Json::Array({1, 1})},
                            {"sizeDelta", Json::Array({160, 60})},
                            {"anchoredPosition", Json::Array({-20, -20})}});
    Json button = Json::Object(
        {{"name", "Leave"},
         {"transform", rt},
         {"components",
          Json::Array({Json::Object({{"type", "Image"}, {"color", "#FF4D4DFF"}}),
                       Json::Object({{"type", "Button"},
                                     {"onClick", Json::Array({Json::Object(
                                                     {{"target", "LeaveStandIn/Leave"}, {"method", "OnClick"}})})}}),
                       Json::Object({{"type", "MenuSwitchButton"}, {"menuType", 0}, {"leaveMatch", true}})})}});
    return Templates::Register("Tests/LeaveStandIn",
                               Json::Object({{"name", "LeaveStandIn"},
                                             {"transform", Json::Object({{"type", "RectTransform"}})},
                                             {"components",
                                              Json::Array({Json::Object({{"type", "Canvas"}, {"sortingOrder", 40}})})},
                                             {"children", Json::Array({button})}}));
  }
  static bool Shown(std::string_view path) {
    GameObject* g = GameObject::Find(path);
    return g && g->activeInHierarchy();
  }

  ScopedRecordingServices services_;
};

TEST_F(StartScreenShot, TheStartScreenReadsAtAGlance) {
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  ASSERT_TRUE(world_->LoadScene(SceneManager::SceneNameAt(0)));
  Step(2.5);
  ASSERT_EQ(game::MenusManager::Instance()->curMenu, MenuType::START);
  std::unique_ptr<Texture2D> taken = Shot("start");
  const Texture2D& shot = *taken;
  // The play button is the green block on the left, the title white on dark at the top, the
  // currency bar's coin gold at the top right.
  const Rect play = ScreenRectOf("Menus/StartMenu/Content/Buttons/PlayButton");
  Color32 green = At(shot, Vector2(play.x + 12, play.y + 12));
  EXPECT_GT(green.g, 180);
  EXPECT_GT(green.g, green.r + 60);
  const Rect coin = ScreenRectOf("CurrencyUI/Bar/Coins/Icon");
  Color32 gold = At(shot, Vector2(coin.x + coin.width / 2, coin.y + coin.height / 2));
  EXPECT_GT(gold.r, 200);
  EXPECT_GT(gold.g, 150);
  EXPECT_LT(gold.b, 120);
  Color32 sky = At(shot, Vector2(640, 690));
  EXPECT_LT(sky.r + sky.g + sky.b, 200) << "a dark stage behind the title";
  int bright = 0;
  const Rect title = ScreenRectOf("Menus/StartMenu/Content/TitleBlock/Title");
  for (int x = static_cast<int>(title.x); x < title.x + title.width; x += 2) {
    Color32 c = At(shot, Vector2(static_cast<float>(x), title.y + title.height / 2));
    bright += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
  }
  EXPECT_GT(bright, 20) << "the title is drawn";

  Press("Menus/StartMenu/Content/Buttons/LockerButton");
  Step(0.5);
  Shot("locker");
}

TEST_F(StartScreenShot, ClicksGoFromTheStartScreenIntoAMatchAndBack) {
  ASSERT_TRUE(world_->LoadScene(SceneManager::SceneNameAt(0)));
  std::string error;
  auto script = InputScript::Load(std::string(MF_SOURCE_DIR) + "/tests/game/ui/menus/screenshot/PlayAndLeave.json",
                                  error);
  ASSERT_TRUE(script) << error;
  // Each click of the script lands on the control it is meant for.
  const char* const targets[] = {"Menus/StartMenu/Content/Buttons/PlayButton", "PerkPrompt/BonusPrompt/Card/SkipButton",
                                 "DifficultyPanel/Canvas/EASY"};
  InputScript::Play(*script);
  Step(1.45);
  EXPECT_TRUE(ScreenRectOf(targets[0]).Contains(Vector2(240, 400)));
  Step(0.25);
  EXPECT_TRUE(Shown("PerkPrompt/BonusPrompt")) << "play offers the start bonus";
  EXPECT_TRUE(ScreenRectOf(targets[1]).Contains(Vector2(770, 235)));
  Shot("bonus");
  Step(0.5);
  EXPECT_FALSE(Shown("PerkPrompt/BonusPrompt"));
  ASSERT_TRUE(Shown("DifficultyPanel/Canvas")) << "no thanks opens the difficulty panel";
  EXPECT_TRUE(ScreenRectOf(targets[2]).Contains(Vector2(640, 510)));
  Shot("difficulty");
  // Until the HUD has its leave button, a menu switch button that leaves the match stands in
  // at the top right of the arena.
  bool placed = false;
  for (int i = 0; i < 300 && !placed; ++i) {
    Step(1.0 / 60);
    if (game::MatchManager::Instance() && SceneManager::GetActiveScene().name == "battleMap2") {
      ASSERT_NE(Instantiate(LeaveStandIn()), nullptr);
      placed = true;
    }
  }
  ASSERT_TRUE(placed) << "the easy button joins a room and loads the arena";
  EXPECT_EQ(game::GameController::difficulty, game::Difficulty::EASY);
  Step(12.3 - Time::unscaledTime);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "battleMap2");
  ASSERT_NE(game::MatchManager::Instance(), nullptr);
  EXPECT_TRUE(game::MatchManager::Instance()->MatchStarted()) << "the avatars are out";
  Shot("match");
  Step(1.0);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Empty");
  EXPECT_EQ(game::MatchManager::Instance(), nullptr);
  EXPECT_FALSE(game::NetworkedPlayer::myPlayer);
  EXPECT_FALSE(net::DefaultClient().inRoom()) << "the room is left with the match";
  EXPECT_EQ(game::MenusManager::Instance()->curMenu, MenuType::START);
  EXPECT_TRUE(Shown("Menus/StartMenu/Content"));
  Step(1.5);
  Shot("back");
}

}  // namespace
