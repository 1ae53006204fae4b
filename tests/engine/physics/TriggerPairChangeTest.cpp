// What a trigger pair resting inside its volume remembers from step to step must give way to
// every change that could alter its events, at the very next physics step.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

class StepCounter : public Behaviour {
 public:
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

// A static trigger zone with a kinematic mover resting inside it; nobody listens at first.
class TriggerPairChange : public PhysicsTest {
 public:
  TriggerPairChange() {
    counter = Object("clock", {500, 500, 500})->AddComponent<StepCounter>();
    zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->isTrigger = true;
    mover = Object("mover", {0.5f, 0, 0});
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    moverCollider = mover->AddComponent<SphereCollider>();
    moverCollider->radius = 0.5f;
    Steps(5);
  }
  // Frames until `n` more physics steps have run.
  void Steps(int n) {
    const int until = counter->steps + n;
    while (counter->steps < until) world.Step(1);
  }
  Recorder* Listen(Component& c) {
    auto* r = c.gameObject().AddComponent<Recorder>();
    Steps(1);
    r->Take();
    return r;
  }

  StepCounter* counter;
  BoxCollider* zone;
  GameObject* mover;
  SphereCollider* moverCollider;
};

struct ChangeCase {
  const char* name;
  // Makes the change and names the recorder whose log the next step must fill.
  Recorder* (*change)(TriggerPairChange& t);
  Lines expected;
};

class TriggerPairChanged : public TriggerPairChange, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(TriggerPairChanged, TheNextStepGivesTheEvent) {
  Recorder* watched = GetParam().change(*this);
  Steps(1);
  EXPECT_EQ(watched->Take(), GetParam().expected);
  Steps(3);
  EXPECT_EQ(watched->Take(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPairChanged,
    ::testing::Values(
        ChangeCase{"ListenerAddedToTheZone",
                   [](TriggerPairChange& t) { return t.zone->gameObject().AddComponent<Recorder>(); },
                   {"enter mover"}},
        ChangeCase{"ListenerAddedToTheMover",
                   [](TriggerPairChange& t) { return t.mover->AddComponent<Recorder>(); },
                   {"enter zone"}},
        ChangeCase{"ListenersComingAndGoing",
                   [](TriggerPairChange& t) {
                     for (int i = 0; i < 2; ++i) {
                       Object::Destroy(t.Listen(*t.zone));
                       t.Steps(3);
                     }
                     return t.zone->gameObject().AddComponent<Recorder>();
                   },
                   {"enter mover"}},
        ChangeCase{"ColliderDisabledAndEnabledInOneFrame",
                   [](TriggerPairChange& t) {
                     Recorder* r = t.Listen(*t.zone);
                     t.moverCollider->SetEnabled(false);
                     t.moverCollider->SetEnabled(true);
                     return r;
                   },
                   {"enter mover"}},
        ChangeCase{"LayersIgnored",
                   [](TriggerPairChange& t) {
                     Recorder* r = t.Listen(*t.zone);
                     t.mover->SetLayer(8);
                     Physics::IgnoreLayerCollision(8, 0);
                     return r;
                   },
                   {"exit mover"}},
        ChangeCase{"PairIgnored",
                   [](TriggerPairChange& t) {
                     Recorder* r = t.Listen(*t.zone);
                     Physics::IgnoreCollision(t.zone, t.moverCollider);
                     return r;
                   },
                   {"exit mover"}},
        ChangeCase{"TriggerFlagCleared",
                   [](TriggerPairChange& t) {
                     Recorder* r = t.Listen(t.mover->transform());
                     t.zone->isTrigger = false;
                     return r;
                   },
                   {"exit zone"}},
        // Still inside the zone's box as the broadphase sees it, but past its corner.
        ChangeCase{"MoverMovedWithinTheZonesBounds",
                   [](TriggerPairChange& t) {
                     Recorder* r = t.Listen(*t.zone);
                     t.mover->transform().SetPosition({1.4f, 1.4f, 0});
                     return r;
                   },
                   {"exit mover"}},
        ChangeCase{"ListenerAddedInsideAfterTheMoverCameInUnheard",
                   [](TriggerPairChange& t) {
                     t.mover->transform().SetPosition({1.4f, 1.4f, 0});
                     Object::Destroy(t.Listen(*t.zone));
                     t.Steps(2);
                     t.mover->transform().SetPosition({0.5f, 0, 0});
                     t.Steps(2);
                     return t.zone->gameObject().AddComponent<Recorder>();
                   },
                   {"enter mover"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A resting pair heard all along only stays: nothing remembered may turn into a new enter.
TEST_F(TriggerPairChange, AHeardRestingPairOnlyStays) {
  Recorder* r = Listen(*zone);
  r->logStays = true;
  Steps(4);
  EXPECT_EQ(r->Take(), (Lines{"stay mover", "stay mover", "stay mover", "stay mover"}));
}

// Among pairs resting as at the last step, one leaves and another comes in the same step.
TEST_F(TriggerPairChange, OnePairGoingAndAnotherComingAmongRestingOnes) {
  auto sphere = [&](const std::string& name, const Vector3& at) {
    GameObject* g = Object(name, at);
    g->AddComponent<Rigidbody>()->isKinematic = true;
    g->AddComponent<SphereCollider>()->radius = 0.3f;
    return g;
  };
  sphere("a", {-0.5f, 0, 0});
  GameObject* b = sphere("b", {0, 0.5f, 0});
  GameObject* c = sphere("c", {30, 0, 0});
  Recorder* r = Listen(*zone);
  r->logStays = true;
  Steps(2);
  r->Take();
  b->transform().SetPosition({40, 0, 0});
  c->transform().SetPosition({0, -0.5f, 0});
  Steps(1);
  EXPECT_EQ(r->Take(), (Lines{"exit b", "enter c", "stay mover", "stay a"}));
  Steps(1);
  EXPECT_EQ(r->Take(), (Lines{"stay mover", "stay a", "stay c"}));
}

class EnterOnly : public Behaviour {
 public:
  std::function<void()> onEnter;
  void OnTriggerEnter(Collider&) override {
    if (onEnter) onEnter();
  }
};

// Nobody took stays when the step's pairs were gathered; a callback earlier in the step adds a
// behaviour that does, and it hears that step's stay.
TEST_F(TriggerPairChange, AStayListenerAddedByAnEarlierCallbackHearsThatStep) {
  auto* entering = zone->gameObject().AddComponent<EnterOnly>();
  GameObject* visitor = Object("visitor", {20, 0, 0});
  visitor->AddComponent<Rigidbody>()->isKinematic = true;
  visitor->AddComponent<SphereCollider>()->radius = 0.3f;
  Steps(2);
  Recorder* late = nullptr;
  entering->onEnter = [&] {
    late = mover->AddComponent<Recorder>();
    late->logStays = true;
  };
  visitor->transform().SetPosition({-0.5f, 0, 0});
  Steps(1);
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->Take(), Lines{"stay zone"});
}

// Heard all along and resting, so each step finds the same pairs as the last; a behaviour taking
// stays then comes to the other side between two steps, and hears the very next one.
TEST_F(TriggerPairChange, AStayListenerAddedBetweenStepsToAHeardRestingPairHearsTheNextStay) {
  zone->gameObject().AddComponent<EnterOnly>();
  Steps(4);
  auto* late = mover->AddComponent<Recorder>();
  late->logStays = true;
  Steps(1);
  EXPECT_EQ(late->Take(), Lines{"stay zone"});
  Steps(2);
  EXPECT_EQ(late->Take(), (Lines{"stay zone", "stay zone"}));
}

// A part resting in the zone moves to another body, whose object takes stays, with no component
// coming or going: the next step's stays reach that object.
TEST_F(TriggerPairChange, APartMovedToABodyWhoseObjectTakesStaysHearsTheNextStay) {
  zone->gameObject().AddComponent<EnterOnly>();
  mover->transform().SetPosition({50, 0, 0});
  GameObject* first = Object("first", {0.5f, 0, 0});
  first->AddComponent<Rigidbody>()->isKinematic = true;
  GameObject* second = Object("second", {0.5f, 0, 0});
  second->AddComponent<Rigidbody>()->isKinematic = true;
  auto* late = second->AddComponent<Recorder>();
  late->logStays = true;
  GameObject* part = Object("part", {0.5f, 0, 0});
  part->transform().SetParent(&first->transform(), true);
  part->AddComponent<SphereCollider>()->radius = 0.3f;
  Steps(4);
  EXPECT_EQ(late->Take(), Lines{});
  part->transform().SetParent(&second->transform(), true);
  Steps(1);
  EXPECT_EQ(late->Take(), Lines{"stay zone"});
}

// The mover rests inside two heard zones, then moves out of one of them but not out of its bounds:
// whichever of its two pairs the step comes to first, the move is seen by both.
struct TwoZonesCase {
  const char* name;
  Vector3 to;
  Lines first, second;
};

class MoverInTwoZones : public TriggerPairChange, public ::testing::WithParamInterface<TwoZonesCase> {};

TEST_P(MoverInTwoZones, OneMoveIsSeenByBothPairs) {
  BoxCollider* other = Box("other", {1, 0, 0}, {2, 2, 2});
  other->isTrigger = true;
  Recorder* firstLog = Listen(*zone);
  Recorder* secondLog = Listen(*other);
  Steps(3);
  firstLog->Take();
  secondLog->Take();
  firstLog->logStays = secondLog->logStays = true;
  mover->transform().SetPosition(GetParam().to);
  Steps(1);
  EXPECT_EQ(firstLog->Take(), GetParam().first);
  EXPECT_EQ(secondLog->Take(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoverInTwoZones,
    ::testing::Values(TwoZonesCase{"OutOfTheFirst", {1.4f, 1.4f, 0}, {"exit mover"}, {"stay mover"}},
                      TwoZonesCase{"OutOfTheSecond", {-0.4f, 1.4f, 0}, {"stay mover"}, {"exit mover"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
