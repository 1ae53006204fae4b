// Level props: the footstep tables, sliding doors, roofs over the local avatar, the facing
// shape and the level-design helpers.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/match/world/FootstepZone.h"
#include "game/match/world/GroupableObstacle.h"
#include "game/match/world/LineRendererTest.h"
#include "game/match/world/RoofTrigger.h"
#include "game/match/world/SlidingDoor.h"
#include "game/match/world/ThemeObstacle.h"
#include "game/match/world/VisPort.h"
#include "tests/game/combat/CombatantFixture.h"
#include "tests/game/combat/avatar/AvatarFixture.h"

namespace {

using namespace engine;
using namespace game;
using combatants::CombatantWorld;

// Exercises the props through their public fields: a test builds a prop from bare GameObjects,
// moves a combatant with SetPosition, steps the world and reads back leaf positions, contact
// counts or active flags. The footstep tests need no world, since they call static lookups. Moves
// take effect only in a later frame, so a step stands between each move and its checks. The roof
// and facing tests also depend on the static NetworkedPlayer::myPlayer, which they set before
// stepping. The last test repeats the door and roof checks on a loaded arena, where the wiring
// comes from the level instead of the fixture.
TEST(FootstepTables, AreaBitsToSurfaces) {
  // A surface is found by exact match on one bit, not by testing bits in turn. 14736 is 8192 +
  // 4096 + 2048 + 256 + 128 + 16, so it contains the dock, marsh, sand, stone and snow bits and
  // still gives Grass. Zero, -1 and an unlisted bit take the same fallback.
  const std::pair<int, SurfaceType> table[] = {
      {0, SurfaceType::Grass},       {16, SurfaceType::Grass},      {32, SurfaceType::Sand},
      {64, SurfaceType::Metal},      {128, SurfaceType::Snow},      {256, SurfaceType::Stone},
      {512, SurfaceType::Tile},      {1024, SurfaceType::Wood},     {2048, SurfaceType::Sand},
      {4096, SurfaceType::Marsh},    {8192, SurfaceType::Dock},     {16384, SurfaceType::Stone},
      {32 | 64, SurfaceType::Grass},  // several bits
      {14736, SurfaceType::Grass},    // the whole outdoor mask
      {-1, SurfaceType::Grass},      {1 << 20, SurfaceType::Grass},
  };
  // The mask is printed on failure because the loop gives every row the same source line.
  for (auto [mask, surface] : table) EXPECT_EQ(FootstepZone::NavMaskToSurfaceType(mask), surface) << mask;
}

TEST(FootstepTables, SurfacesToAlternatingSounds) {
  // The flag selects the first or second sample of a surface, so a caller that flips it at each
  // step alternates the two.
  EXPECT_EQ(FootstepZone::SurfaceToGameSound(SurfaceType::Sand, true), GameSound::Gameplay_Step_Sand1);
  EXPECT_EQ(FootstepZone::SurfaceToGameSound(SurfaceType::Sand, false), GameSound::Gameplay_Step_Sand2);
  EXPECT_EQ(FootstepZone::SurfaceToGameSound(SurfaceType::Dock, true), GameSound::Gameplay_Step_Dock1);
  EXPECT_EQ(FootstepZone::SurfaceToGameSound(SurfaceType::Metal, false), GameSound::Gameplay_Step_Metal2);
  // A surface value outside the enum falls back to Metal here, unlike an unknown area mask, which
  // falls back to Grass.
  EXPECT_EQ(FootstepZone::SurfaceToGameSound(static_cast<SurfaceType>(42), true), GameSound::Gameplay_Step_Metal1);
  // Both sand bits and both stone bits sound alike.
  EXPECT_EQ(FootstepZone::SurfaceToGameSound(FootstepZone::NavMaskToSurfaceType(32), true),
            FootstepZone::SurfaceToGameSound(FootstepZone::NavMaskToSurfaceType(2048), true));
  EXPECT_EQ(FootstepZone::SurfaceToGameSound(FootstepZone::NavMaskToSurfaceType(256), false),
            FootstepZone::SurfaceToGameSound(FootstepZone::NavMaskToSurfaceType(16384), false));
}

class LevelProps : public CombatantWorld {
 protected:
  // A door at the origin: leaves closed at x = +-0.5, each travelling 1 in 0.5 s.
  SlidingDoor* Door() {
    // The leaves are children of the door and are placed in local space, so the checks on them do
    // not depend on where the door stands.
    GameObject* d = GameObject::Create("Door");
    GameObject* r = GameObject::Create("Right");
    GameObject* l = GameObject::Create("Left");
    r->transform().SetParent(&d->transform());
    l->transform().SetParent(&d->transform());
    r->transform().SetLocalPosition(Vector3(0.5f, 0, 0));
    l->transform().SetLocalPosition(Vector3(-0.5f, 0, 0));
    auto* door = d->AddComponent<SlidingDoor>();
    door->triggerMask = LayerMask{LayerMask::GetMask({"Players"})};
    // With a radius of 2, a player at x = 1 is in reach and one at x = 10 is not; the door tests
    // use these two places.
    door->triggerRadius = 2;
    door->rightDoor = r;
    door->leftDoor = l;
    // The right leaf moves by -1 and the left by +1, so when open they have swapped places: 0.5 -
    // 1 = -0.5 and -0.5 + 1 = 0.5. Over 0.5 s that is 2 units per second, the speed the reversal
    // test counts on.
    door->moveAmount = 1;
    door->moveTime = 0.5f;
    return door;
  }
  static float X(const Ref<GameObject>& g) { return g->transform().localPosition().x; }

