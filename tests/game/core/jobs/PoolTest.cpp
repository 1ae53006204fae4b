// The object pool's reuse rules and the lifetime behaviours, on the headless engine.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "game/core/jobs/Destroy.h"
#include "game/core/jobs/DestroyAfter.h"
#include "game/core/jobs/DontDestroy.h"
#include "game/core/jobs/HideAfter.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/jobs/ReloadScene.h"
#include "engine/ui/Button.h"

using namespace engine;
using game::ObjectPool;
using game::ObjectPoolManager;

namespace {

// Counts starts per object, which lets the tests tell the engine's own first start from the one
// the pool runs on reuse, and the root from its children.
class StartCounter : public Behaviour {
 public:
  int starts = 0;
  int enables = 0;
  void OnEnable() override { ++enables; }
  void Start() override { ++starts; }
};

}  // namespace

MF_COMPONENT(StartCounter);

namespace {

// A root with a counter, a child with a counter and a child the template holds inactive.
TemplateRef Effect() {
  // The pool takes its label from the last part of this path: the tests expect "Effect Pool" as
  // the object name and "Effect" in the overlay.
  return Templates::Register("Tests/Effect", [](GameObject& root) {
    root.AddComponent<StartCounter>();
    GameObject* a = World::CreateObject("a", &root.transform());
    a->AddComponent<StartCounter>();
    GameObject* hidden = World::CreateObject("hidden", &root.transform());
    hidden->SetActive(false);
  });
}

class PoolTest : public ::testing::Test {
 protected:
  engine::testing::TestWorld world{5};
  TemplateRef effect = Effect();
};

TEST_F(PoolTest, ReuseGivesTheSameObjectBackActiveWithItsRootStartRunAgain) {
  GameObject* first = ObjectPoolManager::CreatePooled(effect, {1, 2, 3}, Quaternion::identity);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform().parent(), nullptr) << "a new instance sits at the scene root";
  EXPECT_FALSE(first->transform().Find("hidden")->gameObject().activeSelf());
  // The engine runs the first start in this frame, so the counts below begin at 1 and a later rise
  // comes from the reuse.
  world.Step();
  auto* rootCounter = first->GetComponent<StartCounter>();
  auto* childCounter = first->transform().Find("a")->gameObject().GetComponent<StartCounter>();
  EXPECT_EQ(rootCounter->starts, 1);

  // A return switches the object off and moves it under the pool's own object, where it waits in
  // the queue. The pointer stays valid, so the test can go on reading it.
  ObjectPoolManager::DestroyPooled(first);
  EXPECT_FALSE(first->activeSelf());
  ObjectPool* pool = ObjectPoolManager::Instance()->PoolOf(effect);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(first->transform().parent(), &pool->transform());
  EXPECT_EQ(pool->gameObject().name, "Effect Pool");
  EXPECT_EQ(pool->Count(), 1u);

  const Quaternion turn = Quaternion::Euler(0, 90, 0);
  GameObject* again = ObjectPoolManager::CreatePooled(effect, {4, 5, 6}, turn);
  EXPECT_EQ(again, first);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_EQ(again->transform().parent(), nullptr);
  EXPECT_EQ(again->transform().position(), Vector3(4, 5, 6));
  EXPECT_EQ(again->transform().rotation(), turn);
  // Here a reused instance differs from a new one: the child that the template holds inactive was
  // off the first time and is on now. A template that depends on such a child being off gets that
  // only from its first hand-out.
  EXPECT_TRUE(again->transform().Find("hidden")->gameObject().activeSelf()) << "every descendant is activated";
  // No frame has been stepped since the reuse, so this start was run inside CreatePooled.
  EXPECT_EQ(rootCounter->starts, 2) << "the root's start runs again at once";
  EXPECT_EQ(childCounter->starts, 1) << "children are not started again";
  EXPECT_EQ(pool->Count(), 0u);
}

TEST_F(PoolTest, OldestQueuedInstanceComesBackFirst) {
  GameObject* a = ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity);
  GameObject* b = ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity);
  // Returned in the opposite order to their creation, so the result tells a queue from the
  // alternatives: both a stack and a search in creation order would give a back first.
  ObjectPoolManager::DestroyPooled(b);
  ObjectPoolManager::DestroyPooled(a);
  EXPECT_EQ(ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity), b);
  EXPECT_EQ(ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity), a);
  // The count per template covers waiting instances only; both are out in the world here, so it is
  // 0 while the pool itself still exists.
  EXPECT_EQ(ObjectPoolManager::Instance()->OverlayLines(), (std::vector<std::string>{"Pools: 1", "Effect: 0"}));
}

