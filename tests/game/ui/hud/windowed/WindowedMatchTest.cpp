// A match in a real window on a private Xvfb display, played through the HUD by a script of keys
// and mouse: walk, aim with a drag, hold the fire button, press the pick-up key, then the leave
// button; from the countdown to the local avatar's death and the match's end, with no error or
// warning in the log. Skips without Xvfb or GL, unless MF_REQUIRE_DISPLAY=1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/input/InputScript.h"
#include "engine/net/Net.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/display/VirtualWindow.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/ui/UIManager.h"

namespace {

using namespace engine;

// Plays one offline match through a real window and checks that the avatar lives, moves and dies.
// The fixture opens the window, then builds the world, the log collector and the prefab catalogue,
// since the battle scene is loaded on top of them. The test reads button positions from the loaded
// HUD, hands a timed script to InputScript and calls Frame until the match ends or time runs out.
// Log messages gather in problems_ throughout and are reported last.
constexpr int kWidth = 960, kHeight = 540;

class WindowedMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // If this leaves SetUp, world_ is still null. Googletest runs TearDown even then, and
    // resetting an empty pointer does nothing.
    if (!screen_.Open(kWidth, kHeight, "windowed match test", error))
      MF_SKIP_UNLESS_DISPLAY_REQUIRED("windowed match: " + error);
    world_ = std::make_unique<engine::testing::TestWorld>(5, 1.0 / 30.0);
    // Installed before the catalogue loads, so warnings from loading count as well. The lambda
    // captures this fixture, so TearDown has to remove it before the fixture dies.
    Debug::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error || level == LogLevel::Warning) problems_.emplace_back(message);
    });
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    auto* factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    // LoadScene in the test would otherwise destroy the factory together with the objects of the
    // old scene.
    Object::DontDestroyOnLoad(&factory->gameObject());
  }
  void TearDown() override {
    InputScript::Stop();
    net::DefaultClient().Reset();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    world_.reset();
    screen_.Close();
    Debug::SetSink(nullptr);
    game::PlayAreaWall::ResetStatics();
    Shader::ClearGlobals();
    Screen::Reset();
    Paths::SetAssetDir({});
  }
  // Window events are pumped before the step, so the step can see what arrived since the last
  // frame; the result is presented afterwards.
  void Frame() {
    screen_.window()->PumpEvents();
    world_->Step();
    screen_.window()->Present();
  }
  // Takes the centre of the local rect through the transform. A missing object or RectTransform
  // gives (0, 0), which the caller's position checks reject.
  static Vector2 CentreOf(const char* path) {
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    if (!rt) return Vector2();
    const Rect r = rt->rect();
    const Vector3 c = rt->TransformPoint(Vector3(r.center().x, r.center().y, 0));
    return Vector2(c.x, c.y);
  }

  engine::testing::VirtualWindow screen_;
  std::unique_ptr<engine::testing::TestWorld> world_;
  std::vector<std::string> problems_;
};

TEST_F(WindowedMatch, ScriptPlaysFromTheCountdownToTheAvatarsDeath) {
  NetClient& client = net::DefaultClient();
  client.SetOfflineMode(true);
  client.SetPlayerName("Player");
  RoomOptions options;
  options.maxPlayers = 14;
  client.CreateRoom("", options);
  ASSERT_TRUE(world_->LoadScene("battleMap2"));
  Frame();
  game::MatchManager* m = game::MatchManager::Instance();
  ASSERT_NE(m, nullptr);
  const Vector2 fire = CentreOf("Hud/Gameplay/FireButton");
  const Vector2 leave = CentreOf("Hud/Gameplay/LeaveButton");
  // Fire must lie right of x = 480 and leave above y = 270, so the (0, 0) fallback stops the test
  // before the script clicks in a corner.
  ASSERT_GT(fire.x, kWidth / 2);
  ASSERT_GT(leave.y, kHeight / 2);

  // Times count from the script's first frame; the offline wait ends about 8 s in.
  InputScript s;
  s.KeyDown(9.0, KeyCode::W)
      .KeyUp(10.5, KeyCode::W)
      .Press(10.6, KeyCode::D, 0.5)
      .Drag(11.5, 0, Vector2(kWidth * 0.75f, kHeight * 0.45f), Vector2(kWidth * 0.75f + 80, kHeight * 0.55f), 0.5)
      .MouseButton(12.5, 0, true, fire)
      .MouseButton(14.0, 0, false, fire)
      .Press(14.5, KeyCode::E, 0.1)
      .MouseButton(16.0, 0, true, leave)
      .MouseButton(16.1, 0, false, leave);
  InputScript::Play(std::move(s));

  // A Ref turns false once its object is destroyed, so the loop can test it each frame where a raw
  // pointer would dangle.
  Ref<game::MatchManager> match = m;
  Vector3 spawnedAt, diedAt;
  bool spawned = false, died = false;
  // 900 frames of 1/30 s give the match 30 s, well past the script's last event at 16.1 s.
  for (int frame = 0; frame < 30 * 30 && match && !match->GameHasEnded(); ++frame) {
    Frame();
    game::NetworkedPlayer* me = game::NetworkedPlayer::myPlayer.get();
    if (!me) continue;
    if (!spawned && me->IsAlive()) {
      spawned = true;
      spawnedAt = me->transform().position();
      EXPECT_FALSE(game::UIManager::Instance()->startPanel->activeSelf());
    }
    if (spawned && !died && me->isDead) {
      died = true;
      diedAt = me->transform().position();
    }
  }
  EXPECT_TRUE(spawned);
  EXPECT_TRUE(died);
  // Start and death must lie more than one unit apart, which shows that the scripted walk really
  // moved the avatar.
  EXPECT_GT((diedAt - spawnedAt).magnitude(), 1.0f);
  ASSERT_TRUE(match);
  EXPECT_TRUE(match->GameHasEnded());
  EXPECT_EQ(match->endedBy, "death");
  for (const std::string& p : problems_) ADD_FAILURE() << "logged: " << p;
}

}  // namespace