  static RoofTrigger* Roof(const std::string& name, const Vector3& centre, GameObject* panel) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(centre);
    auto* box = g->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // The box reaches 2 units to each side of the centre, so a roof at the origin covers x from -2
    // to 2. The roof tests choose their avatar positions from this.
    box->size = Vector3(4, 4, 4);
    auto* t = g->AddComponent<RoofTrigger>();
    t->roofPanels.emplace_back(panel);
    return t;
  }
};

TEST_F(LevelProps, DoorOpensWhileSomebodyIsNearAndStopsAtItsEnds) {
  SlidingDoor* door = Door();
  NetworkedPlayer* p = Combatant("P", Vector3(10, 0, 0));
  // A few frames with the player out of reach show that the door does not start by itself.
  world.Step(5);
  EXPECT_FALSE(door->isMoving);
  EXPECT_FLOAT_EQ(X(door->leftDoor), -0.5f);
  p->transform().SetPosition(Vector3(1, 0, 0));
  // One second is twice the travel time, so a leaf that was not stopped at its end would be well
  // past 0.5 by now.
  world.StepSeconds(1);
  EXPECT_TRUE(door->isTriggered);
  EXPECT_FALSE(door->isMoving);
  EXPECT_FLOAT_EQ(X(door->rightDoor), -0.5f);
  EXPECT_FLOAT_EQ(X(door->leftDoor), 0.5f);
  p->transform().SetPosition(Vector3(10, 0, 0));
  world.StepSeconds(1);
  EXPECT_FALSE(door->isMoving);
  EXPECT_FLOAT_EQ(X(door->rightDoor), 0.5f);
  EXPECT_FLOAT_EQ(X(door->leftDoor), -0.5f);
}

TEST_F(LevelProps, DoorReversesMidTravelFromWhereItIs) {
  SlidingDoor* door = Door();
  NetworkedPlayer* p = Combatant("P", Vector3(1, 0, 0));
  world.Step(9);  // part of the way open
  const float opened = X(door->leftDoor);
  // These two guards prove the door was caught between its ends; from either end the rest of the
  // test would not show a reversal.
  ASSERT_GT(opened, -0.5f);
  ASSERT_LT(opened, 0.5f);
  p->transform().SetPosition(Vector3(10, 0, 0));
  // Three frames back must use up less than the nine frames forward gained, or the door would
  // already be shut and isMoving false.
  world.Step(3);
  EXPECT_TRUE(door->isMoving);
  // Back at the same speed: 2 units per second.
  EXPECT_NEAR(X(door->leftDoor), opened - 2.0f * 3 * static_cast<float>(world.frameSeconds()), 1e-4);
  EXPECT_LT(X(door->leftDoor), opened);
  world.StepSeconds(1);
  EXPECT_FALSE(door->isMoving);
  EXPECT_FLOAT_EQ(X(door->leftDoor), -0.5f);
  EXPECT_FLOAT_EQ(X(door->rightDoor), 0.5f);
}

