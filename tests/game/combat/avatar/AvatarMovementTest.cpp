// The local avatar walking the arena's navigation mesh: edges, leaving the mesh, both frame-time
// paths, the floor surface, the Z key and picking up; the gait table and the animation states.
#include <cmath>

#include "AvatarFixture.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/input/Touch.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Layers.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Camera.h"
#include "game/combat/avatar/FollowPlayer.h"
#include "game/combat/avatar/PersistentAudioListener.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"

namespace avatartest {
namespace {

using game::AnimationState;

// A held stick, dragged to the right on the screen: the avatar walks along +x.
const Vector3 kStickFrom(300, 300, 0), kStickTo(400, 300, 0);

// Fixture whose helpers spawn the local avatar and set it on the mesh at a chosen point. The tests
// lean on a walking speed of 3 units a second, so a distance walked is 3 times the seconds
// stepped.
class Walk : public AvatarWorld {
 public:
  explicit Walk(double frameSeconds = 1.0 / 60.0) : AvatarWorld(frameSeconds) {}
  // The arena, the avatar spawned and put on the mesh at `at`.
  NetworkedPlayer* SpawnAt(Vector3 at) {
    NetworkedPlayer* p = LoadArena();
    // A failed load comes back as null, which is why the tests assert on the pointer before they
    // use it.
    if (!p) return nullptr;
    game::MatchManager::Instance()->matchStarted = true;
    p->DoSpawn();
    NavMeshHit hit;
    // Snaps the wanted point to the nearest walkable one within 5 units, so the avatar starts on
    // the mesh surface and not at the raw height given.
    EXPECT_TRUE(NavMesh::SamplePosition(at, hit, 5, NavMesh::AllAreas));
    Place(p, hit.position);
    return p;
  }
  static void Place(NetworkedPlayer* p, Vector3 at) {
    p->transform().SetPosition(at);
    // lastPos moves with the position, so the placement leaves no gap between the two that could
    // pass for a step the avatar walked.
    p->lastPos = at;
  }
  // The mesh's east edge at the given z: the walkable point nearest a point far beyond it.
  static Vector3 EastEdge(float z) {
    NavMeshHit hit;
    // The search radius is unlimited because x = 230 may lie far outside the mesh. The answer is
    // the nearest point in any direction, so its z can differ from the one passed in.
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(230, 0, z), hit, Mathf::Infinity, NavMesh::AllAreas));
    return hit.position;
  }
};

// The same world at ten frames a second. One frame then covers 0.3 units at walking speed instead
// of 0.05, and movement goes through the mesh ray that the fast frames skip.
class SlowFrames : public Walk {
 protected:
  SlowFrames() : Walk(0.1) {}
};

TEST_F(Walk, StickDirectionAloneSetsTheWalk) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  const Vector3 start = p->transform().position();
  HoldMoveStick(kStickFrom, kStickTo);
  world.StepSeconds(1);
  Vector3 d = p->transform().position() - start;
  // The tolerance of 0.1 is two frames of walking, 3 / 60 = 0.05 each, so a start delayed by a
  // frame still passes.
  EXPECT_NEAR(d.x, 3.0f, 0.1f);
  EXPECT_NEAR(d.z, 0, 1e-3);
  // A stick pushed four times as far walks no faster.
  HoldMoveStick(kStickFrom, kStickFrom + (kStickTo - kStickFrom) * 4);
  Vector3 before = p->transform().position();
  world.StepSeconds(1);
  EXPECT_NEAR((p->transform().position() - before).x, 3.0f, 0.1f);
  // Firing walks at 1.5, with the shooting face on.
  p->ShortDown();
  EXPECT_TRUE(p->IsFiring());
  game::Head* head = p->GetBody()->head.get();
  ASSERT_TRUE(head && head->headModel_shooting && head->headModel_normal);
  EXPECT_TRUE(head->headModel_shooting->activeSelf());
  EXPECT_FALSE(head->headModel_normal->activeSelf());
  before = p->transform().position();
  world.StepSeconds(1);
  EXPECT_NEAR((p->transform().position() - before).x, 1.5f, 0.1f);
  p->ShortUp();
  EXPECT_FALSE(p->IsFiring());
  EXPECT_TRUE(head->headModel_normal->activeSelf());
  EXPECT_EQ(p->AttackOffset(), Vector3());
  ReleaseMoveStick();
  before = p->transform().position();
  world.StepSeconds(0.5);
  // An exact comparison: once the stick is let go the avatar must not slide, not even in the first
  // frame after the release.
  EXPECT_EQ(p->transform().position(), before);
  EXPECT_FALSE(p->isDead);
}

