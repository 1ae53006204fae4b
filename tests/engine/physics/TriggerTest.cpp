#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

// A static trigger volume and a kinematic mover that scripts push around by its transform.
class TriggerTest : public PhysicsTest {
 protected:
  TriggerTest() {
    zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->isTrigger = true;
    zoneLog = zone->gameObject().AddComponent<Recorder>();
    mover = Object("mover", {10, 0, 0});
    body = mover->AddComponent<Rigidbody>();
    body->isKinematic = true;
    moverCollider = mover->AddComponent<SphereCollider>();
    moverCollider->radius = 0.5f;
    moverLog = mover->AddComponent<Recorder>();
    Settle();
  }
  // Enough frames for at least one fixed step.
  void Settle() { world.Step(2); }
  void MoveTo(const Vector3& p) {
    mover->transform().SetPosition(p);
    Settle();
  }

  BoxCollider* zone;
  Recorder* zoneLog;
  GameObject* mover;
  Rigidbody* body;
  SphereCollider* moverCollider;
  Recorder* moverLog;
};

TEST_F(TriggerTest, KinematicBodyMovedByTransformEntersStaysAndExits) {
  MoveTo({0.5f, 0, 0});
  EXPECT_EQ(zoneLog->Take(), Lines{"enter mover"});
  EXPECT_EQ(moverLog->Take(), Lines{"enter zone"});
  zoneLog->logStays = true;
  Settle();
  EXPECT_EQ(zoneLog->Take().front(), "stay mover");
  zoneLog->logStays = false;
  MoveTo({10, 0, 0});
  EXPECT_EQ(zoneLog->Take(), Lines{"exit mover"});
  EXPECT_EQ(moverLog->Take(), Lines{"exit zone"});
}

// Nobody listens to the drifter's pair at first, so nothing tracks it: a listener added later
// hears it as a new overlap, while the mover's pair, heard all along, only stays.
TEST_F(TriggerTest, AListenerAddedWhileInsideAnUnheardTriggerHearsItEnterAndExit) {
  BoxCollider* quiet = Box("quiet", {40, 0, 0}, {2, 2, 2});
  quiet->isTrigger = true;
  GameObject* drifter = Object("drifter", {50, 0, 0});
  drifter->AddComponent<Rigidbody>()->isKinematic = true;
  drifter->AddComponent<SphereCollider>()->radius = 0.5f;
  Settle();
  drifter->transform().SetPosition({40, 0, 0});
  MoveTo({40.5f, 0, 0});
  EXPECT_EQ(moverLog->Take(), Lines{"enter quiet"});
  auto* late = quiet->gameObject().AddComponent<Recorder>();
  Settle();
  EXPECT_EQ(late->Take(), Lines{"enter drifter"});
  drifter->transform().SetPosition({50, 0, 0});
  Settle();
  EXPECT_EQ(late->Take(), Lines{"exit drifter"});
  EXPECT_EQ(moverLog->Take(), Lines{});
}

TEST_F(TriggerTest, TeleportingTheTriggerGivesExitThenEnter) {
  Box("other", {20, 0, 0}, {2, 2, 2})->isTrigger = true;
  MoveTo({0, 0, 0});
  moverLog->Take();
  // Away and back in separate steps: leave, then come in again.
  zone->transform().SetPosition({1000, 1000, 1000});
  Settle();
  EXPECT_EQ(moverLog->Take(), Lines{"exit zone"});
  zone->transform().SetPosition({0, 0, 0});
  Settle();
  EXPECT_EQ(moverLog->Take(), Lines{"enter zone"});
  // From one volume straight into another within one step: the exit comes first.
  MoveTo({20, 0, 0});
  EXPECT_EQ(moverLog->Take(), (Lines{"exit zone", "enter other"}));
}

TEST_F(TriggerTest, DisablingOrDestroyingInsideGivesNoExitAndReenablingEntersAgain) {
  MoveTo({0, 0, 0});
  zoneLog->Take();
  moverCollider->SetEnabled(false);
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{});
  moverCollider->SetEnabled(true);
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"enter mover"});
  mover->SetActive(false);
  Settle();
  mover->SetActive(true);
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"enter mover"});
  Object::Destroy(mover);
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{});
}