TEST_F(LevelProps, ZeroTravelTimeOpensAtOnce) {
  SlidingDoor* door = Door();
  // Dividing the distance by this time to get a speed would divide by zero, so the case needs its
  // own path: the leaves must be at their ends, and the door at rest, within three frames.
  door->moveTime = 0;
  Combatant("P", Vector3(1, 0, 0));
  world.Step(3);
  EXPECT_FLOAT_EQ(X(door->leftDoor), 0.5f);
  EXPECT_FALSE(door->isMoving);
}

TEST_F(LevelProps, OverlappingRoofTriggersKeepTheirOwnCounts) {
  GameObject* panelA = GameObject::Create("PanelA");
  GameObject* panelB = GameObject::Create("PanelB");
  RoofTrigger* a = Roof("A", Vector3(0, 0, 0), panelA);
  RoofTrigger* b = Roof("B", Vector3(3, 0, 0), panelB);  // overlaps A between x = 1 and 2
  NetworkedPlayer* me = Combatant("Me", Vector3(-10, 0, 0));
  // The triggers react to the local avatar only, so this must be set before the avatar enters a
  // box.
  NetworkedPlayer::myPlayer = me;
  world.Step(2);
  me->transform().SetPosition(Vector3(1.5f, -0.9f, 0));  // in both
  world.Step(2);
  EXPECT_EQ(a->contacts, 1);
  EXPECT_EQ(b->contacts, 1);
  EXPECT_FALSE(panelA->activeSelf());
  EXPECT_FALSE(panelB->activeSelf());
  me->transform().SetPosition(Vector3(4, -0.9f, 0));  // left A, still in B
  world.Step(2);
  // B still holds the avatar, yet A drops to zero and shows its panel again. A count shared
  // between triggers would keep panel A hidden.
  EXPECT_EQ(a->contacts, 0);
  EXPECT_TRUE(panelA->activeSelf());
  EXPECT_FALSE(panelB->activeSelf());
  me->transform().SetPosition(Vector3(20, 0, 0));
  world.Step(2);
  EXPECT_TRUE(panelB->activeSelf());
  EXPECT_EQ(b->contacts, 0);
}

TEST_F(LevelProps, RoofTriggerFollowsItsBoxesAsTheyComeAndGo) {
  GameObject* panel = GameObject::Create("Panel");
  RoofTrigger* roof = Roof("R", Vector3(0, 0, 0), panel);
  NetworkedPlayer* me = Combatant("Me", Vector3(6, -0.9f, 0));  // outside the first box
  NetworkedPlayer::myPlayer = me;
  world.Step(2);
  EXPECT_TRUE(panel->activeSelf());
  // The first box ends at x = 2 and the avatar stands at 6; the new one, 16 wide, reaches from -8
  // to 8. The trigger must therefore notice boxes added after it has started running.
  auto* wide = roof->gameObject().AddComponent<BoxCollider>();  // a box added later reaches the player
  wide->isTrigger = true;
  wide->size = Vector3(16, 4, 4);
  world.Step(2);
  EXPECT_EQ(roof->contacts, 1);
  EXPECT_FALSE(panel->activeSelf());
  Object::Destroy(wide);  // gone for the trigger within the frame, before it is freed
  world.Step(1);
  // If the contact of a destroyed box were not dropped, the count would stay at 1 and the roof
  // would remain hidden for good.
  EXPECT_EQ(roof->contacts, 0);
  EXPECT_TRUE(panel->activeSelf());
}

