#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using probe::Log;
using probe::Probe;
using Lines = std::vector<std::string>;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { Log().clear(); }
  Lines Take() {
    Lines l = Log();
    Log().clear();
    return l;
  }
  engine::testing::TestWorld world{1};
};

// Probes log under their object's name.
Probe* AddProbe(GameObject& g) { return g.AddComponent<Probe>(); }

TEST_F(Lifecycle, AwakeAndOnEnableInsideAddStartBeforeFirstUpdate) {
  GameObject* g = GameObject::Create("p");
  g->AddComponent<Probe>();
  EXPECT_EQ(Take(), (Lines{"p:Awake", "p:OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (Lines{"p:Start", "p:Update"}));
  world.Step();
  EXPECT_EQ(Take(), (Lines{"p:Update"}));
}

TEST_F(Lifecycle, InactiveObjectWakesAtFirstActivation) {
  GameObject* g = GameObject::Create("p");
  g->SetActive(false);
  g->AddComponent<Probe>();
  world.Step(2);
  EXPECT_TRUE(Take().empty());
  g->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p:Awake", "p:OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (Lines{"p:Start", "p:Update"}));
}

TEST_F(Lifecycle, ActivationEdgesOfTheHierarchy) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("c");
  child->transform().SetParent(&parent->transform());
  AddProbe(*child);
  world.Step();
  Take();
  parent->SetActive(false);
  EXPECT_EQ(Take(), (Lines{"c:OnDisable"}));
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  child->SetActive(false);
  parent->SetActive(true);
  EXPECT_TRUE(Take().empty());  // the child is still off by itself
  child->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"c:OnEnable"}));  // Awake and Start are once only
  world.Step();
  EXPECT_EQ(Take(), (Lines{"c:Update"}));
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButDoesNotEnableOrStart) {
  GameObject* g = GameObject::Create("p");
  g->SetActive(false);
  Probe* p = g->AddComponent<Probe>();
  p->SetEnabled(false);
  g->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p:Awake"}));
  world.Step();
  EXPECT_TRUE(Take().empty());
  p->SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"p:OnEnable"}));
  world.Step();
  EXPECT_EQ(Take(), (Lines{"p:Start", "p:Update"}));
  p->SetEnabled(false);
  EXPECT_EQ(Take(), (Lines{"p:OnDisable"}));
}

class SelfDestroyer : public Behaviour {
 public:
  static inline bool aliveAfterDestroy = false;
  void Update() override {
    Object::Destroy(&gameObject());
    aliveAfterDestroy = static_cast<bool>(Ref<GameObject>(&gameObject()));
  }
};

TEST_F(Lifecycle, DestroyInsideUpdateTakesEffectAtEndOfFrame) {
  GameObject* g = GameObject::Create("p");
  g->AddComponent<SelfDestroyer>();
  AddProbe(*g);
  Ref<GameObject> ref = g;
  SelfDestroyer::aliveAfterDestroy = false;
  world.Step();  // Start, then Update destroys; the object's other behaviours skip their Update
  EXPECT_TRUE(SelfDestroyer::aliveAfterDestroy) << "the handle reads alive for the rest of the frame";
  EXPECT_FALSE(ref);
  EXPECT_EQ(Take(), (Lines{"p:Awake", "p:OnEnable", "p:Start", "p:OnDisable", "p:OnDestroy"}));
}

TEST_F(Lifecycle, HandleReadsEmptyOnlyAfterEndOfFrame) {
  GameObject* g = GameObject::Create("a");
  GameObject* child = GameObject::Create("child");
  child->transform().SetParent(&g->transform());
  Ref<GameObject> ref = g;
  Ref<Transform> childRef = &child->transform();
  Object::Destroy(g);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(childRef);
  World::EndOfFramePhase();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // A new object may take the same slot: the old handle still reads empty.
  GameObject* again = GameObject::Create("b");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(again));
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledTimeOnlyEvenWhileInactive) {
  GameObject* g = GameObject::Create("a");
  Ref<GameObject> ref = g;
  Object::Destroy(g, 0.5f);
  g->SetActive(false);
  Time::timeScale = 0;
  world.StepSeconds(2);
  EXPECT_TRUE(ref);
  Time::timeScale = 1;
  world.StepSeconds(0.45);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
  GameObject* g = GameObject::Create("a");
  Probe* p = AddProbe(*g);
  Ref<Probe> pr = p;
  Object::Destroy(p);
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);  // gone for queries at once
  world.Step();
  EXPECT_FALSE(pr);
  EXPECT_TRUE(Ref<GameObject>(g));
}

TEST_F(Lifecycle, StartRunsOnceUnlessTheOwnerAsksAgain) {
  GameObject* g = GameObject::Create("p");
  Probe* p = AddProbe(*g);
  world.Step(2);
  Take();
  p->RunStartAgain();
  EXPECT_EQ(Take(), (Lines{"p:Start"}));
}

