// Kept world values of transforms, components' copies of their owner's state and the search by
// class: each must follow every change that could alter it, to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Probe.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// The world values by the full walk to the root, as a transform keeping nothing computes them.
Vector3 WalkPoint(const Transform& t, const Vector3& p) {
  // One level up: scale, then rotate, then add the position. With scale 2, no rotation and
  // position 1, a point at 3 goes to 7. The results are compared bit for bit, so the order of
  // operations matters: floating-point sums grouped another way can round differently.
  const Vector3 v = t.localRotation() * Vector3::Scale(t.localScale(), p) + t.localPosition();
  return t.parent() ? WalkPoint(*t.parent(), v) : v;
}
Vector3 WalkPosition(const Transform& t) {
  // Starts from the transform's own position and passes it through the parents only, since its own
  // rotation and scale don't move its origin.
  return t.parent() ? WalkPoint(*t.parent(), t.localPosition()) : t.localPosition();
}
Quaternion WalkRotation(const Transform& t) {
  // The parent stands on the left, so for a chain the product is (root * mid) * leaf. Swapping the
  // sides gives another rotation.
  return t.parent() ? WalkRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
Vector3 WalkScale(const Transform& t) {
  // A plain per-axis product that ignores rotation: scales (2, 1, 0.5) and (1.5, 1.5, 1.5) give
  // (3, 1.5, 0.75).
  return t.parent() ? Vector3::Scale(WalkScale(*t.parent()), t.localScale()) : t.localScale();
}

// Exact bits and no tolerance, so a slightly outdated value can't pass for a current one. 0 and -0
// count as different here, although == calls them equal.
template <class V>
bool SameBits(const V& a, const V& b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// `scaleFirst`: reading one value must not make another one kept earlier pass for current.
void ExpectWalked(const Transform& t, const std::string& who, bool scaleFirst = false) {
  SCOPED_TRACE(who);
  // Reads scale and rotation ahead of position, and then both again below. If refreshing one value
  // wrongly marked the others as fresh, one of the later reads would return the old one.
  if (scaleFirst) {
    EXPECT_TRUE(SameBits(t.lossyScale(), WalkScale(t)));
    EXPECT_TRUE(SameBits(t.rotation(), WalkRotation(t)));
  }
  EXPECT_TRUE(SameBits(t.position(), WalkPosition(t)));
  EXPECT_TRUE(SameBits(t.rotation(), WalkRotation(t)));
  EXPECT_TRUE(SameBits(t.lossyScale(), WalkScale(t)));
  EXPECT_TRUE(SameBits(t.forward(), WalkRotation(t) * Vector3::forward));
}

struct Chain {
  Transform* root;
  Transform* mid;
  Transform* leaf;
  Transform* other;  // a separate, posed root
};

// The links are made first and the poses set afterwards as local values. Rotations combined with
// an uneven root scale make a wrong order of operations or a skipped level show in the result.
Chain MakeChain() {
  Chain c;
  c.root = &GameObject::Create("root")->transform();
  c.mid = &GameObject::Create("mid")->transform();
  c.leaf = &GameObject::Create("leaf")->transform();
  c.other = &GameObject::Create("other")->transform();
  c.mid->SetParent(c.root);
  c.leaf->SetParent(c.mid);
  c.root->SetLocalPosition({1, 2, 3});
  c.root->SetLocalRotation(Quaternion::Euler(10, 20, 30));
  c.root->SetLocalScale({2, 1, 0.5f});
  c.mid->SetLocalPosition({0.3f, -1, 4});
  c.mid->SetLocalRotation(Quaternion::Euler(0, 45, 5));
  c.leaf->SetLocalPosition({1, 1, 1});
  c.leaf->SetLocalRotation(Quaternion::Euler(3, 0, 70));
  c.leaf->SetLocalScale({1.5f, 1.5f, 1.5f});
  c.other->SetLocalPosition({-7, 0, 2});
  c.other->SetLocalRotation(Quaternion::Euler(0, -90, 0));
  return c;
}

// Adds nothing to Transform; it exists so that adding it to an object swaps that object's
// transform for a new one.
class Replacement : public Transform {};

TEST(WorldPoseCache, EveryChangeOnTheWayToTheRootShowsInAKeptWorldPose) {
  engine::testing::TestWorld world(1);
  struct Case {
    std::string name;
    std::function<void(Chain&)> change;
  };
  // Between them the rows change the leaf, its parent, the root, and the links between them. Each
  // must reach a leaf pose that was worked out earlier.
  const std::vector<Case> cases = {
      {"root SetLocalPosition",
       [](Chain& c) {
         c.root->SetLocalPosition({5, 0, 1});
       }},
      {"root SetLocalRotation", [](Chain& c) { c.root->SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
      {"root SetLocalScale",
       [](Chain& c) {
         c.root->SetLocalScale({3, 3, 1});
       }},
      {"root SetPositionAndRotation",
       [](Chain& c) {
         c.root->SetPositionAndRotation({0, 9, 0}, Quaternion::Euler(40, 0, 0));
       }},
      {"mid SetLocalPosition",
       [](Chain& c) {
         c.mid->SetLocalPosition({0, 0, -2});
       }},
      {"mid SetRotation", [](Chain& c) { c.mid->SetRotation(Quaternion::Euler(0, 0, 12)); }},
      {"mid SetPosition",
       [](Chain& c) {
         // Takes a world position, so the stored local one depends on the root's current pose.
         c.mid->SetPosition({8, 8, 8});
       }},
      {"mid Translate",
       [](Chain& c) {
         c.mid->Translate({0, 1, 0});
       }},
      {"mid Rotate world",
       [](Chain& c) {
         c.mid->Rotate({0, 30, 0}, Space::World);
       }},
      {"mid LookAt", [](Chain& c) { c.mid->LookAt(Vector3(5, 0, 5)); }},
      {"leaf SetLocalScale",
       [](Chain& c) {
         c.leaf->SetLocalScale({1, 2, 3});
       }},
      {"mid SetParent other", [](Chain& c) { c.mid->SetParent(c.other); }},
      {"mid SetParent other local", [](Chain& c) { c.mid->SetParent(c.other, false); }},
      {"mid SetParent none local", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
      {"root DetachChildren", [](Chain& c) { c.root->DetachChildren(); }},
      {"mid replaced, then root moved",
       [](Chain& c) {
         // From here c.mid is no longer the object's transform, so the row goes on through the
         // root. The leaf must now follow the root by way of the replacement.
         c.mid->gameObject().AddComponent<Replacement>();
         c.root->SetLocalPosition({-3, 0, 0});
       }},
      {"mid replaced, then the new one moved",
       [](Chain& c) {
         Replacement* r = c.mid->gameObject().AddComponent<Replacement>();
         // Moves the new transform itself: the leaf was parented to the one before it and must
         // follow its successor.
         r->SetLocalRotation(Quaternion::Euler(0, 180, 0));
       }},
  };
  // Which values are kept before the change: one of the leaf's alone (nothing above it is
  // read), or all.
  const std::vector<std::pair<std::string, std::function<void(Chain&)>>> warmings = {
      {"leaf position read", [](Chain& c) { (void)c.leaf->position(); }},
      {"leaf scale read", [](Chain& c) { (void)c.leaf->lossyScale(); }},
      {"all read",
       [](Chain& c) {
         // `other` is read as well, so the rows that move mid under it join a parent whose world
         // values are already kept.
         for (Transform* t : {c.root, c.mid, c.leaf, c.other}) {
           (void)t->position();
           (void)t->rotation();
           (void)t->lossyScale();
         }
       }},
  };
  // 17 changes, 3 warmings and 2 read orders make 102 runs, each on its own chain, so no kept
  // value carries over from one run to the next.
  for (const Case& k : cases)
    for (const auto& [warmName, warm] : warmings)
      for (bool scaleFirst : {false, true}) {
        SCOPED_TRACE(k.name + ", " + warmName + (scaleFirst ? ", scale read first" : ""));
        Chain c = MakeChain();
        Transform* leaf = c.leaf;
        warm(c);
        // Worked out by the walk, because asking the leaf itself would warm values that this
        // warming is meant to leave cold.
        const Vector3 before = WalkPosition(*leaf), scaleBefore = WalkScale(*leaf);  // reads keep nothing
        k.change(c);
        // Asked of the leaf and not taken from c.mid, which two of the rows have replaced.
        Transform* mid = leaf->parent();
        ExpectWalked(*leaf, "leaf", scaleFirst);
        ExpectWalked(*mid, "mid", scaleFirst);
        ExpectWalked(*c.root, "root", scaleFirst);
        ExpectWalked(*c.other, "other", scaleFirst);
        // Re-parenting that keeps world poses moves the leaf by rounding at most.
        if (k.name != "mid SetParent other" && k.name != "root DetachChildren") {
          // Guards against a row that changes nothing and so passes without testing anything.
          // Scale is compared too, because the leaf's own SetLocalScale leaves its position where
          // it was.
          EXPECT_FALSE(SameBits(WalkPosition(*leaf), before) && SameBits(WalkScale(*leaf), scaleBefore))
              << "the case should move the leaf";
        }
      }
}

TEST(WorldPoseCache, SettingAWorldPoseUsesTheParentsCurrentOne) {
  engine::testing::TestWorld world(1);
  Chain c = MakeChain();
  (void)c.leaf->rotation();
  // Turns the parent after the leaf's world rotation was read. SetRotation and SetPosition must
  // then convert through the new parent pose, not through one kept from that read.
  c.mid->SetLocalRotation(Quaternion::Euler(0, 0, 90));
  c.leaf->SetRotation(Quaternion::Euler(0, 33, 0));
  c.leaf->SetPosition({1, 2, 3});
  // The local rotation is the inverse of the parent's world rotation times the wanted one, so
  // parent times local gives the wanted one back.
  EXPECT_TRUE(
      SameBits(c.leaf->localRotation(), Quaternion::Inverse(WalkRotation(*c.mid)) * Quaternion::Euler(0, 33, 0)));
  ExpectWalked(*c.leaf, "leaf");
}

// A behaviour keeps its owner's activeInHierarchy; every way it changes must reach the copy.
TEST(OwnerActivity, IsActiveAndEnabledFollowsTheOwnerOnEveryPath) {
  engine::testing::TestWorld world(1);
  struct Case {
    std::string name;
    std::function<probe::Probe*(GameObject& parent)> make;  // the behaviour, once changed
    bool live;
  };
  // The order of steps inside a row is the point: the behaviour is added before or after the owner
  // goes inactive, moves or gets another transform, and `live` is the state it must end in.
  const std::vector<Case> cases = {
      {"parent deactivated",
       [](GameObject& p) {
         auto* b = World::CreateObject("c", &p.transform())->AddComponent<probe::Probe>();
         p.SetActive(false);
         return b;
       },
       false},
      {"parent deactivated and back",
       [](GameObject& p) {
         auto* b = World::CreateObject("c", &p.transform())->AddComponent<probe::Probe>();
         p.SetActive(false);
         p.SetActive(true);
         return b;
       },
       true},
      {"created under an inactive parent",
       [](GameObject& p) {
         p.SetActive(false);
         return World::CreateObject("c", &p.transform())->AddComponent<probe::Probe>();
       },
       false},
      {"added to an inactive object",
       [](GameObject& p) {
         p.SetActive(false);
         // Here the behaviour sits on the parent itself, not on a child.
         return p.AddComponent<probe::Probe>();
       },
       false},
      {"moved under an inactive parent",
       [](GameObject& p) {
         p.SetActive(false);
         GameObject* g = GameObject::Create("c");
         auto* b = g->AddComponent<probe::Probe>();
         g->transform().SetParent(&p.transform());
         return b;
       },
       false},
      {"moved out from an inactive parent",
       [](GameObject& p) {
         p.SetActive(false);
         GameObject* g = World::CreateObject("c", &p.transform());
         auto* b = g->AddComponent<probe::Probe>();
         // Only the parent was switched off. The child's own flag is still on, so it becomes
         // active as soon as it leaves.
         g->transform().SetParent(nullptr);
         return b;
       },
       true},
      {"owner's transform replaced while inactive",
       [](GameObject& p) {
         p.SetActive(false);
         auto* b = p.AddComponent<probe::Probe>();
         p.AddComponent<Replacement>();
         // The behaviour was added before the transform was replaced, and reactivation must still
         // find it.
         p.SetActive(true);
         return b;
       },
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GameObject* parent = GameObject::Create("p");
    probe::Probe* b = k.make(*parent);
    b->label = "b";
    EXPECT_EQ(b->isActiveAndEnabled(), k.live);
    EXPECT_EQ(b->isActiveAndEnabled(), b->gameObject().activeInHierarchy());
    EXPECT_EQ(&b->transform(), &b->gameObject().transform());
    // Runs before the log is cleared, so that only entries from the update phase are left to
    // search.
    World::StartPhase();
    probe::Log().clear();
    World::UpdatePhase();
    const bool updated = std::find(probe::Log().begin(), probe::Log().end(), "b:Update") != probe::Log().end();
    EXPECT_EQ(updated, k.live);
    // A handle, because the object is p or one of its children in most rows and goes with it. In
    // the "moved out" row it survives and has to be destroyed here: all rows share one world and
    // the label "b", so a survivor would log "b:Update" during the next row.
    Ref<GameObject> own(&b->gameObject());
    Object::DestroyImmediate(parent);
    Object::DestroyImmediate(own.get());
  }
}

class Alpha : public Component {};
class Beta : public Component {};
// Derives from Beta, so a search for Beta must accept a Gamma as well.
class Gamma : public Beta {};

TEST(ComponentLookup, SearchesByClassStayInStepWithTheComponentList) {
  engine::testing::TestWorld world(1);
  GameObject* only = GameObject::Create("only");
  only->AddComponent<Alpha>();
  // The misses come first on purpose: what a search learns about one class must not spoil later
  // searches on other objects.
  EXPECT_EQ(only->GetComponent<Beta>(), nullptr);         // now known: an Alpha is no Beta
  EXPECT_EQ(only->GetComponent<Replacement>(), nullptr);  // nor a plain Transform a Replacement

  GameObject* g = GameObject::Create("g");
  g->AddComponent<Alpha>();
  Beta* beta = g->AddComponent<Beta>();
  Gamma* gamma = g->AddComponent<Gamma>();
  // With two matches the one added first wins, and GetComponents lists them in the order they were
  // added.
  EXPECT_EQ(g->GetComponent<Beta>(), beta);
  EXPECT_EQ(g->GetComponents<Beta>(), (std::vector<Beta*>{beta, gamma}));

  Object::DestroyImmediate(beta);
  // With the Beta gone, the same search has to move on to the Gamma and not return the destroyed
  // component.
  EXPECT_EQ(g->GetComponent<Beta>(), gamma);
  EXPECT_EQ(g->GetComponent<Gamma>(), gamma);
  EXPECT_NE(g->GetComponent<Alpha>(), nullptr);

  // A component found after one that goes is still found at its new place.
  GameObject* h = GameObject::Create("h");
  Beta* first = h->AddComponent<Beta>();
  Alpha* second = h->AddComponent<Alpha>();
  EXPECT_EQ(h->GetComponent<Alpha>(), second);  // now known: a Beta is no Alpha
  Object::DestroyImmediate(first);
  EXPECT_EQ(h->GetComponent<Alpha>(), second);

  // A replaced transform keeps its place first; the rest keep theirs.
  Replacement* r = g->AddComponent<Replacement>();
  // A search by the base class must give the new transform as well, not the one it replaced.
  EXPECT_EQ(g->GetComponent<Transform>(), r);
  EXPECT_EQ(g->GetComponent<Replacement>(), r);
  EXPECT_EQ(g->GetComponent<Gamma>(), gamma);
  EXPECT_EQ(g->GetComponents<Beta>(), (std::vector<Beta*>{gamma}));

  // Unlike DestroyImmediate above, this leaves the removal for later, but searches must skip the
  // component from now on.
  Object::Destroy(gamma);  // pending: no longer found
  EXPECT_EQ(g->GetComponent<Beta>(), nullptr);
}

TEST(ObjectHandles, ReadAcrossTheTablesGrowth) {
  engine::testing::TestWorld world(1);
  Ref<GameObject> first(GameObject::Create("first"));
  std::vector<Ref<GameObject>> many;
  // Enough objects to make the handle table grow after `first` was taken, which must still lead to
  // its object.
  for (int i = 0; i < 5000; ++i) many.emplace_back(GameObject::Create("o"));
  ASSERT_NE(first.get(), nullptr);
  EXPECT_EQ(first->name, "first");
  EXPECT_EQ(many.back()->name, "o");
  // The handle is kept while its object goes, and must then read as null and not as a stale
  // pointer.
  Object::DestroyImmediate(many.back().get());
  EXPECT_EQ(many.back().get(), nullptr);
  EXPECT_EQ(Ref<GameObject>(nullptr).get(), nullptr);
}

}  // namespace