// Each change moves the trigger's box over the avatar standing outside it; the trigger must see
// it in the very next frame.
TEST_F(LevelProps, RoofTriggerBoxFollowsEveryChangeOfItsPlacement) {
  struct Case {
    const char* name;
    using Edit = void (*)(Transform& parent, Transform& roof, BoxCollider& box);
    // Plain function pointers are enough because the lambdas capture nothing; setup runs before
    // the check that the avatar is outside, change after it.
    Edit setup, change;
  };
  const auto none = [](Transform&, Transform&, BoxCollider&) {};
  // The avatar stands at x = 6 and the box starts as -2 to 2. A shift by 5 makes it 3 to 7, and a
  // scale of 4 or a width of 16 makes it -8 to 8, so each change covers the avatar. In the turning
  // case the roof sits at z = 5 and a yaw of 90 degrees swings it round to x = 5.
  const Case cases[] = {
      {"the roof moved", none, [](Transform&, Transform& r, BoxCollider&) { r.SetPosition(Vector3(5, 0, 0)); }},
      {"its parent moved", none, [](Transform& p, Transform&, BoxCollider&) { p.SetPosition(Vector3(5, 0, 0)); }},
      {"its parent turned", [](Transform&, Transform& r, BoxCollider&) { r.SetLocalPosition(Vector3(0, 0, 5)); },
       [](Transform& p, Transform&, BoxCollider&) { p.SetRotation(Quaternion::Euler(0, 90, 0)); }},
      {"its parent scaled", none, [](Transform& p, Transform&, BoxCollider&) { p.SetLocalScale(Vector3(4, 1, 1)); }},
      {"the roof scaled", none, [](Transform&, Transform& r, BoxCollider&) { r.SetLocalScale(Vector3(4, 1, 1)); }},
      {"the box's centre edited", none, [](Transform&, Transform&, BoxCollider& b) { b.center = Vector3(5, 0, 0); }},
      {"the box's size edited", none, [](Transform&, Transform&, BoxCollider& b) { b.size = Vector3(16, 4, 4); }},
      {"put below another object", none,
       [](Transform&, Transform& r, BoxCollider&) {
         GameObject* other = GameObject::Create("Other");
         other->transform().SetPosition(Vector3(5, 0, 0));
         // Passing false keeps the local pose, so the roof takes on the new parent's offset of 5.
         // Keeping the world pose would leave the box where it was and the case would test
         // nothing.
         r.SetParent(&other->transform(), false);
       }},
  };
  NetworkedPlayer* me = Combatant("Me", Vector3(6, -0.9f, 0));
  NetworkedPlayer::myPlayer = me;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* panel = GameObject::Create("Panel");
    RoofTrigger* roof = Roof("R", Vector3(0, 0, 0), panel);
    roof->transform().SetParent(&parent->transform(), false);
    BoxCollider& box = *roof->GetComponent<BoxCollider>();
    c.setup(parent->transform(), roof->transform(), box);
    world.Step(2);
    // The avatar has to be outside first; otherwise a contact after the change would prove
    // nothing.
    ASSERT_EQ(roof->contacts, 0);
    c.change(parent->transform(), roof->transform(), box);
    world.Step(1);
    EXPECT_EQ(roof->contacts, 1);
    EXPECT_FALSE(panel->activeSelf());
    // In the last case the roof hangs below Other, so destroying its root does not reach the old
    // parent, which needs its own call. In the other cases both calls name the same object.
    Object::Destroy(&roof->transform().root().gameObject());
    Object::Destroy(parent);
    Object::Destroy(panel);
    // This frame carries out the destruction, so the next case does not meet the roof of the
    // previous one.
    world.Step(1);
  }
}

TEST_F(LevelProps, BotsNeverHideARoof) {
  GameObject* panel = GameObject::Create("Panel");
  RoofTrigger* roof = Roof("R", Vector3(0, 0, 0), panel);
  NetworkedPlayer::myPlayer = Combatant("Me", Vector3(-30, 0, 0));
  NetworkedPlayer* bot = Combatant("Bot", Vector3(-10, 0, 0), true);
  world.Step(2);
  bot->transform().SetPosition(Vector3(0, -0.9f, 0));
  world.Step(2);
  // The bot stands in the box and is still not counted: it is filtered out before the count, not
  // just when the panel is switched.
  EXPECT_EQ(roof->contacts, 0);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(LevelProps, RoofSelectSwitchesOffTheRoofColliders) {
  GameObject* roof = GameObject::Create("Roof");
  auto* box = roof->AddComponent<BoxCollider>();
  roof->AddComponent<RoofSelect>();
  world.Step();
  EXPECT_FALSE(box->enabled());
}

TEST_F(LevelProps, RegisterRoofPanelsFindsEachOverlappingRoofOnce) {
  auto roofPiece = [](const std::string& name, const Vector3& at) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(LayerMask::NameToLayer("Roof"));
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>();
    return g;
  };
  roofPiece("In", Vector3(0, 2, 0));
  roofPiece("Far", Vector3(20, 2, 0));
  GameObject* t = GameObject::Create("Trigger");
  auto* b1 = t->AddComponent<BoxCollider>();
  b1->isTrigger = true;
  b1->size = Vector3(4, 6, 4);
  // The piece at y = 2 lies in both trigger boxes and is therefore found twice, but must be listed
  // once. The piece at x = 20 lies in neither.
  auto* b2 = t->AddComponent<BoxCollider>();
  b2->isTrigger = true;
  b2->size = Vector3(3, 6, 3);
  auto* roof = t->AddComponent<RoofTrigger>();
  world.Step();
  roof->RegisterRoofPanels();
  ASSERT_EQ(roof->roofPanels.size(), 1u);
  EXPECT_EQ(roof->roofPanels[0]->name, "In");
}