TEST_F(TriggerTest, CallbacksMayDestroyOrDeactivateEitherSide) {
  // Two movers enter at once; the zone's first callback deactivates one and destroys the other.
  GameObject* second = Object("second", {10, 0, 0});
  second->AddComponent<Rigidbody>()->isKinematic = true;
  second->AddComponent<SphereCollider>()->radius = 0.5f;
  auto* secondLog = second->AddComponent<Recorder>();
  Lines moverLines;
  moverLog->out = &moverLines;
  bool once = true;
  zoneLog->onEnter = [&](Collider&) {
    if (!std::exchange(once, false)) return;
    second->SetActive(false);
    Object::Destroy(mover);
  };
  mover->transform().SetPosition({0.5f, 0, 0});
  second->transform().SetPosition({-0.5f, 0, 0});
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"enter mover"});
  EXPECT_EQ(moverLines, Lines{});  // going: nothing more reaches it
  EXPECT_EQ(secondLog->Take(), Lines{});
  second->SetActive(true);
  world.Step(3);
  EXPECT_EQ(zoneLog->Take(), Lines{"enter second"});
  EXPECT_EQ(secondLog->Take(), Lines{"enter zone"});
}

TEST_F(TriggerTest, StillCollidersWithoutBodiesRaiseNothing) {
  // A trigger event needs a Rigidbody on one side: colliders without one never meet, even overlapping.
  auto* rock = Box("rock", {30, 0, 0});
  auto* rockLog = rock->gameObject().AddComponent<Recorder>();
  Settle();
  rock->transform().SetPosition({0, 0, 0});
  Settle();
  EXPECT_EQ(rockLog->Take(), Lines{});
  EXPECT_EQ(zoneLog->Take(), Lines{});
}

TEST_F(TriggerTest, TriggersOnAChildReportToTheBodysObjectToo) {
  // A pickup: a body with a trigger on a child, the case where moving the child away means leaving.
  GameObject* pickup = Object("pickup", {-10, 0, 0});
  pickup->AddComponent<Rigidbody>()->isKinematic = true;
  auto* pickupLog = pickup->AddComponent<Recorder>();
  GameObject* volume = Object("volume", {0, 0, 0});
  volume->transform().SetParent(&pickup->transform(), false);
  volume->AddComponent<SphereCollider>()->isTrigger = true;
  auto* volumeLog = volume->AddComponent<Recorder>();
  auto* walker = Box("walker", {-10, 0, 0});
  Settle();
  EXPECT_EQ(volumeLog->Take(), Lines{"enter walker"});
  EXPECT_EQ(pickupLog->Take(), Lines{"enter walker"});
  EXPECT_EQ(walker->attachedRigidbody(), nullptr);
  volume->transform().SetLocalPosition({1000, 1000, 1000});
  Settle();
  EXPECT_EQ(volumeLog->Take(), Lines{"exit walker"});
  EXPECT_EQ(pickupLog->Take(), Lines{"exit walker"});
}

// Still pairs skip their narrow phase; a part moved within its body moves no Bullet object, and
// it must still be seen leaving and coming back after long still spells. The anchor keeps the
// body's bounds over the zone, so the pair itself never goes.
TEST_F(TriggerTest, APartMovedWithinAStillBodyLeavesAndComesBackAfterStillSteps) {
  GameObject* holder = Object("holder", {0, 0, 0});
  holder->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* part = Object("part", {0, 0, 0});
  part->transform().SetParent(&holder->transform(), false);
  part->AddComponent<BoxCollider>();
  GameObject* anchor = Object("anchor", {-3, 0, 0});
  anchor->transform().SetParent(&holder->transform(), false);
  anchor->AddComponent<BoxCollider>();
  world.Step(20);
  EXPECT_EQ(zoneLog->Take(), Lines{"enter part"});
  part->transform().SetLocalPosition({2, 0, 0});
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"exit part"});
  world.Step(20);
  part->transform().SetLocalPosition({0.5f, 0, 0});
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"enter part"});
  zoneLog->logStays = true;
  world.Step(20);
  EXPECT_GE(zoneLog->Take().size(), 10u);  // a stay on every step, skipped narrow phase or not
}

