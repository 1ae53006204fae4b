// The minimap's dot, pivot and texture point on a marker fixture, the timer text, the zone
// arrow's modes and the name tags' set-up for a bot, the local human and another human.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/world/Arena.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/ui/hud/Arrow.h"
#include "game/ui/hud/HealthBar.h"
#include "game/ui/hud/MiniMap.h"
#include "tests/game/match/MatchFixture.h"

namespace {

using namespace matchtest;
using game::Arrow;

// Puts avatars, zones and cameras in known places and reads back what each HUD widget made of
// them. Tests that need an avatar call Arena() and step the world before taking myPlayer or a
// bot's tag. The map's dot and pivot and the name tags are read after a step, since they follow
// something that moves, while the timer text, the texture point and the arrow's mode are direct
// calls and need none. The zones are static fields, shared by the whole process rather than owned
// by a test.
class Map : public MatchWorld {
 protected:
  // Runs before the base fixture is torn down. Without it the zones that the arrow test writes
  // would still be set for whichever test runs next in this process.
  ~Map() override { game::PlayAreaWall::ResetStatics(); }
  // Parents first, keeping no world position, and then places the marker, so `at` is in the
  // parent's own space.
  static Transform* Marker(GameObject* parent, const char* name, Vector3 at) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent->transform(), false);
    g->transform().SetLocalPosition(at);
    return &g->transform();
  }
};

TEST_F(Map, DotPivotAndTexturePointFollowTheAvatarWithClamping) {
  Arena();
  world.Step();
  game::NetworkedPlayer* me = game::NetworkedPlayer::myPlayer.get();
  ASSERT_NE(me, nullptr);
  // A 200-unit picture a quarter turn from the arena: forward along -x, right along +y.
  GameObject* box = GameObject::Create("Box");
  box->AddComponent<RectTransform>();
  game::MiniMap* map = box->AddComponent<game::MiniMap>();
  // Origin to right is (0, 200) and origin to forward is (-200, 0), so swapped or mirrored axes
  // give wrong dots. World (100, 0, -200) is 0.75 along x and 0 along z, which puts the dot at
  // (100, -100 + 0.75 * 200) = (100, 50).
  map->origin = map->uv_origin = Marker(box, "O", Vector3(100, -100, 0));
  map->right = map->uv_right = Marker(box, "R", Vector3(100, 100, 0));
  map->forward = map->uv_forward = Marker(box, "F", Vector3(-100, -100, 0));
  map->dot = Marker(box, "Dot", Vector3());
  struct Case {
    const char* what;
    Vector3 world;
    Vector3 dot;
    Vector2 pivot;
  };
  // The arena runs from (-200, -200) to (200, 200).
  const Case cases[] = {
      {"origin corner", Vector3(-200, 0, -200), Vector3(100, -100, 0), Vector2(0.75f, 0.25f)},
      {"centre", Vector3(0, 0, 0), Vector3(0, 0, 0), Vector2(0.5f, 0.5f)},
      {"along the right edge", Vector3(100, 0, -200), Vector3(100, 50, 0), Vector2(0.75f, 0.625f)},
      {"beyond the far corner", Vector3(300, 0, 300), Vector3(-100, 100, 0), Vector2(0.25f, 0.75f)},
  };
  // The expected pivots equal 0.5 + dot / 400 on each axis: dot (100, 50) gives (0.75, 0.625). In
  // the last row x and z both come to 500 / 400 = 1.25 and are held at 1, so the dot stops on the
  // far corner.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    me->transform().SetPosition(c.world);
    world.Step();
    EXPECT_LT(Vector3::Distance(map->dot->localPosition(), c.dot), 1e-3f);
    const Vector2 pivot = box->GetComponent<RectTransform>()->pivot();
    EXPECT_NEAR(pivot.x, c.pivot.x, 1e-4f);
    EXPECT_NEAR(pivot.y, c.pivot.y, 1e-4f);
  }
  // Texture points: the arena's normalised point, clamped.
  EXPECT_EQ(map->UVCorrectedPosition(Vector2(0.25f, 0.75f)), Vector3(0.25f, 0.75f, 0));
  EXPECT_EQ(map->UVCorrectedPosition(Vector2(1.5f, -0.5f)), Vector3(1, 0, 0));
  // The play zone goes to the material once it is handed over.
  auto material = std::make_shared<Material>(game::MiniMap::kShader);
  map->RegisterMinimapMaterial(material);
  // The centre is normalised over the arena, z = 100 giving (100 + 200) / 400 = 0.75, but the
  // radius reaches the shader in world units.
  map->UpdatePlayWall(Vector3(0, 0, 100), 50);
  EXPECT_EQ(material->GetInt("_ShowPlayZone"), 1);
  EXPECT_EQ(material->GetVector("_PlayZone"), Vector4(0.5f, 0.75f, 50, 0));
  EXPECT_TRUE(map->initialized);
}