TEST_F(LevelProps, FacingShapeShowsOnlyFromBehindAndNear) {
  GameObject* port = GameObject::Create("Port");
  GameObject* shape = GameObject::Create("Shape");
  // A height other than 1 shows that the shape grows back to its own scale: one restored to a
  // plain unit scale would fail the check for y above 1.
  shape->transform().SetLocalScale(Vector3(1, 2, 1));
  auto* vis = port->AddComponent<VisPort>();
  vis->visShape = shape;
  NetworkedPlayer* me = Combatant("Me", Vector3(0, 0, -5));  // behind: the shape looks along +z
  NetworkedPlayer::myPlayer = me;
  world.StepSeconds(2);
  // The test never assigns the observer; the port has to pick up the local avatar by itself while
  // the world runs.
  EXPECT_EQ(vis->observer.get(), &me->gameObject());
  EXPECT_FALSE(vis->hidden);
  EXPECT_GT(shape->transform().localScale().y, 1.0f);
  me->transform().SetPosition(Vector3(0, 0, 5));  // in front: the forward points at the observer
  world.StepSeconds(2);
  EXPECT_TRUE(vis->hidden);
  // Turning away shrinks the shape over time, so only near zero is asked for here. Being too far
  // sets the scale to exactly zero, as the last check demands.
  EXPECT_LT(shape->transform().localScale().magnitude(), 0.01f);
  // This is behind the shape again, so only the distance can be what hides it.
  me->transform().SetPosition(Vector3(0, 0, -13));  // farther than 12
  world.StepSeconds(1);
  EXPECT_TRUE(vis->offScreen);
  EXPECT_EQ(shape->transform().localScale(), Vector3());
}

TEST_F(LevelProps, SwitchThemeKeepsOneVariant) {
  GameObject* g = GameObject::Create("Obstacle");
  auto* theme = g->AddComponent<ThemeObstacle>();
  GameObject* desert = GameObject::Create("Desert");
  GameObject* jungle = GameObject::Create("Jungle");
  theme->themeObjects = {{desert, ThemeObstacle::ThemeType::DESERT}, {jungle, ThemeObstacle::ThemeType::JUNGLE}};
  theme->SwitchTheme(ThemeObstacle::ThemeType::JUNGLE);
  EXPECT_FALSE(desert->activeSelf());
  EXPECT_TRUE(jungle->activeSelf());
  // No variant is listed for this theme, so the switch leaves none active instead of keeping the
  // previous one.
  theme->SwitchTheme(ThemeObstacle::ThemeType::AIRPORT);
  EXPECT_FALSE(jungle->activeSelf());
}

TEST_F(LevelProps, GroupCollectsTouchingPiecesOfTheSameRotation) {
  auto piece = [](const std::string& name, const Vector3& at, float yaw) {
    GameObject* g = GameObject::Create(name);
    g->SetLayer(LayerMask::NameToLayer("Obstacles"));
    g->transform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
    g->AddComponent<BoxCollider>();
    return g;
  };
  GameObject* self = piece("Self", Vector3(0, 0, 0), 0);
  auto* group = self->AddComponent<GroupableObstacle>();
  piece("Touching", Vector3(1.04f, 0, 0), 0);
  // It is as far from Self as the touching piece, so only its rotation can exclude it.
  piece("Turned", Vector3(-1.04f, 0, 0), 45);
  piece("Apart", Vector3(5, 0, 0), 0);
  world.Step();
  group->Group();
  std::vector<std::string> names;
  for (auto& c : group->groupedColliders) names.push_back(c->gameObject().name);
  EXPECT_EQ(names, (std::vector<std::string>{"Self", "Touching"}));
  // A corner piece ignores rotation, so Turned now joins while Apart stays out. The result is 3
  // and not 2 + 3 = 5, so a second call does not pile up on the first.
  group->isCornerPiece = true;
  group->Group();
  EXPECT_EQ(group->groupedColliders.size(), 3u);
  group->Clear();
  EXPECT_TRUE(group->groupedColliders.empty());
}

