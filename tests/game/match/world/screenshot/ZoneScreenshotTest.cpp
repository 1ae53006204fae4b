// The zone in the arena, drawn by the gl backend on a private Xvfb display: a shrinking circle
// around the local avatar, its wall, the gas tint outside it and the target ring inside. Writes
// the frame to a PNG and checks pixels. Skips when Xvfb or a GL context is missing, unless
// MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/Net.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/display/VirtualWindow.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"
#include "game/match/world/PlayAreaWall.h"

namespace {

using namespace engine;

class ZoneShot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!screen_.Open(640, 480, "zone screenshot test", error))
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
    game::PlayAreaWall::ResetStatics();
    Shader::ClearGlobals();
    Screen::Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

  Color32 At(const Texture2D& t, const Vector3& screen) {
    EXPECT_TRUE(screen.z > 0 && screen.x >= 0 && screen.x < 640 && screen.y >= 0 && screen.y < 480)
        << "off screen: " << screen.x << "," << screen.y;
    return Color32(t.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y)));
  }

  engine::testing::VirtualWindow screen_;
  std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(ZoneShot, WallTintAndTargetRingShowAroundTheAvatar) {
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
  const Vector3 at = hit.position;
  p->transform().SetPosition(at);
  p->lastPos = at;

  // A shrink from radius 7 to 3 just behind the avatar, just begun; the follow camera stands
  // inside the circle.
  game::PlayAreaWall* zone = game::PlayAreaWall::Instance();
  ASSERT_NE(zone, nullptr);
  zone->lastPosition = zone->nextPosition = Vector3(at.x, 0, at.z - 1);
  zone->lastRadius = 7;
  zone->nextRadius = 3;
  zone->remainingTimeToStart = 0;
  zone->timeToShrink = zone->remainingTimeToShrink = 1000;
  screen_.window()->PumpEvents();
  world_->Step(4);
  ASSERT_TRUE(game::PlayAreaWall::playZoneActive);
  ASSERT_TRUE(game::PlayAreaWall::safeZoneActive);

  Texture2D shot(640, 480);
  RenderTexture::SetActive(nullptr);
  shot.ReadPixels(Rect(0, 0, 640, 480), 0, 0);
  auto png = shot.EncodeToPNG();
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "marrowfell-zone.png";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::cout << "screenshot written to " << file << "\n";

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const float r = game::PlayAreaWall::playZoneRadius;
  const Vector3 c = game::PlayAreaWall::playZoneCenter;
  const float ground = at.y + 0.02f;
  // Grass inside the wall, between the ring and the wall.
  Color32 inside = At(shot, cam->WorldToScreenPoint(Vector3(c.x + 1, ground, c.z + 4.5f)));
  EXPECT_GT(inside.g, inside.r + 20);
  EXPECT_GT(inside.g, inside.b + 20);
  // The gas tint outside: the grass turns purple.
  Color32 outside = At(shot, cam->WorldToScreenPoint(Vector3(c.x - 1, ground, c.z + r + 0.7f)));
  EXPECT_GT(outside.r, outside.g) << int(outside.r) << "," << int(outside.g) << "," << int(outside.b);
  EXPECT_GT(outside.b, outside.g - 10);
  // The wall itself, a little up on the far side (the camera looks along +z).
  Color32 wall = At(shot, cam->WorldToScreenPoint(Vector3(c.x + 1, ground + 0.3f, c.z + std::sqrt(r * r - 1))));
  EXPECT_GT(wall.b, wall.g + 20) << int(wall.r) << "," << int(wall.g) << "," << int(wall.b);
  // The white target ring at radius 3 on the far side.
  Color32 ring = At(shot, cam->WorldToScreenPoint(Vector3(c.x + 1, at.y + 0.15f, c.z + std::sqrt(8.0f))));
  EXPECT_GT(std::min({ring.r, ring.g, ring.b}), 170) << int(ring.r) << "," << int(ring.g) << "," << int(ring.b);
}

}  // namespace