// A ball and a carrier afloat and asleep, the carrier's trigger (turned, so that its bounds reach
// well past it) over the ball: the pair's narrow phase is skipped while both rest, and whatever
// moves either one afterwards, Bullet alone included, must be seen. Each case moves one side out of
// the trigger's box but not out of its bounds, so the pair stays and only its narrow phase can tell.
class RestingBodies : public PhysicsTest {
 protected:
  RestingBodies() {
    const Vector3 carrierAt{3, 0.5f, 0};
    carrier = Object("carrier", carrierAt)->AddComponent<Rigidbody>();
    carrier->useGravity = false;
    carrier->gameObject().AddComponent<BoxCollider>();
    GameObject* zone = Object("zone", carrierAt, 0, turn);
    zone->transform().SetParent(&carrier->transform(), true);
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {6, 0.8f, 0.6f};
    zoneLog = zone->AddComponent<Recorder>();
    ball = Object("ball", carrierAt + turn * Vector3(-2.1f, 0, 0))->AddComponent<Rigidbody>();
    ball->useGravity = false;
    ball->gameObject().AddComponent<SphereCollider>()->radius = 0.2f;
  }

 public:
  const Quaternion turn = Quaternion::Euler(0, 45, 0);
  Vector3 across() const { return turn * Vector3::forward; }
  Rigidbody* carrier;
  Rigidbody* ball;
  Recorder* zoneLog;
};

struct RestingCase {
  const char* name;
  void (*move)(RestingBodies& t);
};

class RestingBodiesMoved : public RestingBodies, public ::testing::WithParamInterface<RestingCase> {};

