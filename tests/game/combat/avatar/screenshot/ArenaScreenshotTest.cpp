// The windowed game in the arena, drawn by the gl backend on a private Xvfb display: the local
// avatar spawned on a grass field, seen by the follow camera over the ground, under the sky.
// Writes the frame to a PNG and checks pixels. Skips when Xvfb or a GL context is missing, unless
// MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/Net.h"
#include "engine/testing/display/VirtualWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/body/Body.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"

namespace {

using namespace engine;

class ArenaShot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!screen_.Open(640, 480, "arena screenshot test", error))
      MF_SKIP_UNLESS_DISPLAY_REQUIRED("screenshot test: " + error);
    world_ = std::make_unique<engine::testing::TestWorld>();
    Debug::quiet = true;
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    auto* factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    Object::DontDestroyOnLoad(&factory->gameObject());
  }
  void TearDown() override {
    net::DefaultClient().Reset();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    world_.reset();
    screen_.Close();
    Screen::Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

  Color32 At(const Texture2D& t, Vector2 p) {
    return Color32(t.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
  }

  engine::testing::VirtualWindow screen_;
  std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(ArenaShot, FollowCameraShowsTheAvatarOnTheGround) {
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  NetClient& client = net::DefaultClient();
  client.SetOfflineMode(true);
  client.CreateRoom("");
  ASSERT_TRUE(world_->LoadScene("battleMap2"));
  screen_.window()->PumpEvents();
  world_->Step();
  game::NetworkedPlayer* p = game::NetworkedPlayer::myPlayer.get();
  ASSERT_NE(p, nullptr);
  game::MatchManager::Instance()->matchStarted = true;
  p->DoSpawn();
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(100, 0, -130), hit, 5, NavMesh::AllAreas));
  p->transform().SetPosition(hit.position);
  p->lastPos = hit.position;
  // The view itself is checked here: the HUD over it has its own test.
  if (GameObject* hud = GameObject::Find("Hud")) hud->SetActive(false);
  screen_.window()->PumpEvents();
  world_->Step(3);

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  game::Body* body = p->GetBody();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->bodyPivot);
  // Twice: where the avatar spawned, and after it was moved 12 units toward the middle (so the
  // view stays inside the zone's first circle, untinted): the camera keeps it in the middle of
  // the view, shirt over grass.
  for (int shotIndex = 0; shotIndex < 2; ++shotIndex) {
    SCOPED_TRACE(shotIndex);
    Texture2D shot(640, 480);
    RenderTexture::SetActive(nullptr);
    shot.ReadPixels(Rect(0, 0, 640, 480), 0, 0);
    if (shotIndex == 0) {
      auto png = shot.EncodeToPNG();
      std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "marrowfell-arena.png";
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      std::cout << "screenshot written to " << file << "\n";
    }
    for (Vector2 corner : {Vector2(20, 20), Vector2(620, 20), Vector2(20, 460), Vector2(620, 460)}) {
      Color32 grass = At(shot, corner);
      EXPECT_GT(grass.g, grass.r + 20) << "grass at " << corner.x << "," << corner.y;
      EXPECT_GT(grass.g, grass.b + 20) << "grass at " << corner.x << "," << corner.y;
    }
    Vector3 torso = cam->WorldToScreenPoint(body->bodyPivot->position() + Vector3(0, 0.2f, 0));
    ASSERT_GT(torso.z, 0);
    EXPECT_NEAR(torso.x, 320, 12) << "the follow camera centres the avatar";
    EXPECT_GT(torso.y, 120);
    EXPECT_LT(torso.y, 360);
    Color32 c = At(shot, Vector2(torso.x, torso.y));
    EXPECT_FALSE(c.g > c.r + 20 && c.g > c.b + 20)
        << "the avatar, not grass: " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    p->transform().SetPosition(p->transform().position() + Vector3(-12, 0, 0));
    p->lastPos = p->transform().position();
    screen_.window()->PumpEvents();
    world_->Step(2);
  }
}

}  // namespace
