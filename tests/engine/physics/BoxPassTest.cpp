// The step's box pass reuses the boxes of always-awake objects that did not change: every way
// such an object can move, including moves only Bullet sees (a kinematic MovePosition), must
// still carry its box into and out of an overlap after it has rested for a while.
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

class BoxPassTest : public PhysicsTest {
 protected:
  BoxPassTest() {
    zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->isTrigger = true;
    zoneLog = zone->gameObject().AddComponent<Recorder>();
    wall = Box("wall", {0, 0, 20}, {2, 2, 2});
  }
  void Rest() { world.Step(20); }
  void Settle() { world.Step(2); }

  BoxCollider* zone;
  Recorder* zoneLog;
  BoxCollider* wall;
};

TEST_F(BoxPassTest, EveryWayAnAwakeObjectMovesShowsAfterItRested) {
  struct Case {
    const char* name;
    // Builds the mover away from the overlap; gives the log that hears it and the move.
    std::function<std::pair<Recorder*, std::function<void(bool in)>>(Recorder* zoneLog)> make;
    Lines enter, exit;
  };
  const std::vector<Case> cases = {
      {"kinematic body by MovePosition",
       [](Recorder* zoneLog) {
         GameObject* g = Object("mover", {10, 0, 0});
         auto* body = g->AddComponent<Rigidbody>();
         body->isKinematic = true;
         g->AddComponent<SphereCollider>()->radius = 0.5f;
         return std::pair{zoneLog, std::function<void(bool)>([body](bool in) {
                            body->MovePosition(in ? Vector3(0.5f, 0, 0) : Vector3(10, 0, 0));
                          })};
       },
       {"enter mover"},
       {"exit mover"}},
      {"kinematic body by its transform",
       [](Recorder* zoneLog) {
         GameObject* g = Object("mover", {10, 0, 0});
         g->AddComponent<Rigidbody>()->isKinematic = true;
         g->AddComponent<SphereCollider>()->radius = 0.5f;
         return std::pair{zoneLog, std::function<void(bool)>([g](bool in) {
                            g->transform().SetPosition(in ? Vector3(0.5f, 0, 0) : Vector3(10, 0, 0));
                          })};
       },
       {"enter mover"},
       {"exit mover"}},
      {"part moved within a resting kinematic body",
       [](Recorder* zoneLog) {
         GameObject* holder = Object("holder", {6, 0, 0});
         holder->AddComponent<Rigidbody>()->isKinematic = true;
         GameObject* part = Object("part", {6, 0, 0});
         part->transform().SetParent(&holder->transform(), true);
         part->AddComponent<BoxCollider>();
         return std::pair{zoneLog, std::function<void(bool)>([part](bool in) {
                            part->transform().SetLocalPosition(in ? Vector3(-5.5f, 0, 0) : Vector3(0, 0, 0));
                          })};
       },
       {"enter part"},
       {"exit part"}},
      {"trigger on its own onto a resting kinematic body",
       [](Recorder*) {
         GameObject* rest = Object("rest", {0, 0, -20});
         rest->AddComponent<Rigidbody>()->isKinematic = true;
         rest->AddComponent<SphereCollider>()->radius = 0.5f;
         BoxCollider* probe = Box("probe", {0, 0, -30});
         probe->isTrigger = true;
         auto* log = probe->gameObject().AddComponent<Recorder>();
         return std::pair{log, std::function<void(bool)>([probe](bool in) {
                            probe->transform().SetPosition(in ? Vector3(0, 0, -20.5f) : Vector3(0, 0, -30));
                          })};
       },
       {"enter rest"},
       {"exit rest"}},
      {"trigger carried by a kinematic body onto scenery",
       [](Recorder*) {
         GameObject* carrier = Object("carrier", {0, 0, 30});
         carrier->AddComponent<Rigidbody>()->isKinematic = true;
         auto* log = carrier->AddComponent<Recorder>();
         GameObject* sensor = Object("sensor", {0, 0, 30});
         sensor->transform().SetParent(&carrier->transform(), true);
         sensor->AddComponent<SphereCollider>()->isTrigger = true;
         return std::pair{log, std::function<void(bool)>([carrier](bool in) {
                            carrier->transform().SetPosition(in ? Vector3(0, 0, 20.5f) : Vector3(0, 0, 30));
                          })};
       },
       {"enter wall"},
       {"exit wall"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [log, move] = c.make(zoneLog);
    Rest();
    log->Take();
    move(true);
    Settle();
    EXPECT_EQ(log->Take(), c.enter);
    Rest();
    EXPECT_TRUE(log->Take().empty());
    move(false);
    Settle();
    EXPECT_EQ(log->Take(), c.exit);
    Rest();
    move(true);
    Settle();
    EXPECT_EQ(log->Take(), c.enter) << "after a second rest";
    move(false);
    Settle();
    log->Take();
  }
}

// The pass leaves still scenery out by a list it keeps of the world's objects: bodies that join
// or leave later, moved only by Bullet, must still carry their boxes into the zone.
TEST_F(BoxPassTest, BodiesMovedOnlyByBulletJoiningOrLeavingLaterStillCarryTheirBoxes) {
  Rest();
  auto kinematicAt = [](const char* name, const Vector3& p) {
    GameObject* g = Object(name, p);
    auto* body = g->AddComponent<Rigidbody>();
    body->isKinematic = true;
    g->AddComponent<SphereCollider>()->radius = 0.5f;
    return body;
  };
  Rigidbody* first = kinematicAt("first", {10, 0, 0});
  Rest();
  first->MovePosition({0.5f, 0, 0});
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"enter first"});

  // A scenery box and a body before it leave, so the world's order changes under the list.
  Box("crate", {0, 0, 40});
  Rigidbody* second = kinematicAt("second", {-10, 0, 0});
  Settle();
  Object::Destroy(&wall->gameObject());
  Object::Destroy(&first->gameObject());
  Settle();
  zoneLog->Take();
  second->MovePosition({-0.5f, 0, 0});
  Settle();
  EXPECT_EQ(zoneLog->Take(), Lines{"enter second"});

  GameObject* ball = Object("ball", {0, 0, 10});
  auto* falling = ball->AddComponent<Rigidbody>();
  falling->useGravity = false;
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  Settle();
  falling->SetVelocity({0, 0, -10});
  world.Step(90);  // through the zone and out
  EXPECT_EQ(zoneLog->Take(), (Lines{"enter ball", "exit ball"}));
}

}  // namespace
}  // namespace physics_test