// Run by both fixtures, so the two frame-time paths must meet the same limits. The walk starts at
// x = 196 and 3 seconds would carry it 9 units to 205, so the edge has to cut it short. A failed
// ASSERT returns from this helper only, so the callers do nothing after it.
void ExpectEdgeStop(Walk& t, engine::testing::TestWorld& world) {
  NetworkedPlayer* p = t.SpawnAt(Vector3(196, 0, -130));
  ASSERT_NE(p, nullptr);
  const Vector3 edge = Walk::EastEdge(-130);
  Walk::HoldMoveStick(kStickFrom, kStickTo);
  world.StepSeconds(3);
  Vector3 at = p->transform().position();
  EXPECT_FALSE(p->isDead);
  EXPECT_NEAR(at.x, edge.x, 0.05f);
  // Tighter than the line before: the avatar may stop up to 0.05 short of the edge but may pass it
  // by no more than a rounding error.
  EXPECT_LE(at.x, edge.x + 1e-3f);
  // The velocity is the planned step's, also when the edge cut it short.
  EXPECT_NEAR(p->moveVelocity.x, 3.0f, 1e-3f);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition(at, hit, 0.1f, NavMesh::AllAreas));
}

TEST_F(Walk, EdgeStopsTheAvatarOnFastFrames) { ExpectEdgeStop(*this, world); }
TEST_F(SlowFrames, EdgeStopsTheAvatarOnSlowFrames) { ExpectEdgeStop(*this, world); }

TEST_F(Walk, OnlyFastFramesInTheOpenSkipTheMeshRay) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  HoldMoveStick(kStickFrom, kStickTo);
  p->navMeshHit1 = NavMeshHit{};
  // A marker that no mesh query here would return. If it is still in place after the walk, nothing
  // wrote to navMeshHit1 and no ray was cast.
  p->navMeshHit1.position = Vector3(-1, -1, -1);
  world.StepSeconds(0.5);
  EXPECT_EQ(p->navMeshHit1.position, Vector3(-1, -1, -1));
}

TEST_F(SlowFrames, SlowFramesCastTheMeshRay) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  HoldMoveStick(kStickFrom, kStickTo);
  p->navMeshHit1 = NavMeshHit{};
  p->navMeshHit1.position = Vector3(-1, -1, -1);
  // One step is enough, since a 0.1 s frame casts the ray each time it plans a move.
  world.Step();
  EXPECT_NE(p->navMeshHit1.position, Vector3(-1, -1, -1));
  // No hit means the ray ran its full length without meeting an edge. Its position is then the end
  // of the planned step, and the next check expects the avatar to stand there.
  EXPECT_FALSE(p->navMeshHit1.hit);
  EXPECT_NEAR(p->transform().position().x, p->navMeshHit1.position.x, 1e-4f);
}

TEST_F(Walk, MoreThanThreeUnitsOffTheMeshIsDeath) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  const Vector3 edge = EastEdge(-130);
  // Both placements are measured from the edge, so the second is 3.01 units off and not 6.01.
  // Together they fix the limit as strictly more than 3.
  Place(p, edge + Vector3(3, 0, 0));
  world.Step();
  EXPECT_FALSE(p->isDead) << "exactly 3 units off";
  Place(p, edge + Vector3(3.01f, 0, 0));
  world.Step();
  EXPECT_TRUE(p->isDead);
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(Walk, StandingStillWhenTheMeshGoesIsDeath) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  // Shows the avatar alive on the mesh first, so the death below can only come from clearing it.
  // No stick is held, which proves the mesh is also checked on frames without movement.
  for (int i = 0; i < 3; ++i) world.Step();
  ASSERT_FALSE(p->isDead);
  NavMesh::Clear();
  world.Step();
  EXPECT_TRUE(p->isDead);
}

TEST_F(Walk, CrossingIntoAnotherFloorChangesTheFootsteps) {
  // The plaza is stone; the field east of it, past x = 60, is grass.
  NetworkedPlayer* p = SpawnAt(Vector3(58, 0, 20));
  ASSERT_NE(p, nullptr);
  game::Body* body = p->GetBody();
  ASSERT_NE(body, nullptr);
  world.Step();
  // lastArea holds an area mask, not an index: area 8 is stored as 256, and area 4 below as 16.
  // Standing still for one step is enough to set it and the surface.
  EXPECT_EQ(p->lastArea, 1 << 8);
  EXPECT_EQ(body->surfaceType, game::SurfaceType::Stone);
  HoldMoveStick(kStickFrom, kStickTo);
  // 1.5 seconds at 3 units a second take the avatar from 58 to about 62.5, well past the border at
  // 60.
  world.StepSeconds(1.5);
  EXPECT_GT(p->transform().position().x, 61);
  EXPECT_EQ(p->lastArea, 1 << 4);
  EXPECT_EQ(body->surfaceType, game::SurfaceType::Grass);
}

