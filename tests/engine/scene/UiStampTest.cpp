// The UI's change stamps: a change a layout reads stamps the UI node and every UI node above it;
// what no layout reads (a rotation, a scale, a position set to what it was) and objects outside
// UI trees stamp nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "tests/engine/scene/Probe.h"

using namespace engine;
using probe::Probe;

namespace {

// Stands in for the UI's own transform, which the scene layer cannot see.
class UiNodeTransform : public Transform {
 public:
  // Marked in the constructor, so the transform is a UI node before anything can be parented to
  // it.
  UiNodeTransform() { SetUiNode(); }
};

MF_COMPONENT(UiNodeTransform);

// Two separate trees: root > mid > plain, and world > worldChild. Objects are kept instead of
// transforms because adding a UiNodeTransform gives the object a new transform, and a pointer to
// the earlier one would no longer be the right one.
struct Tree {
  GameObject* root;   // a UI node
  GameObject* mid;    // a UI node
  GameObject* plain;  // a plain transform below it
  GameObject* world;  // no UI node
};

Tree MakeTree() {
  Tree t;
  t.root = GameObject::Create("root");
  t.root->AddComponent<UiNodeTransform>();
  t.mid = GameObject::Create("mid");
  t.mid->AddComponent<UiNodeTransform>();
  // Linked only after both UI transforms are in place, so the parent link joins the new transforms
  // and not the ones they replace.
  t.mid->transform().SetParent(&t.root->transform(), false);
  t.plain = World::CreateObject("plain", &t.mid->transform());
  // Gives the rows below a component to switch off or destroy beneath the UI nodes.
  t.plain->AddComponent<Probe>();
  t.world = GameObject::Create("world");
  World::CreateObject("worldChild", &t.world->transform());
  return t;
}

struct Row {
  const char* change;
  std::function<void(Tree&)> act;
  bool stamps;  // the root's stamp moves
};

TEST(UiStamp, ChangesALayoutReadsStampTheAncestorsAndNothingElseDoes) {
  // mid starts at zero, so writing zero stamps nothing. Writing -0.0f does stamp: it equals zero
  // as a number but differs in the sign bit, so "the same position" means the same bits. The plain
  // transform's position is not read by a layout, yet its activity, components and children are,
  // and those stamp the UI nodes above it.
  const Row rows[] = {
      {"a local position", [](Tree& t) { t.mid->transform().SetLocalPosition(Vector3(1, 2, 0)); }, true},
      {"the same local position", [](Tree& t) { t.mid->transform().SetLocalPosition(Vector3::zero); }, false},
      {"negative zero for zero", [](Tree& t) { t.mid->transform().SetLocalPosition(Vector3(-0.0f, 0, 0)); }, true},
      {"a world position", [](Tree& t) { t.mid->transform().SetPosition(Vector3(3, 0, 0)); }, true},
      {"a rotation", [](Tree& t) { t.mid->transform().SetLocalEulerAngles(Vector3(0, 0, 30)); }, false},
      {"a scale", [](Tree& t) { t.mid->transform().SetLocalScale(Vector3(2, 2, 2)); }, false},
      {"a plain transform's position", [](Tree& t) { t.plain->transform().SetLocalPosition(Vector3(5, 0, 0)); }, false},
      {"a plain transform deactivated", [](Tree& t) { t.plain->SetActive(false); }, true},
      {"a component added below", [](Tree& t) { t.plain->AddComponent<Probe>(); }, true},
      {"a component switched off", [](Tree& t) { t.plain->GetComponent<Probe>()->SetEnabled(false); }, true},
      {"a component destroyed", [](Tree& t) { Object::Destroy(t.plain->GetComponent<Probe>()); }, true},
      {"a child made below", [](Tree& t) { World::CreateObject("new", &t.plain->transform()); }, true},
      {"a child moved out", [](Tree& t) { t.plain->transform().SetParent(&t.world->transform()); }, true},
      {"a world tree moved in, then changed deep inside",
       [](Tree& t) {
         t.world->transform().SetParent(&t.mid->transform());
         // Read after the move, which stamps by itself. The next change is two levels below mid,
         // so it reaches the root only if the whole moved subtree, not just its top, now reports
         // to the UI nodes above.
         const std::uint64_t moved = t.root->transform().uiStamp();
         t.world->transform().GetChild(0)->gameObject().SetActive(false);
         EXPECT_GT(t.root->transform().uiStamp(), moved);
       },
       true},
      {"sibling order", [](Tree& t) { World::CreateObject("second", &t.mid->transform())->transform().SetAsFirstSibling(); }, true},
      {"destroyed below", [](Tree& t) { Object::Destroy(t.plain); }, true},
      {"changes outside the tree",
       [](Tree& t) {
         // Activity, position and a new child would each count or could count inside the UI tree;
         // here none of them may reach the root.
         t.world->SetActive(false);
         t.world->transform().SetLocalPosition(Vector3(9, 9, 9));
         World::CreateObject("more", &t.world->transform());
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    engine::testing::TestWorld world(1);
    Tree t = MakeTree();
    // Read after MakeTree, since building the tree stamps the root too.
    const std::uint64_t before = t.root->transform().uiStamp();
    row.act(t);
    // Compares "did the stamp move" with the row's flag, so a needless stamp fails just as a
    // missing one does.
    EXPECT_EQ(t.root->transform().uiStamp() > before, row.stamps);
    // Skipped for the row that moves this tree under mid. It does run for the row that moves
    // `plain` here: taking in a child from a UI tree must not stamp the new parent.
    if (!t.world->transform().parent()) {
      EXPECT_EQ(t.world->transform().uiStamp(), 0u) << "no UI node is stamped";
    }
  }
}

}  // namespace