TEST_P(RestingBodiesMoved, OneSideMovedAfterRestingInsideATriggerIsSeenLeaving) {
  world.StepSeconds(4.0);
  ASSERT_TRUE(ball->IsSleeping());
  ASSERT_TRUE(carrier->IsSleeping());
  EXPECT_EQ(zoneLog->Take(), Lines{"enter ball"});
  zoneLog->logStays = true;
  world.StepSeconds(0.5);
  EXPECT_GE(zoneLog->Take().size(), 20u);  // a stay on every step
  zoneLog->logStays = false;
  GetParam().move(*this);
  world.StepSeconds(1.0);
  EXPECT_EQ(zoneLog->Take(), Lines{"exit ball"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestingBodiesMoved,
    ::testing::Values(RestingCase{"BallGivenAVelocity", [](RestingBodies& t) {
                        t.ball->SetVelocity(t.across() * 0.9f);
                      }},
                      RestingCase{"BallGivenAnImpulse", [](RestingBodies& t) {
                        t.ball->AddForce(t.across() * 0.9f,
                                                                             ForceMode::VelocityChange);
                      }},
                      RestingCase{"CarrierGivenAVelocity", [](RestingBodies& t) {
                        t.carrier->SetVelocity(t.across() * -0.9f);
                      }},
                      RestingCase{"CarrierTurning", [](RestingBodies& t) {
                        t.carrier->SetAngularVelocity({0, 0.4f, 0});
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// One step's callbacks go kind by kind (exits, enters, hits, stays), whatever the pairs' order,
// and a listener that an earlier callback adds hears the rest of that same step.
TEST_F(TriggerTest, AStepDeliversExitsThenEntersThenHitsThenStays) {
  Lines heard;
  auto kinematic = [&](const std::string& name, const Vector3& at) {
    GameObject* g = Object(name, at);
    g->AddComponent<Rigidbody>()->isKinematic = true;
    g->AddComponent<SphereCollider>()->radius = 0.3f;
    return g;
  };
  GameObject* leaver = kinematic("leaver", {0.5f, 0, 0});
  GameObject* sitter = kinematic("sitter", {-0.5f, 0, 0});
  BoxCollider* wall = Box("wall", {20, 0, 0});
  wall->gameObject().AddComponent<Recorder>()->out = &heard;
  GameObject* ball = Object("ball", {30, 0, 0});
  ball->AddComponent<Rigidbody>()->useGravity = false;
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  Settle();
  zoneLog->out = &heard;
  zoneLog->logStays = true;
  zoneLog->onEnter = [&](Collider&) {
    auto* late = sitter->AddComponent<Recorder>();
    late->out = &heard;
    late->logStays = true;
  };
  heard.clear();
  leaver->transform().SetPosition({10, 10, 0});
  mover->transform().SetPosition({0, 0.5f, 0});
  ball->transform().SetPosition({20.9f, 0, 0});
  world.Step(1);
  while (heard.empty()) world.Step(1);
  ASSERT_GE(heard.size(), 5u);
  EXPECT_EQ(Lines(heard.begin(), heard.begin() + 5),
            (Lines{"exit leaver", "enter mover", "hit ball", "stay sitter", "stay zone"}));
}

// An earlier callback of the step moves a collider under another body and queries, which
// rebuilds it there: its stay in that same step reaches the new body's listener.
TEST_F(TriggerTest, AStayReachesTheBodyAColliderJoinedEarlierInTheStep) {
  GameObject* first = Object("first", {0, 0, 0});
  first->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* part = Object("part", {-0.5f, 0, 0});
  part->transform().SetParent(&first->transform(), true);
  part->AddComponent<SphereCollider>()->radius = 0.3f;
  GameObject* second = Object("second", {0, 5, 0});
  second->AddComponent<Rigidbody>()->isKinematic = true;
  auto* secondLog = second->AddComponent<Recorder>();
  secondLog->logStays = true;
  Settle();
  zoneLog->Take();
  secondLog->Take();
  zoneLog->onEnter = [&](Collider&) {
    part->transform().SetParent(&second->transform(), true);
    Physics::Raycast(Vector3(0, 50, 0), Vector3::down, 1.0f);
  };
  mover->transform().SetPosition({0, 0.5f, 0});
  world.Step(1);
  while (zoneLog->Take().empty()) world.Step(1);
  EXPECT_EQ(secondLog->Take(), Lines{"stay zone"});
}

TEST_F(TriggerTest, RebuildingAColliderInsideRaisesNothingNew) {
  MoveTo({0, 0, 0});
  zoneLog->Take();
  moverCollider->radius = 0.6f;  // a new shape
  mover->transform().SetLocalScale({1.2f, 1.2f, 1.2f});
  GameObject* holder = Object("holder", {0, 0, 0});
  holder->AddComponent<Rigidbody>()->isKinematic = true;
  zone->transform().SetParent(&holder->transform());  // the zone now rides a body
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{});
  EXPECT_EQ(zone->attachedRigidbody(), holder->GetComponent<Rigidbody>());
}

TEST_F(TriggerTest, LayerMatrixAndIgnoredPairsSilenceTriggers) {
  mover->SetLayer(8);
  Physics::IgnoreLayerCollision(8, 0);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
  MoveTo({0, 0, 0});
  EXPECT_EQ(zoneLog->Take(), Lines{});
  Physics::IgnoreLayerCollision(8, 0, false);
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"enter mover"});
  Physics::IgnoreCollision(zone, moverCollider);
  EXPECT_TRUE(Physics::GetIgnoreCollision(moverCollider, zone));
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"exit mover"});
  Physics::IgnoreCollision(zone, moverCollider, false);
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"enter mover"});
}

// Contacts go only to classes that override a callback: one inherited from a base still counts,
// and a behaviour taking none sits beside the ones that do without changing what they hear.
class InheritedRecorder : public Recorder {};
class Silent : public Behaviour {
 public:
  void Update() override {}
};

TEST_F(TriggerTest, CallbacksInheritedFromABaseClassStillArrive) {
  mover->AddComponent<Silent>();
  auto* inherited = mover->AddComponent<InheritedRecorder>();
  MoveTo({0.5f, 0, 0});
  EXPECT_EQ(inherited->Take(), Lines{"enter zone"});
  EXPECT_EQ(moverLog->Take(), Lines{"enter zone"});
  MoveTo({10, 0, 0});
  EXPECT_EQ(inherited->Take(), Lines{"exit zone"});
}

}  // namespace
}  // namespace physics_test