TEST_F(LevelProps, TestCircleIsAClosedUnitCircle) {
  GameObject* g = GameObject::Create("Circle");
  auto* lr = g->AddComponent<LineRenderer>();
  g->AddComponent<LineRendererTest>()->lineRenderer = lr;
  world.Step();
  // 37 points make 36 steps of 10 degrees, the last point repeating the first to close the line.
  ASSERT_EQ(lr->positionCount(), 37);
  EXPECT_NEAR((lr->GetPosition(0) - Vector3(-1, 0, 0)).magnitude(), 0, 1e-5);
  EXPECT_NEAR((lr->GetPosition(36) - lr->GetPosition(0)).magnitude(), 0, 1e-4);
  for (int i = 0; i < 37; ++i) EXPECT_NEAR(lr->GetPosition(i).magnitude(), 1, 1e-5);
}

}  // namespace

namespace {

using ArenaProps = avatartest::AvatarWorld;

TEST_F(ArenaProps, EveryBuildingOpensItsDoorAndHidesItsRoofOverTheLocalAvatar) {
  NetworkedPlayer* me = LoadArena();
  ASSERT_NE(me, nullptr);
  GameObject* buildings = GameObject::Find("Buildings");
  ASSERT_NE(buildings, nullptr);
  ASSERT_GT(buildings->transform().childCount(), 0);
  world.Step();
  for (Transform* b : buildings->transform().children()) {
    auto* door = b->Find("Door") ? b->Find("Door")->gameObject().GetComponent<SlidingDoor>() : nullptr;
    auto* roof = b->Find("RoofTrigger") ? b->Find("RoofTrigger")->gameObject().GetComponent<RoofTrigger>() : nullptr;
    ASSERT_NE(door, nullptr) << b->gameObject().name;
    ASSERT_NE(roof, nullptr) << b->gameObject().name;
    // This must stop the test on failure, because the next line indexes the first panel.
    ASSERT_EQ(roof->roofPanels.size(), 1u);
    EXPECT_FALSE(roof->roofPanels[0]->GetComponent<BoxCollider>()->enabled()) << "RoofSelect";
  }
  // The first building: the avatar walks up to its door, then stands under its roof.
  Transform* first = buildings->transform().GetChild(0);
  auto* door = first->Find("Door")->gameObject().GetComponent<SlidingDoor>();
  // The closed position is kept in world space, and later checks measure only the distance from
  // it, so they hold whichever way the building faces.
  const Vector3 leafAt = door->leftDoor->transform().position();
  me->DoSpawn();
  me->SetEnabled(false);  // held where it is put
  me->transform().SetPosition(door->transform().position());
  world.StepSeconds(1);
  EXPECT_TRUE(door->isTriggered);
  // The arena's door has its own travel of 1.4, not the 1 used by the fixture.
  EXPECT_NEAR(Vector3::Distance(door->leftDoor->transform().position(), leafAt), 1.4f, 1e-3);
  auto* roof = first->Find("RoofTrigger")->gameObject().GetComponent<RoofTrigger>();
  me->transform().SetPosition(roof->transform().position() - Vector3(0, 1.5f, 0));
  world.Step(3);
  EXPECT_FALSE(roof->roofPanels[0]->activeSelf());
  // The direction runs from the roof trigger to the door, so the avatar lands 8 units beyond the
  // door on the side away from the roof, out of reach of both.
  me->transform().SetPosition(door->transform().position() +
                              (door->transform().position() - roof->transform().position()).normalized() * 8);
  world.StepSeconds(1);
  EXPECT_TRUE(roof->roofPanels[0]->activeSelf());
  EXPECT_FALSE(door->isTriggered);
  EXPECT_NEAR(Vector3::Distance(door->leftDoor->transform().position(), leafAt), 0, 1e-3);
}

}  // namespace