TEST_F(Map, TimerShowsMinutesAndTwoDigitSeconds) {
  game::MiniMap* map = GameObject::Create("Map")->AddComponent<game::MiniMap>();
  map->timerText = GameObject::Create("Timer")->AddComponent<Text>();
  map->UpdateTime(2, 7);
  EXPECT_EQ(map->timerText->text, "2:07");
  map->UpdateTime(0, 0);
  EXPECT_EQ(map->timerText->text, "0:00");
  map->HideTime();
  EXPECT_FALSE(map->timerText->enabled());
}

TEST_F(Map, ArrowPointsAtThePlayZoneFirstThenTheSafeZone) {
  using P = game::PlayAreaWall;
  // ModeFor reads these statics, so neither a wall nor an arrow has to exist in the scene.
  P::playZoneActive = true;
  P::playZoneCenter = Vector3(0, 0, 0);
  P::playZoneRadius = 10;
  P::safeZoneActive = true;
  P::safeZoneCenter = Vector3(4, 0, 0);
  P::safeZoneRadius = 3;
  struct Case {
    const char* what;
    Vector3 at;
    Arrow::Mode mode;
    Vector3 target;
  };
  // Distance is taken on the ground: with its height of 2 counted, the first point would be about
  // 10.2 from the centre and give PLAY. The border itself still counts as inside. The target keeps
  // the height of the point asked about, hence y = 2 in the first two rows.
  const Case cases[] = {
      {"on the play border", Vector3(0, 2, 10), Arrow::Mode::SAFE, Vector3(4, 2, 0)},
      {"a hair outside the play zone", Vector3(0, 2, 10.001f), Arrow::Mode::PLAY, Vector3(0, 2, 0)},
      {"outside both", Vector3(-30, 0, 0), Arrow::Mode::PLAY, Vector3(0, 0, 0)},
      {"inside play, outside safe", Vector3(-2, 0, 0), Arrow::Mode::SAFE, Vector3(4, 0, 0)},
      {"inside both", Vector3(5, 0, 0), Arrow::Mode::OFF, Vector3()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector3 target;
    float radius = 0;
    EXPECT_EQ(Arrow::ModeFor(c.at, target, radius), c.mode);
    // With the arrow off there is nothing to point at, so the target is left unchecked.
    if (c.mode != Arrow::Mode::OFF) {
      EXPECT_EQ(target, c.target);
    }
  }
}

TEST_F(Map, NameTagsSetUpForBotLocalAndRemote) {
  Arena();
  world.Step();
  game::NetworkedPlayer* me = game::NetworkedPlayer::myPlayer.get();
  ASSERT_NE(me, nullptr);
  GameObject* b = net::DefaultClient().InstantiateRoomObject("Prefabs/AIPlayer", Vector3(5, 0, 5), Quaternion::identity);
  ASSERT_NE(b, nullptr);
  game::AIPlayer* bot = b->GetComponent<game::AIPlayer>();
  // Emptied before the first step, so the tag's first look finds no name and has to try again.
  bot->fakeName.clear();
  game::HealthBar* botTag = b->GetComponentInChildren<game::HealthBar>();
  ASSERT_NE(botTag, nullptr);
  world.Step(2);
  // A bot without its name yet keeps looking every 3 s.
  EXPECT_EQ(botTag->playerName->text, "");
  bot->fakeName = "Rook";
  // Just over one retry period, enough for the tag to look again and find the name.
  world.StepSeconds(3.1);
  game::HealthBar* myTag = me->GetComponentInChildren<game::HealthBar>();
  ASSERT_NE(myTag, nullptr);

  EXPECT_EQ(myTag->playerName->text, "Me");
  EXPECT_EQ(myTag->playerName->color, Color(Color32(204, 255, 255, 255)));
  EXPECT_FALSE(myTag->proximityFade);
  EXPECT_TRUE(myTag->healthBarTarget->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(myTag->transform().localPosition().y, 3.55f);

  EXPECT_EQ(botTag->playerName->text, "Rook");
  EXPECT_TRUE(botTag->proximityFade);
  EXPECT_FALSE(botTag->healthBarTarget->gameObject().activeSelf());
  EXPECT_FALSE(botTag->healthBar->enabled());
  EXPECT_FLOAT_EQ(botTag->transform().localPosition().y, 3.55f);

  // The fade is full at 3 and gone at 7.5. Halfway, (5.25 - 3) / 4.5 = 0.5, the value comes from
  // the curve rather than from a straight line.
  EXPECT_FLOAT_EQ(botTag->ProximityTarget(3), 1);
  EXPECT_FLOAT_EQ(botTag->ProximityTarget(7.5f), 0);
  EXPECT_NEAR(botTag->ProximityTarget(5.25f), botTag->proximityCurve.Evaluate(0.5f), 1e-5f);
}

// Every tag turns with the camera it faces: the camera turned, its parent turned, another camera,
// and back after its avatar turned or something turned the tag itself.
TEST_F(Map, NameTagsFaceTheirCameraAfterEveryTurn) {
  Arena();
  world.Step();
  std::vector<game::HealthBar*> tags;
  for (const char* at : {"A", "B"}) {
    GameObject* b = net::DefaultClient().InstantiateRoomObject("Prefabs/AIPlayer", Vector3(at[0] == 'A' ? 5.f : -5.f, 0, 5),
                                                               Quaternion::identity);
    ASSERT_NE(b, nullptr);
    tags.push_back(b->GetComponentInChildren<game::HealthBar>());
    ASSERT_NE(tags.back(), nullptr);
    b->GetComponent<game::AIPlayer>()->hasSpawned = true;
  }
  GameObject* rig = GameObject::Create("Rig");
  GameObject* eye = GameObject::Create("Eye");
  // As a child of the rig, the eye can be turned in the world without its local rotation changing.
  eye->transform().SetParent(&rig->transform(), false);
  GameObject* other = GameObject::Create("Other");
  for (game::HealthBar* tag : tags) tag->camera = &eye->transform();
  // A failed ASSERT leaves this lambda, not the whole test, so the later turns are still tried.
  auto facesItsCamera = [&] {
    world.Step();
    for (game::HealthBar* tag : tags) {
      ASSERT_TRUE(tag->networkedPlayer && tag->networkedPlayer->IsAlive());
      const Vector3 want = tag->camera->forward(), got = tag->transform().forward();
      EXPECT_NEAR(Vector3::Distance(want, got), 0, 1e-4f) << want.x << " " << want.y << " " << want.z;
    }
  };
  facesItsCamera();
  eye->transform().SetRotation(Quaternion::Euler(0, 70, 0));
  facesItsCamera();
  rig->transform().SetRotation(Quaternion::Euler(20, -40, 0));
  facesItsCamera();
  // The camera stays still here: the parent's turn carries the tag away from it, and the tag has
  // to correct itself.
  tags[0]->transform().parent()->SetRotation(Quaternion::Euler(0, 35, 0));
  facesItsCamera();
  tags[1]->transform().SetLocalRotation(Quaternion::Euler(10, 0, 0));
  facesItsCamera();
  // The parent gets the same rotation as before while the tag is turned directly, so watching the
  // parent's rotation alone would miss this.
  tags[0]->transform().parent()->SetRotation(Quaternion::Euler(0, 35, 0));
  tags[0]->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  facesItsCamera();
  other->transform().SetRotation(Quaternion::Euler(0, 180, 0));
  // No transform turns between the swap and the check, so the tags must notice that the camera
  // itself is a different one.
  for (game::HealthBar* tag : tags) tag->camera = &other->transform();
  facesItsCamera();
}

}  // namespace
