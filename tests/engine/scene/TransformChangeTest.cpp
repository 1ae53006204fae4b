// Transform change stamps: every pose setter and re-parenting counts, and a child counts as
// changed when any ancestor did.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// These tests check how a change to one transform shows up in three places: the shared counter
// read by changeStamp(), the per-transform question ChangedSince(stamp), and the list emptied by
// TakeChanged. Most of them build a three-deep chain plus an unrelated root, read the counter,
// act, and then ask which transforms count as changed since that reading. Building objects moves
// the counter and fills the list too, so the stamp is read, or the list emptied, only after the
// setup that should not count.
struct Chain {
  Transform* root;
  Transform* mid;
  Transform* leaf;
  Transform* other;  // a separate root
};

Chain MakeChain() {
  Chain c;
  c.root = &GameObject::Create("root")->transform();
  c.mid = &GameObject::Create("mid")->transform();
  c.leaf = &GameObject::Create("leaf")->transform();
  c.other = &GameObject::Create("other")->transform();
  c.mid->SetParent(c.root);
  c.leaf->SetParent(c.mid);
  return c;
}

TEST(TransformChange, NewTransformIsChangedForAnyEarlierStamp) {
  engine::testing::TestWorld world(1);
  // Read before Create, so creation alone has to move the counter and mark the new transform.
  std::uint64_t before = Transform::changeStamp();
  Transform& t = GameObject::Create("fresh")->transform();
  EXPECT_GT(Transform::changeStamp(), before);
  EXPECT_TRUE(t.ChangedSince(before));
  // The comparison is strict: a stamp read now excludes the change that produced it. A caller can
  // therefore keep the current stamp after catching up and later see only newer changes.
  EXPECT_FALSE(t.ChangedSince(Transform::changeStamp()));
}