TEST_F(Walk, ZKeySkipsOneMovementStep) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  HoldMoveStick(kStickFrom, kStickTo);
  world.Step();
  Vector3 before = p->transform().position();
  Input::SimulateKeyDown(KeyCode::Z);
  world.Step();
  EXPECT_EQ(p->transform().position(), before);
  // Z is still down here, yet the avatar walks again: the skip belongs to the press and not to the
  // key being held.
  world.Step();
  EXPECT_GT(p->transform().position().x, before.x);
  Input::SimulateKeyUp(KeyCode::Z);
}

TEST_F(Walk, PickingUpHoldsTheAvatarUntilTheBodyReleasesIt) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  world.StepSeconds(0.2);
  HoldMoveStick(kStickFrom, kStickTo);
  p->PickupOtherAnim();
  ASSERT_NE(p->animator.get(), nullptr);
  EXPECT_TRUE(p->animator->GetBool("PickingUp"));
  Vector3 before = p->transform().position();
  world.StepSeconds(0.5);
  EXPECT_EQ(p->transform().position(), before);
  // The pick-up clip's end event frees it again.
  world.StepSeconds(1.0);
  // The stick stayed held throughout, so walking resumes without new input. Gaining more than 1
  // unit takes over a third of a second, so the release must come well before these 1.5 seconds
  // are up.
  EXPECT_GT(p->transform().position().x, before.x + 1);
}

TEST_F(Walk, TouchesOnTheArenaHudDrawTheMoveStick) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  game::InputManager* im = game::InputManager::Instance();
  ASSERT_NE(im, nullptr);
  GameObject* origin = im->leftOrigin.get();
  GameObject* thumb = im->leftThumb.get();
  ASSERT_TRUE(origin && thumb);
  EXPECT_FALSE(origin->activeSelf());
  const Vector3 start = p->transform().position();
  Input::SimulateTouch(1, TouchPhase::Began, Vector2(200, 300));
  world.Step();
  // The finger's own id is stored, which is why the test uses 1: an index left at 0 would not
  // pass.
  EXPECT_EQ(im->moveIndex, 1);
  EXPECT_TRUE(origin->activeSelf());
  EXPECT_NEAR(Vector3::Distance(origin->transform().position(), Vector3(200, 300, 0)), 0, 0.5f);
  for (int i = 1; i <= 10; ++i) {
    Input::SimulateTouch(1, TouchPhase::Moved, Vector2(200 + 30.0f * i, 300));
    world.Step();
  }
  // The finger ended 300 pixels from the origin, at x = 500, but the thumb stays within 50 of it,
  // at 200 + 50 = 250.
  EXPECT_NEAR(Vector3::Distance(thumb->transform().position(), Vector3(250, 300, 0)), 0, 0.5f);
  // The finger sends no more moves here; a stick held still must keep the avatar walking.
  world.StepSeconds(0.5);
  EXPECT_GT(p->transform().position().x, start.x + 1) << "the held stick walks the avatar";
  Input::SimulateTouch(1, TouchPhase::Ended, Vector2(500, 300));
  world.Step();
  EXPECT_FALSE(origin->activeSelf());
  EXPECT_FALSE(thumb->activeSelf());
}

TEST_F(Walk, GunRisesBeforeAnObstacleWithinReach) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  world.Step();
  ASSERT_TRUE(p->rightArmTransform);
  ASSERT_NE(p->BodyPivot(), nullptr);
  EXPECT_FALSE(p->aimingUp);
  // A thin wall across the facing, its near face 1.5 and then 1.6 units from the arm.
  GameObject* wall = GameObject::Create("Wall");
  wall->SetLayer(LayerMask::NameToLayer("Obstacles"));
  auto* box = wall->AddComponent<BoxCollider>();
  box->size = Vector3(4, 4, 0.2f);
  // The middle case lowers the gun and the last raises it again, so the flag has to follow the
  // wall both ways and not stick.
  for (auto [gap, up] : {std::pair{1.5f, true}, std::pair{1.6f, false}, std::pair{1.45f, true}}) {
    SCOPED_TRACE(gap);
    // Arm and facing are read afresh each round, because the pose may have changed with the gun
    // since the last one.
    Vector3 arm = p->rightArmTransform->position();
    Vector3 ahead = p->BodyPivot()->forward();
    // The position is the wall's centre, so half its 0.2 thickness is added to put the near face
    // exactly at the gap.
    wall->transform().SetPosition(arm + ahead * (gap + 0.1f));
    wall->transform().SetRotation(Quaternion::LookRotation(ahead));
    world.Step();
    EXPECT_EQ(p->aimingUp, up);
  }
}