TEST_F(Lifecycle, MessagesCallOperationsByName) {
  GameObject* g = GameObject::Create("a");
  g->AddComponent<Probe>()->label = "one";
  g->AddComponent<Probe>()->label = "two";
  Take();
  EXPECT_EQ(g->SendMessage("Ping"), 2);
  EXPECT_EQ(g->SendMessage("Say", std::string("hi")), 2);
  EXPECT_EQ(g->SendMessage("Nope"), 0);
  EXPECT_EQ(Take(), (Lines{"one:Ping", "two:Ping", "one:Say hi", "two:Say hi"}));
}

TEST_F(Lifecycle, QueriesInCreationAndPreOrder) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* a1 = GameObject::Create("a1");
  a1->transform().SetParent(&a->transform());
  AddProbe(*b)->label = "b";
  AddProbe(*a1)->label = "a1";
  AddProbe(*a)->label = "a";
  auto all = FindObjectsOfType<Probe>();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->label, "a");  // objects in creation order: a, b, a1
  EXPECT_EQ(all[1]->label, "b");
  EXPECT_EQ(all[2]->label, "a1");
  a1->SetActive(false);
  EXPECT_EQ(a->GetComponentsInChildren<Probe>().size(), 1u);
  EXPECT_EQ(a->GetComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(a1->GetComponentInParent<Probe>()->label, "a");  // inactive itself: skipped without includeInactive
  EXPECT_EQ(a1->GetComponentInParent<Probe>(true)->label, "a1");
  EXPECT_EQ(FindObjectsOfType<Probe>().size(), 2u);
}

TEST_F(Lifecycle, SceneLoadKeepsPersistentObjectsAndStopsTheRest) {
  SceneManager::RegisterScene("one", [] {
    GameObject* keep = GameObject::Create("keep");
    AddProbe(*keep);
    Object::DontDestroyOnLoad(keep);
    AddProbe(*GameObject::Create("gone"));
  });
  SceneManager::RegisterScene("two", [] { AddProbe(*GameObject::Create("new")); });
  ASSERT_TRUE(world.LoadScene("one"));
  world.Step();
  Take();
  SceneManager::LoadScene("two");
  EXPECT_NE(GameObject::Find("gone"), nullptr);  // not before the end of the frame
  world.Step();
  Lines l = Take();
  EXPECT_EQ(l, (Lines{"keep:Update", "gone:Update", "gone:OnDisable", "gone:OnDestroy", "new:Awake", "new:OnEnable"}));
  EXPECT_NE(GameObject::Find("keep"), nullptr);
  EXPECT_EQ(GameObject::Find("gone"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "two");
  world.Step();
  EXPECT_EQ(Take(), (Lines{"new:Start", "keep:Update", "new:Update"}));
}

TEST_F(Lifecycle, TemplatesBuildFromDataWithFieldsAndReferences) {
  auto t = Templates::Register("Test/Thing", Json::parse(R"({
    "name": "Thing", "layer": "Pickups", "position": [1, 2, 3],
    "components": [{"type": "Probe", "label": "root"}],
    "children": [{"name": "Child", "active": false, "components": [{"type": "Probe", "label": "kid"}]}]
  })"));
  GameObject* g = Instantiate(t, Vector3(5, 0, 0), Quaternion::identity);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->layer(), 9);
  EXPECT_EQ(g->transform().position(), Vector3(5, 0, 0));
  EXPECT_EQ(Take(), (Lines{"root:Awake", "root:OnEnable"}));  // the inactive child sleeps
  Transform* child = g->transform().Find("Child");
  ASSERT_NE(child, nullptr);
  child->gameObject().SetActive(true);
  EXPECT_EQ(Take(), (Lines{"kid:Awake", "kid:OnEnable"}));
  GameObject* copy = Instantiate(*g, Vector3::zero, Quaternion::identity);
  EXPECT_EQ(copy->GetComponent<Probe>()->label, "root");
  EXPECT_NE(copy->transform().Find("Child"), nullptr);
}

TEST_F(Lifecycle, BadDataIsReportedNotFatal) {
  LoadContext ctx;
  World::BeginLoad();
  SceneLoader::BuildNode(Json::parse(R"({"name": "x", "bogus": 1,
    "components": [{"type": "NoSuchThing"}, {"type": "Probe", "label": 5, "nope": true}]})"),
                         nullptr, ctx);
  World::EndLoad({});
  EXPECT_EQ(ctx.errors.size(), 4u);
}

}  // namespace

namespace {
TEST(SceneData, MalformedNodesAreReportedNeverThrown) {
  engine::testing::TestWorld world;
  for (const char* text : {R"({"name": 5, "components": [{"type": 7}]})", R"({"components": {"type": "Probe"}})",
                           R"({"children": 3, "transform": {"type": []}})", R"([1, 2])"}) {
    LoadContext ctx;
    World::BeginLoad();
    SceneLoader::BuildNode(Json::parse(text), nullptr, ctx);
    World::EndLoad({});
    EXPECT_FALSE(ctx.errors.empty()) << text;
  }
}
}  // namespace