TEST_F(PoolTest, ReturningTwiceQueuesTheInstanceOnce) {
  GameObject* a = ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity);
  ObjectPoolManager::DestroyPooled(a);
  ObjectPoolManager::DestroyPooled(a);
  EXPECT_EQ(ObjectPoolManager::Instance()->PoolOf(effect)->Count(), 1u);
  // Two requests are needed to see the rule: if the double return had queued the object twice, the
  // second request would give the first holder's object to another one.
  GameObject* first = ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity);
  GameObject* second = ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity);
  EXPECT_EQ(first, a);
  EXPECT_NE(second, a) << "one instance is never handed out twice";
}

TEST_F(PoolTest, StaleDelayedReturnLeavesTheReusedInstanceAlone) {
  GameObject* a = ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity);
  // Three steps lead to the stale timer: a return is set for one second, the object is returned at
  // once anyway, and then it is handed out again. When the second is over, the old request must
  // not take the object from its new holder.
  ObjectPoolManager::DestroyPooled(a, 1.0f);
  ObjectPoolManager::DestroyPooled(a);
  ASSERT_EQ(ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity), a);
  world.StepSeconds(1.5);
  EXPECT_TRUE(a->activeInHierarchy()) << "the new holder still has it";
  EXPECT_EQ(ObjectPoolManager::Instance()->PoolOf(effect)->Count(), 0u);
}

TEST_F(PoolTest, DelayedReturnCountsScaledTime) {
  GameObject* a = ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity);
  ObjectPoolManager::DestroyPooled(a, 0.5f);
  // The time scale is global, so it is set back to 1 below before the wait goes on. The two
  // seconds stepped here are four times the delay and would end it if it ran on unscaled time.
  Time::timeScale = 0;
  world.StepSeconds(2);
  EXPECT_TRUE(a->activeSelf()) << "a time scale of 0 holds the wait";
  Time::timeScale = 1;
  world.StepSeconds(0.6);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(ObjectPoolManager::Instance()->PoolOf(effect)->Count(), 1u);
}

TEST_F(PoolTest, UnknownObjectsAreDestroyedAndNullIsIgnored) {
  // An object that did not come from the pool has no queue to go back to, so it is destroyed
  // instead. The Ref shows this once the step has carried it out.
  Ref<GameObject> plain(GameObject::Create("plain"));
  ObjectPoolManager::DestroyPooled(nullptr);
  ObjectPoolManager::DestroyPooled(plain.get());
  world.Step();
  EXPECT_FALSE(plain);
}

TEST_F(PoolTest, AfterPurgeReturnedInstancesAreDestroyedAndPoolsStartAfresh) {
  // One instance stays out and one is queued, because a purge treats them differently: the queued
  // one is a child of the pool object and is destroyed along with it.
  Ref<GameObject> out(ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity));
  Ref<GameObject> queued(ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity));
  ObjectPoolManager::DestroyPooled(queued.get());
  ObjectPoolManager::Instance()->Purge();
  EXPECT_EQ(ObjectPoolManager::Instance()->PoolCount(), 0u);
  world.Step();
  EXPECT_FALSE(queued) << "queued instances go with their pool object";
  ASSERT_TRUE(out) << "instances out in the world are not touched";
  // The pool this instance came from no longer exists, so it is now handled like an object the
  // pool never made.
  ObjectPoolManager::DestroyPooled(out.get());
  world.Step();
  EXPECT_FALSE(out);
  GameObject* fresh = ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity);
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(ObjectPoolManager::Instance()->PoolCount(), 1u);
}

TEST_F(PoolTest, ManagerIsFoundInTheSceneAndDiesWithIt) {
  SceneManager::RegisterScene("PoolNext", [] {});
  ObjectPoolManager* m = ObjectPoolManager::Instance();
  EXPECT_EQ(m->gameObject().name, "ObjectPoolManager");
  EXPECT_EQ(ObjectPoolManager::Instance(), m);
  Ref<GameObject> a(ObjectPoolManager::CreatePooled(effect, {}, Quaternion::identity));
  // This leaves a five-second return pending while the scene is unloaded, so the load must cope
  // with a wait whose object and manager both disappear.
  ObjectPoolManager::DestroyPooled(a.get(), 5);
  Ref<ObjectPoolManager> before(m);
  SceneManager::LoadScene("PoolNext");
  world.Step();
  EXPECT_FALSE(before);
  EXPECT_FALSE(a);
  // Asking again after the load makes a manager in the new scene, so callers should fetch the
  // instance each time rather than keep the pointer across a load.
  EXPECT_NE(ObjectPoolManager::Instance(), nullptr);
}