TEST_F(Walk, DragOnTheLookAreaTurnsTheBodyOnly) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  world.Step();
  ASSERT_NE(p->BodyPivot(), nullptr);
  const Quaternion avatarTurn = p->transform().rotation();
  EventSystem::PointerDown(0, Vector2(900, 300));
  for (int i = 1; i <= 10; ++i) {
    EventSystem::PointerMove(0, Vector2(900.0f + 20 * i, 300));
    world.Step();
  }
  EventSystem::PointerUp(0, Vector2(1100, 300));
  world.Step();
  float yaw = game::Joystick::Qu().eulerAngles().y;
  // Makes sure the drag turned something; otherwise the comparison below could pass with both
  // angles at zero.
  EXPECT_GT(yaw, 1.0f);
  EXPECT_NEAR(p->BodyPivot()->eulerAngles().y, yaw, 0.01f);
  EXPECT_NEAR(p->BodyPivot()->eulerAngles().z, 0, 0.01f);
  EXPECT_EQ(p->transform().rotation(), avatarTurn) << "only the body pivot turns";
}

TEST_F(Walk, CameraTargetTrailsTheAnchorAndPlacesTheListener) {
  NetworkedPlayer* p = SpawnAt(Vector3(100, 0, -130));
  ASSERT_NE(p, nullptr);
  auto* follow = game::FollowPlayer::Instance();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->player.get(), p);
  HoldMoveStick(kStickFrom, kStickTo);
  world.StepSeconds(0.5);
  Transform* anchor = p->transform().GetChild(game::FollowPlayer::anchorChildIndex);
  ASSERT_NE(anchor, nullptr);
  // The anchor is found by child index, so reordering the avatar's children would silently pick
  // another transform; the name check catches that.
  EXPECT_EQ(anchor->name(), "CameraAnchor");
  // Two units back along its 45-degree view and one up: from the anchor, back 2 cos 45 and up
  // 1 + 2 sin 45.
  Vector3 d = follow->transform().position() - anchor->position();
  EXPECT_NEAR(d.x, 0, 1e-3f);
  EXPECT_NEAR(d.z, -2 * 0.70710678f, 1e-3f);
  EXPECT_NEAR(d.y, 1 + 2 * 0.70710678f, 1e-3f);
  EXPECT_NEAR(Vector3::Angle(follow->transform().forward(), Vector3(0, -1, 1)), 0, 0.01f);
  // The listener sits 2 units short of where the screen's centre meets the ground, counted from
  // the ray's start on the near plane.
  ASSERT_TRUE(game::PersistentAudioListener::pal);
  follow->SetUpAudioListener();
  Camera* cam = Camera::main();
  Vector3 listener = game::PersistentAudioListener::pal->transform().position();
  // Stretches the view direction until it reaches y = 0. From a height of 10 with forward.y at
  // -0.5 the factor is 20.
  Vector3 toGround = cam->transform().forward() * (-cam->transform().position().y / cam->transform().forward().y);
  EXPECT_NEAR(Vector3::Distance(cam->transform().position() + toGround, listener), 2 + cam->nearClipPlane, 1e-2f);
}

struct GaitCase {
  float angle;  // degrees from the facing, positive to the right
  bool firing;
  AnimationState state;
  float legsAngle;  // the legs' direction, degrees from the facing
};