TEST(TransformChange, EverySetterCountsOnItsOwnAndOnDescendantsOnly) {
  engine::testing::TestWorld world(1);
  struct Case {
    std::string name;
    std::function<void(Chain&)> change;
  };
  // Each row acts on mid alone, which has one ancestor, one descendant and one stranger to compare
  // with. A new pose setter needs its own row here, or a missing stamp in it goes unnoticed.
  const std::vector<Case> cases = {
      {"SetLocalPosition",
       [](Chain& c) {
         c.mid->SetLocalPosition({1, 2, 3});
       }},
      {"SetLocalRotation", [](Chain& c) { c.mid->SetLocalRotation(Quaternion::Euler(0, 30, 0)); }},
      {"SetLocalScale",
       [](Chain& c) {
         c.mid->SetLocalScale({2, 2, 2});
       }},
      {"SetLocalEulerAngles",
       [](Chain& c) {
         c.mid->SetLocalEulerAngles({0, 10, 0});
       }},
      {"SetPosition",
       [](Chain& c) {
         c.mid->SetPosition({4, 0, 0});
       }},
      {"SetRotation", [](Chain& c) { c.mid->SetRotation(Quaternion::Euler(10, 0, 0)); }},
      {"SetPositionAndRotation",
       [](Chain& c) {
         c.mid->SetPositionAndRotation({1, 1, 1}, Quaternion::identity);
       }},
      {"SetEulerAngles",
       [](Chain& c) {
         c.mid->SetEulerAngles({0, 0, 45});
       }},
      {"SetForward",
       [](Chain& c) {
         c.mid->SetForward({1, 0, 0});
       }},
      {"Translate self",
       [](Chain& c) {
         c.mid->Translate({0, 1, 0});
       }},
      {"Translate world",
       [](Chain& c) {
         c.mid->Translate({0, 1, 0}, Space::World);
       }},
      {"Rotate self",
       [](Chain& c) {
         c.mid->Rotate({0, 90, 0});
       }},
      {"Rotate world",
       [](Chain& c) {
         c.mid->Rotate({0, 90, 0}, Space::World);
       }},
      {"Rotate axis self", [](Chain& c) { c.mid->Rotate(Vector3::up, 15); }},
      {"Rotate axis world", [](Chain& c) { c.mid->Rotate(Vector3::up, 15, Space::World); }},
      {"LookAt", [](Chain& c) { c.mid->LookAt(Vector3(5, 0, 5)); }},
      {"SetParent", [](Chain& c) { c.mid->SetParent(c.other); }},
      {"SetParent local", [](Chain& c) { c.mid->SetParent(c.other, false); }},
      {"SetParent none", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
      {"same value", [](Chain& c) { c.mid->SetLocalPosition(c.mid->localPosition()); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh chain per row, with the stamp read after it is built; otherwise the SetParent calls
    // in MakeChain would already make mid and leaf look changed.
    Chain c = MakeChain();
    const std::uint64_t stamp = Transform::changeStamp();
    k.change(c);
    // This holds for the last row too, which writes back the position mid already has: a setter
    // counts even when the value stays the same.
    EXPECT_GT(Transform::changeStamp(), stamp);
    EXPECT_TRUE(c.mid->ChangedSince(stamp));
    EXPECT_TRUE(c.leaf->ChangedSince(stamp));
    EXPECT_FALSE(c.root->ChangedSince(stamp));
    // In the rows that hand mid to `other`, gaining a child must not mark the new parent as
    // changed.
    EXPECT_FALSE(c.other->ChangedSince(stamp));
  }
}

TEST(TransformChange, ReadsAndHierarchyQueriesDoNotCount) {
  engine::testing::TestWorld world(1);
  Chain c = MakeChain();
  // The root moves before the stamp is read, so the world reads below have a new pose to work out,
  // and working it out must not count as a change.
  c.root->SetPosition({1, 2, 3});
  const std::uint64_t stamp = Transform::changeStamp();
  (void)c.leaf->position();
  (void)c.leaf->rotation();
  (void)c.leaf->localToWorldMatrix();
  (void)c.leaf->TransformPoint({1, 0, 0});
  (void)c.root->Find("mid/leaf");
  c.mid->SetParent(c.root);   // already its parent
  c.leaf->SetParent(c.leaf);  // refused: a cycle
  // Equality is stronger than asking the leaf alone: nothing in this world may have moved the
  // counter.
  EXPECT_EQ(Transform::changeStamp(), stamp);
  EXPECT_FALSE(c.leaf->ChangedSince(stamp));
}

TEST(TransformChange, LeafChangeLeavesAncestorsUnchanged) {
  engine::testing::TestWorld world(1);
  Chain c = MakeChain();
  const std::uint64_t stamp = Transform::changeStamp();
  // Changes spread downwards only, so the two transforms above the leaf must stay unmarked.
  c.leaf->SetLocalPosition({0, 1, 0});
  EXPECT_TRUE(c.leaf->ChangedSince(stamp));
  EXPECT_FALSE(c.mid->ChangedSince(stamp));
  EXPECT_FALSE(c.root->ChangedSince(stamp));
}

TEST(TransformChange, ReparentedChildOfOldRootIsChanged) {
  engine::testing::TestWorld world(1);
  Chain c = MakeChain();
  const std::uint64_t stamp = Transform::changeStamp();
  // Moving under a still parent changes the world pose (worldPositionStays=false).
  c.other->SetPosition({10, 0, 0});
  // The move of `other` is older than this stamp, so the leaf can only count as changed after it
  // because of the re-parenting itself.
  const std::uint64_t afterOther = Transform::changeStamp();
  c.leaf->SetParent(c.other, false);
  EXPECT_TRUE(c.leaf->ChangedSince(afterOther));
  EXPECT_TRUE(c.leaf->ChangedSince(stamp));
  EXPECT_FALSE(c.mid->ChangedSince(stamp));
}

TEST(TransformChange, TakeListsTopmostTouchedOnceAndForgetsDestroyed) {
  engine::testing::TestWorld world(1);
  Chain c = MakeChain();
  GameObject* doomed = GameObject::Create("doomed");
  std::vector<Transform*> taken;
  // Creating the objects put them on the list as well, so it is emptied before the part under
  // test.
  Transform::TakeChanged(taken);
  c.leaf->SetLocalPosition({0, 1, 0});
  c.root->SetLocalPosition({1, 0, 0});  // covers leaf: only root is listed
  c.root->SetLocalPosition({2, 0, 0});  // listed once
  c.other->SetLocalScale({2, 2, 2});
  doomed->transform().SetLocalPosition({3, 0, 0});
  // A destroyed object must leave the list, or the caller would be handed a pointer to a transform
  // that is gone.
  Object::DestroyImmediate(doomed);
  ASSERT_TRUE(Transform::TakeChanged(taken));
  EXPECT_EQ(taken, (std::vector<Transform*>{c.root, c.other}));
  // True means the list is complete, even if nothing is in it. The vector still holds root and
  // other from the take before, so this also shows that a take replaces its contents.
  ASSERT_TRUE(Transform::TakeChanged(taken));
  EXPECT_TRUE(taken.empty());
  c.leaf->SetLocalPosition({0, 2, 0});  // listed again after a take
  ASSERT_TRUE(Transform::TakeChanged(taken));
  EXPECT_EQ(taken, std::vector<Transform*>{c.leaf});
}

TEST(TransformChange, TakeReportsAnOverfullList) {
  engine::testing::TestWorld world(1);
  std::vector<Transform*> taken;
  Transform::TakeChanged(taken);
  for (int i = 0; i < 9000; ++i) GameObject::Create("crowd");
  // 9000 creations are more than the list holds. False tells the caller that the list can't be
  // relied on to name all that changed.
  EXPECT_FALSE(Transform::TakeChanged(taken));
  Transform& t = GameObject::Create("later")->transform();
  // The failed take also starts the list afresh, so one overflow does not spoil the next round.
  ASSERT_TRUE(Transform::TakeChanged(taken));
  EXPECT_EQ(taken, std::vector<Transform*>{&t});
}

}  // namespace