TEST_F(PoolTest, PooledDestroyAfterReturnsItsObjectAfterEachReuse) {
  TemplateRef spark = Templates::Register("Tests/Spark", [](GameObject& root) {
    auto* d = root.AddComponent<game::DestroyAfter>();
    d->after = 0.5f;
    d->pooled = true;
  });
  // The 0.5 s count from the component's start, not from this call. That start runs in the first
  // frame, which is why one frame is stepped before the waits of 0.4 s and 0.2 s, which end on
  // either side of the limit.
  GameObject* s = ObjectPoolManager::CreatePooled(spark, {}, Quaternion::identity);
  world.Step();  // its start schedules the return
  world.StepSeconds(0.4);
  EXPECT_TRUE(s->activeSelf());
  world.StepSeconds(0.2);
  EXPECT_FALSE(s->activeSelf());
  // No extra frame is needed this time, since reuse runs the root's start at once and so begins a
  // new 0.5 s wait.
  ASSERT_EQ(ObjectPoolManager::CreatePooled(spark, {}, Quaternion::identity), s);
  world.StepSeconds(0.4);
  EXPECT_TRUE(s->activeSelf()) << "the reuse re-armed the timer";
  world.StepSeconds(0.2);
  EXPECT_FALSE(s->activeSelf());
}

TEST_F(PoolTest, DestroyAfterWithoutPoolDestroysAfterItsStart) {
  GameObject* g = GameObject::Create("shot");
  g->AddComponent<game::DestroyAfter>()->after = 1;
  Ref<GameObject> ref(g);
  // This frame runs the start that begins the one-second wait; the checks then fall at about 0.9 s
  // and 1.1 s.
  world.Step();
  world.StepSeconds(0.9);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(PoolTest, HideAfterHidesAfterEachEnableAndAnEarlyHideCancels) {
  GameObject* g = GameObject::Create("banner");
  g->AddComponent<game::HideAfter>()->after = 1;
  world.StepSeconds(1.1);
  EXPECT_FALSE(g->activeSelf());
  g->SetActive(true);
  // The object is hidden and shown again halfway through its second wait. After another 0.7 s the
  // earlier wait would have ended at 1.0 s, but the new one has only reached 0.7 s; it ends within
  // the 0.4 s stepped last.
  world.StepSeconds(0.5);
  g->SetActive(false);
  g->SetActive(true);
  world.StepSeconds(0.7);
  EXPECT_TRUE(g->activeSelf()) << "the earlier wait ended with the hide";
  world.StepSeconds(0.4);
  EXPECT_FALSE(g->activeSelf());
}

TEST_F(PoolTest, DestroyRemovesItsObjectAndDontDestroyKeepsItAcrossLoads) {
  SceneManager::RegisterScene("KeepNext", [] {});
  Ref<GameObject> gone(GameObject::Create("gone"));
  gone->AddComponent<game::Destroy>();
  Ref<GameObject> kept(GameObject::Create("kept"));
  kept->AddComponent<game::DontDestroy>();
  Ref<GameObject> keptToo(GameObject::Create("keptToo"));
  keptToo->AddComponent<game::DontDest>();
  Ref<GameObject> plain(GameObject::Create("plain"));
  // Lets the components act before the load: the first object is gone after it, and the two kept
  // ones are already marked when the scene changes. The plain object shows that the load does
  // destroy what is not marked.
  world.Step();
  EXPECT_FALSE(gone);
  SceneManager::LoadScene("KeepNext");
  world.Step();
  EXPECT_TRUE(kept);
  EXPECT_TRUE(keptToo);
  EXPECT_FALSE(plain);
}

TEST_F(PoolTest, ReloadSceneButtonLoadsTheFirstScene) {
  // Registers the marker under whatever name stands at index 0, so the test does not depend on
  // what the first scene is called.
  SceneManager::RegisterScene(SceneManager::SceneNameAt(0), [] { GameObject::Create("first scene marker"); });
  GameObject* g = GameObject::Create("Quit to menu");
  auto* button = g->AddComponent<Button>();
  g->AddComponent<game::ReloadScene>();
  Ref<GameObject> old(GameObject::Create("match object"));
  button->Press();
  EXPECT_TRUE(old) << "the load happens at the end of the frame";
  world.Step();
  EXPECT_FALSE(old);
  EXPECT_NE(GameObject::Find("first scene marker"), nullptr);
}

}  // namespace
