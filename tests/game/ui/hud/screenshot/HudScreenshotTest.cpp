// A running match in the window on a private Xvfb display: the HUD's counters and slots (the
// carried pistol's model in its slot), the minimap with the avatar's dot and the play zone's
// circle, and a bot's name tag. Writes the frame to a PNG and checks pixels. Skips when Xvfb or
// a GL context is missing, unless MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/Net.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/display/VirtualWindow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/ui/UIManager.h"
#include "game/ui/hud/HealthBar.h"
#include "game/ui/hud/MiniMap.h"
#include "game/ui/hud/WeaponSlot.h"

namespace {

using namespace engine;

constexpr int kWidth = 960, kHeight = 540;

class HudShot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!screen_.Open(kWidth, kHeight, "hud screenshot test", error))
      MF_SKIP_UNLESS_DISPLAY_REQUIRED("screenshot test: " + error);
    world_ = std::make_unique<engine::testing::TestWorld>(1, 0.05);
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

  Color32 At(const Texture2D& t, float x, float y) {
    EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "off screen: " << x << "," << y;
    return Color32(t.GetPixel(std::clamp(static_cast<int>(x), 0, kWidth - 1), std::clamp(static_cast<int>(y), 0, kHeight - 1)));
  }
  // Pixels of a box around (x, y) that are near white: drawn text.
  int WhitePixels(const Texture2D& t, float x, float y, int halfW, int halfH) {
    int n = 0;
    for (int py = static_cast<int>(y) - halfH; py <= static_cast<int>(y) + halfH; ++py)
      for (int px = static_cast<int>(x) - halfW; px <= static_cast<int>(x) + halfW; ++px) {
        if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
        Color32 c(t.GetPixel(px, py));
        n += std::min({c.r, c.g, c.b}) > 200;
      }
    return n;
  }

  engine::testing::VirtualWindow screen_;
  std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(HudShot, MatchShowsCountersMinimapWithZoneAndABotsNameTag) {
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  NetClient& client = net::DefaultClient();
  client.SetOfflineMode(true);
  client.SetPlayerName("Me");
  RoomOptions options;
  options.maxPlayers = 14;
  client.CreateRoom("", options);
  ASSERT_TRUE(world_->LoadScene("battleMap2"));
  // The offline wait fills the room with bots and spawns everyone; coarse frames get there soon.
  game::MatchManager* m = game::MatchManager::Instance();
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 200 && !(m->MatchStarted() && m->NetworkedPlayers().size() == 14); ++i) {
    screen_.window()->PumpEvents();
    world_->StepSeconds(0.1);
  }
  world_->StepSeconds(1);
  ASSERT_TRUE(m->MatchStarted());
  game::NetworkedPlayer* me = game::NetworkedPlayer::myPlayer.get();
  ASSERT_NE(me, nullptr);
  ASSERT_TRUE(me->IsAlive());
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(10, 0, -20), hit, 8, NavMesh::AllAreas));
  const Vector3 at = hit.position;
  me->transform().SetPosition(at);
  me->lastPos = at;

  // One of the bots a few steps beside the avatar, in the camera's view.
  game::AIPlayer* bot = nullptr;
  for (const auto& p : m->NetworkedPlayers())
    if (auto* ai = dynamic_cast<game::AIPlayer*>(p.get()); ai && ai->IsAlive()) bot = ai;
  ASSERT_NE(bot, nullptr);
  GameObject* b = &bot->gameObject();
  // It stands still for the picture: no decisions, no steps of its own.
  if (auto* brain = b->GetComponent<game::AIController>()) {
    brain->KillAllJobs();
    brain->SetEnabled(false);
  }
  bot->SetEnabled(false);
  if (bot->navAgent) bot->navAgent->Warp(at + Vector3(-2.2f, 0, 1));
  b->transform().SetPosition(at + Vector3(-2.2f, 0, 1));

  // A play zone of radius 60 around the avatar, shrinking slowly.
  game::PlayAreaWall* zone = game::PlayAreaWall::Instance();
  ASSERT_NE(zone, nullptr);
  zone->lastPosition = zone->nextPosition = Vector3(at.x, 0, at.z);
  zone->lastRadius = 60;
  zone->nextRadius = 40;
  zone->remainingTimeToStart = 0;
  zone->timeToShrink = zone->remainingTimeToShrink = 1000;
  for (int i = 0; i < 40; ++i) {
    screen_.window()->PumpEvents();
    world_->Step();
  }
  b->transform().SetPosition(at + Vector3(-2.2f, 0, 1));
  me->transform().SetPosition(at);
  world_->Step(2);

  Texture2D shot(kWidth, kHeight);
  RenderTexture::SetActive(nullptr);
  shot.ReadPixels(Rect(0, 0, kWidth, kHeight), 0, 0);
  auto png = shot.EncodeToPNG();
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "marrowfell-hud.png";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::cout << "screenshot written to " << file << "\n";

  game::UIManager* ui = game::UIManager::Instance();
  ASSERT_NE(ui, nullptr);
  EXPECT_FALSE(ui->startPanel->activeSelf());
  // The players-left counter and the health-pack counter carry text.
  const Vector3 count = ui->playerCountRemaining->transform().position();
  EXPECT_GT(WhitePixels(shot, count.x, count.y, 60, 10), 15);
  const Vector3 packs = ui->healthText->transform().position();
  EXPECT_GT(WhitePixels(shot, packs.x, packs.y, 20, 8), 5);

  // The weapon slots: the pistol's framed in the highlight's yellow, the others dark.
  ASSERT_TRUE(ui->pistolHighlight && ui->pistolHighlight->activeSelf());
  auto* frame = ui->pistolHighlight->GetComponent<RectTransform>();
  Vector3 corners[4];
  frame->GetWorldCorners(corners);
  const Color32 edge = At(shot, corners[0].x + 1.5f, (corners[0].y + corners[1].y) / 2);
  EXPECT_GT(edge.r, 180) << int(edge.r) << "," << int(edge.g) << "," << int(edge.b);
  EXPECT_GT(edge.g, 150);
  EXPECT_LT(edge.b, 120);
  const Vector3 smg = ui->smgSlot->transform().position();
  const Color32 slot = At(shot, smg.x, smg.y);
  EXPECT_LT(std::max({slot.r, slot.g, slot.b}), 120) << int(slot.r) << "," << int(slot.g) << "," << int(slot.b);

  // Slot 1 shows the carried pistol's model over its grey background: a good share of the
  // model box, clear of the ammo text and bar, is not the background's colour.
  ASSERT_TRUE(ui->pistolSlot && ui->pistolSlot->currentDescriptor);
  auto* pistolRect = dynamic_cast<RectTransform*>(&ui->pistolSlot->transform());
  ASSERT_NE(pistolRect, nullptr);
  Vector3 sc[4];
  pistolRect->GetWorldCorners(sc);
  // Slot units: the slot is 200 x 100 about its centre.
  auto slotPixel = [&](float u, float v) {
    return At(shot, sc[0].x + (u + 100) / 200 * (sc[2].x - sc[0].x), sc[0].y + (v + 50) / 100 * (sc[2].y - sc[0].y));
  };
  const Color32 back = slotPixel(92, 20);
  EXPECT_GT(std::min({back.r, back.g, back.b}), 120) << int(back.r) << "," << int(back.g) << "," << int(back.b);
  int modelPixels = 0, boxPixels = 0;
  for (float v = -15; v <= 30; v += 1)
    for (float u = -60; u <= 60; u += 1) {
      const Color32 c = slotPixel(u, v);
      ++boxPixels;
      modelPixels += std::max({std::abs(c.r - back.r), std::abs(c.g - back.g), std::abs(c.b - back.b)}) > 40;
    }
  EXPECT_GT(modelPixels, boxPixels / 10) << modelPixels << " of " << boxPixels;

  // The minimap: the yellow dot on the avatar, green map just beside it inside the circle,
  // purple gas on the map beyond the circle (world +x is screen right on the map).
  game::MiniMap* map = game::MiniMap::Instance();
  ASSERT_NE(map, nullptr);
  const Vector3 dot = map->dot->position();
  const Color32 d = At(shot, dot.x, dot.y);
  EXPECT_GT(d.r, 200) << int(d.r) << "," << int(d.g) << "," << int(d.b);
  EXPECT_GT(d.g, 170);
  EXPECT_LT(d.b, 140);
  const float pxPerUnit = (map->right->position() - map->origin->position()).magnitude() / 400.0f;
  const Color32 inside = At(shot, dot.x + 30 * pxPerUnit, dot.y);
  EXPECT_GT(inside.g, inside.r + 15) << int(inside.r) << "," << int(inside.g) << "," << int(inside.b);
  EXPECT_GT(inside.g, inside.b + 15);
  const Color32 outside = At(shot, dot.x + 75 * pxPerUnit, dot.y);
  EXPECT_GT(outside.b, outside.g) << int(outside.r) << "," << int(outside.g) << "," << int(outside.b);
  EXPECT_GT(outside.r, outside.g - 10);

  // The bot's name above its head.
  game::HealthBar* tag = b->GetComponentInChildren<game::HealthBar>();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->playerName->text, bot->fakeName);
  ASSERT_FALSE(bot->fakeName.empty());
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const Vector3 name = cam->WorldToScreenPoint(tag->playerName->transform().position());
  ASSERT_GT(name.z, 0);
  EXPECT_GT(WhitePixels(shot, name.x, name.y, 40, 14), 15);
}

}  // namespace
