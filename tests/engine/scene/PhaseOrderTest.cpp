// Which behaviours each per-frame phase calls, and in what order, as the behaviour list changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

Lines& Calls() {
  static Lines calls;
  return calls;
}

class Updater : public Behaviour {
 public:
  void Update() override { Calls().push_back(name() + ":U"); }
};
class LateUpdater : public Behaviour {
 public:
  void LateUpdate() override { Calls().push_back(name() + ":L"); }
};
class Quiet : public Behaviour {};
// Makes an updater on its first Update: the newcomer waits for the next frame.
class Spawner : public Behaviour {
 public:
  bool done = false;
  void Update() override {
    Calls().push_back(name() + ":U");
    if (!done) GameObject::Create("new")->AddComponent<Updater>();
    done = true;
  }
};

// Makes `count` updaters on its first Update, more than the loop reads ahead.
class ManySpawner : public Behaviour {
 public:
  int count = 12;
  bool done = false;
  void Update() override {
    Calls().push_back(name() + ":U");
    if (!done)
      for (int i = 0; i < count; ++i) GameObject::Create("n" + std::to_string(i))->AddComponent<Updater>();
    done = true;
  }
};

Lines Frame(engine::testing::TestWorld& world) {
  Calls().clear();
  world.Step();
  return Calls();
}

TEST(PhaseOrder, EachPhaseCallsItsTakersInCreationOrderAsTheListChanges) {
  engine::testing::TestWorld world{1};
  Calls().clear();
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Quiet>();
  a->AddComponent<Updater>();
  GameObject::Create("b")->AddComponent<LateUpdater>();
  GameObject* c = GameObject::Create("c");
  c->AddComponent<Updater>();
  c->AddComponent<LateUpdater>();
  GameObject::Create("s")->AddComponent<Spawner>();
  EXPECT_EQ(Frame(world), (Lines{"a:U", "c:U", "s:U", "b:L", "c:L"}));
  EXPECT_EQ(Frame(world), (Lines{"a:U", "c:U", "s:U", "new:U", "b:L", "c:L"}));

  // Gone from the list (compacted at the end of the frame): the rest keep their order.
  Object::Destroy(a);
  EXPECT_EQ(Frame(world), (Lines{"c:U", "s:U", "new:U", "b:L", "c:L"}));
  EXPECT_EQ(Frame(world), (Lines{"c:U", "s:U", "new:U", "b:L", "c:L"}));
  c->SetActive(false);
  GameObject::Create("d")->AddComponent<LateUpdater>();
  EXPECT_EQ(Frame(world), (Lines{"s:U", "new:U", "b:L", "d:L"}));
  c->SetActive(true);
  c->GetComponent<Updater>()->SetEnabled(false);
  EXPECT_EQ(Frame(world), (Lines{"s:U", "new:U", "b:L", "c:L", "d:L"}));

  // A cleared world starts its lists afresh.
  World::Clear();
  GameObject::Create("f")->AddComponent<Updater>();
  GameObject::Create("g")->AddComponent<Updater>();
  GameObject::Create("e")->AddComponent<LateUpdater>();
  EXPECT_EQ(Frame(world), (Lines{"f:U", "g:U", "e:L"}));
}

// The newcomers' places lie past the pass's end while the loop reads ahead into them.
TEST(PhaseOrder, ManyNewcomersOfOneUpdateAllWaitForTheNextFrame) {
  engine::testing::TestWorld world{1};
  Calls().clear();
  GameObject::Create("first")->AddComponent<ManySpawner>();
  GameObject::Create("last")->AddComponent<Updater>();
  EXPECT_EQ(Frame(world), (Lines{"first:U", "last:U"}));
  Lines next{"first:U", "last:U"};
  for (int i = 0; i < 12; ++i) next.push_back("n" + std::to_string(i) + ":U");
  EXPECT_EQ(Frame(world), next);
}

}  // namespace