TEST(Gait, SectorsAroundTheFacing) {
  const GaitCase cases[] = {
      {0, false, AnimationState::RUN, 0},
      {90, false, AnimationState::RUN, 90},
      {180, false, AnimationState::RUN, 180},
      {0, true, AnimationState::WALK_FORWARD_SHOOT, 0},
      {44.9f, true, AnimationState::WALK_FORWARD_SHOOT, 44.9f},
      {-44.9f, true, AnimationState::WALK_FORWARD_SHOOT, -44.9f},
      {45.1f, true, AnimationState::WALK_RIGHT_SHOOT, -44.9f},
      {90, true, AnimationState::WALK_RIGHT_SHOOT, 0},
      {134.9f, true, AnimationState::WALK_RIGHT_SHOOT, 44.9f},
      {135.1f, true, AnimationState::WALK_BACKWARD_SHOOT, -44.9f},
      {180, true, AnimationState::WALK_BACKWARD_SHOOT, 0},
      {-135.1f, true, AnimationState::WALK_BACKWARD_SHOOT, 44.9f},
      {-134.9f, true, AnimationState::WALK_LEFT_SHOOT, -44.9f},
      {-90, true, AnimationState::WALK_LEFT_SHOOT, 0},
      {-45.1f, true, AnimationState::WALK_LEFT_SHOOT, 44.9f},
  };
  const Vector3 facing(0, 0, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.angle << (c.firing ? " firing" : ""));
    Vector3 move = Quaternion::AngleAxis(c.angle, Vector3::up) * facing;
    auto g = NetworkedPlayer::GaitFor(move, facing, c.firing);
    EXPECT_EQ(g.state, c.state);
    Vector3 want = Quaternion::AngleAxis(c.legsAngle, Vector3::up) * facing;
    EXPECT_NEAR(Vector3::Distance(g.legs, want), 0, 1e-4f);
  }
  // A zero move has an angle of 0: straight on, never a NaN.
  auto z = NetworkedPlayer::GaitFor(Vector3(), facing, true);
  EXPECT_EQ(z.state, AnimationState::WALK_FORWARD_SHOOT);
  EXPECT_EQ(z.legs, Vector3());
  EXPECT_EQ(NetworkedPlayer::GaitFor(Vector3(), facing, false).state, AnimationState::RUN);
}

TEST_F(Walk, AnimationTransitionsFireOncePerChange) {
  // Not yet spawned, so no pose step changes the state behind the test's back.
  NetworkedPlayer* p = LoadArena();
  ASSERT_NE(p, nullptr);
  game::MatchManager::Instance()->matchStarted = true;
  world.StepSeconds(0.5);
  ASSERT_NE(p->GetBody(), nullptr);
  // Set by hand because this avatar never spawns.
  p->animator = p->GetBody()->anim;
  ASSERT_NE(p->animator.get(), nullptr);
  Animator& a = *p->animator;
  // Runs the action and returns just the triggers it added. The min keeps the range valid if the
  // history got shorter meanwhile; the result is then empty.
  auto fired = [&](auto&& action) {
    size_t before = a.triggerHistory().size();
    action();
    std::vector<std::string> out(a.triggerHistory().begin() +
                                     static_cast<long>(std::min(before, a.triggerHistory().size())),
                                 a.triggerHistory().end());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(p->animationState, AnimationState::IDLE);
  EXPECT_EQ(fired([&] { p->AnimTransition(AnimationState::IDLE, false); }), V{}) << "a repeat";
  EXPECT_EQ(fired([&] { p->AnimTransition(AnimationState::RUN, false); }), V{"run"});
  EXPECT_EQ(fired([&] { p->AnimTransition(AnimationState::IDLE_SHOOT, false); }), V{}) << "within 0.1 s";
  EXPECT_EQ(p->animationState, AnimationState::RUN) << "a dropped change is not recorded";
  // Resuming fires the current state's trigger again and ignores the 0.1 s limit that dropped the
  // change above.
  EXPECT_EQ(fired([&] { p->ResumeAnimations(); }), V{"run"}) << "forced within 0.1 s";
  world.StepSeconds(0.15);
  EXPECT_EQ(fired([&] { p->AnimTransition(AnimationState::HEALING, false); }), V{"Heal"});
  EXPECT_TRUE(a.GetBool("PickingUp"));
  world.StepSeconds(0.15);
  EXPECT_EQ(fired([&] { p->AnimTransition(AnimationState::PICKUPGUN, false); }), V{});
  EXPECT_EQ(p->animationState, AnimationState::PICKUPGUN);
  EXPECT_TRUE(a.GetBool("PickingUp")) << "no-trigger states leave the bool";
  // The current state has no trigger, so there is nothing to replay.
  EXPECT_EQ(fired([&] { p->ResumeAnimations(); }), V{});
  world.StepSeconds(0.15);
  EXPECT_EQ(fired([&] { p->AnimTransition(AnimationState::WALK_LEFT_SHOOT, false); }), V{"walkLeft"});
  EXPECT_FALSE(a.GetBool("PickingUp"));
  world.StepSeconds(0.15);
  EXPECT_EQ(fired([&] { p->AnimTransition(AnimationState::LANDING, true); }), V{});
  // No time passes after the change to LANDING, so only the force argument lets this one through.
  EXPECT_EQ(fired([&] { p->AnimTransition(AnimationState::THROW, true); }), V{"Throw"});
}

}  // namespace
}  // namespace avatartest
