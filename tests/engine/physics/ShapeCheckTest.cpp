// The check before each step that a collider's shape still matches what was built: the in-place
// comparison each collider class makes must agree with a freshly built description, for changes
// that must rebuild and for those that must not.
#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/physics/detail/ShapeDesc.h"

namespace physics_test {
namespace {

using detail::ShapeDesc;

class ShapeCheckTest : public PhysicsTest {};

// Each case records a shape, changes one field and asks twice whether the shape is still the same:
// once by comparing a second full description and once through ShapeIs. Both answers are held to
// the table, so a failure also tells which of the two is wrong.
TEST_F(ShapeCheckTest, InPlaceCheckAgreesWithAFreshDescription) {
  const std::vector<Vector3> quad = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  const std::vector<int> tris = {0, 2, 1, 0, 3, 2};
  auto box = [](GameObject* g) -> Collider* { return g->AddComponent<BoxCollider>(); };
  auto sphere = [](GameObject* g) -> Collider* { return g->AddComponent<SphereCollider>(); };
  auto capsule = [](GameObject* g) -> Collider* { return g->AddComponent<CapsuleCollider>(); };
  // Returns a maker for a mesh collider with the given primitive name. The pointer is captured by
  // value and the names passed in are literals, so it stays valid for as long as the maker is
  // kept.
  auto primitive = [](const char* name) {
    return [name](GameObject* g) -> Collider* {
      auto* m = g->AddComponent<MeshCollider>();
      m->primitive = name;
      return m;
    };
  };
  // Fills the vectors directly, without SetMesh. The case that later calls SetMesh with equal data
  // must still count as a change.
  auto mesh = [&](GameObject* g) -> Collider* {
    auto* m = g->AddComponent<MeshCollider>();
    m->vertices = quad;
    m->triangles = tris;
    return m;
  };
  // Has neither a primitive name nor vertices.
  auto emptyMesh = [](GameObject* g) -> Collider* { return g->AddComponent<MeshCollider>(); };
  // A NaN compares false with everything, so a check that asks whether the difference exceeds a
  // tolerance would take it for unchanged. The two cases that use it expect a change.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<Collider*(GameObject*)> make;
    std::function<void(Collider&)> change;
    // The answer expected from both checks. True means that no rebuild is needed, even though a
    // field may have been written.
    bool same;  // whether the shape counts as unchanged
  };
  // Signs do not matter for sizes, radii and heights, so the negated values count as the same
  // shape, and friction is not part of the shape at all. Two unknown primitive names are equal to
  // each other, but an unknown name differs from having no name and no vertices. For a mesh,
  // emptying the vertices and calling SetMesh are noticed, whereas editing a single vertex in
  // place is not: code that does so cannot count on a rebuild.
  const Case cases[] = {
      {"box untouched", box, [](Collider&) {}, true},
      {"box size", box, [](Collider& c) { static_cast<BoxCollider&>(c).size.y = 2; }, false},
      {"box size mirrored", box, [](Collider& c) { static_cast<BoxCollider&>(c).size.x = -1; }, true},
      {"box center", box, [](Collider& c) { static_cast<BoxCollider&>(c).center.z = 0.5f; }, false},
      {"box center within tolerance", box, [](Collider& c) { static_cast<BoxCollider&>(c).center.z = 1e-6f; }, true},
      {"box size not a number", box, [&](Collider& c) { static_cast<BoxCollider&>(c).size.x = nan; }, false},
      {"box friction", box, [](Collider& c) { c.friction = 0; }, true},
      {"sphere radius", sphere, [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1; }, false},
      {"sphere radius negated", sphere, [](Collider& c) { static_cast<SphereCollider&>(c).radius = -0.5f; }, true},
      {"sphere radius not a number", sphere, [&](Collider& c) { static_cast<SphereCollider&>(c).radius = nan; }, false},
      {"sphere center", sphere, [](Collider& c) { static_cast<SphereCollider&>(c).center.x = 1; }, false},
      {"capsule radius", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1; }, false},
      {"capsule height", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 3; }, false},
      {"capsule height negated", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).height = -2; }, true},
      {"capsule direction", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 2; }, false},
      {"capsule direction out of range reads as y", capsule,
       [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 7; }, true},
      {"capsule center", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).center.y = 1; }, false},
      {"primitive box to cylinder", primitive("box"),
       [](Collider& c) { static_cast<MeshCollider&>(c).primitive = "cylinder"; }, false},
      {"primitive cylinder to ramp", primitive("cylinder"),
       [](Collider& c) { static_cast<MeshCollider&>(c).primitive = "ramp"; }, false},
      {"primitive ramp to unknown", primitive("ramp"),
       [](Collider& c) { static_cast<MeshCollider&>(c).primitive = "cone"; }, false},
      {"primitive unknown to another unknown", primitive("cone"),
       [](Collider& c) { static_cast<MeshCollider&>(c).primitive = "wedge"; }, true},
      {"primitive dropped for a mesh", primitive("box"),
       [](Collider& c) { static_cast<MeshCollider&>(c).primitive.clear(); }, false},
      {"no vertices to an unknown primitive", emptyMesh,
       [](Collider& c) { static_cast<MeshCollider&>(c).primitive = "cone"; }, false},
      {"mesh made convex", mesh, [](Collider& c) { static_cast<MeshCollider&>(c).convex = true; }, false},
      {"empty mesh made convex", emptyMesh, [](Collider& c) { static_cast<MeshCollider&>(c).convex = true; }, true},
      {"mesh replaced", mesh, [&](Collider& c) { static_cast<MeshCollider&>(c).SetMesh(quad, tris); }, false},
      {"mesh emptied in place", mesh, [](Collider& c) { static_cast<MeshCollider&>(c).vertices.clear(); }, false},
      {"mesh vertex edited in place", mesh, [](Collider& c) { static_cast<MeshCollider&>(c).vertices[0].y = 1; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = Object(c.name, {0, 0, 0});
    Collider* collider = c.make(g);
    ShapeDesc built;
    // Taken before the change, this stands for the shape that was last built.
    collider->GetShape(built);
    c.change(*collider);
    ShapeDesc now;
    collider->GetShape(now);
    // Ties the table to the full description. Without it, the check below could agree with a wrong
    // expectation.
    EXPECT_EQ(now == built, c.same);
    // The in-place check looks at the collider's fields as they are now and gets only the earlier
    // description to compare with.
    EXPECT_EQ(collider->ShapeIs(built), c.same);
    Object::Destroy(g);
  }
}

// A shape field written between steps is built at the next step, whatever the pass before it
// remembered of the fields: the collider then answers rays as a fresh one with the same fields.
// "drifts" writes two small steps, each within the tolerance of the last but not of the first.
TEST_F(ShapeCheckTest, AFieldWrittenBetweenStepsIsBuiltAtTheNextStep) {
  struct Case {
    const char* name;
    std::function<Collider*(GameObject*)> make;
    // The written collider gets a step after each of these, while its fresh twin gets all of them
    // before its first step.
    std::vector<std::function<void(Collider&)>> writes;  // one before each step
    // Zero demands equal distances, which suits the boxes and spheres here and the cases that end
    // in misses. Capsules and primitives that still have a shape set 1e-3.
    float tolerance = 0;  // Bullet's general ray test rounds by where the shape stands
  };
  auto box = [](GameObject* g) -> Collider* { return g->AddComponent<BoxCollider>(); };
  auto sphere = [](GameObject* g) -> Collider* { return g->AddComponent<SphereCollider>(); };
  auto capsule = [](GameObject* g) -> Collider* { return g->AddComponent<CapsuleCollider>(); };
  // These casts are unchecked, so a write must be paired with the maker of the same collider
  // class.
  auto asBox = [](Collider& c) -> BoxCollider& { return static_cast<BoxCollider&>(c); };
  auto asSphere = [](Collider& c) -> SphereCollider& { return static_cast<SphereCollider&>(c); };
  auto asCapsule = [](Collider& c) -> CapsuleCollider& { return static_cast<CapsuleCollider&>(c); };
  auto asMesh = [](Collider& c) -> MeshCollider& { return static_cast<MeshCollider&>(c); };
  // A step with nothing written, for the pass to learn the fields as built first.
  auto none = [](Collider&) {};
  // A short name keeps its characters in the string itself, a reserved one on the heap.
  auto primitive = [](bool onHeap) {
    return [onHeap](GameObject* g) -> Collider* {
      auto* m = g->AddComponent<MeshCollider>();
      // Reserved before the name is assigned, so the short text goes into the larger buffer.
      // Editing a character there leaves the string object's own pointer and length as they were,
      // and a check that looked only at those would miss the change.
      if (onHeap) m->primitive.reserve(64);
      m->primitive = "cylinder";
      return m;
    };
  };
  // The drifting centre goes from 0 to 0.6e-5 and then to 1.2e-5. A check that took each accepted
  // value as its new reference would let such steps add up unnoticed, so the comparison has to
  // stay with the value that was built. The cases that go back to the first value test the
  // reverse: after the rebuild in between, the remembered fields must be the newer ones, or the
  // return would look like no change.
  const Case cases[] = {
      {"box size", box, {[&](Collider& c) { asBox(c).size.y = 3; }}},
      {"box center", box, {[&](Collider& c) { asBox(c).center.x = 0.25f; }}},
      {"box size, then back", box, {[&](Collider& c) { asBox(c).size.y = 3; }, [&](Collider& c) { asBox(c).size.y = 1; }}},
      {"box center drifts", box,
       {[&](Collider& c) { asBox(c).center.y = 0.6e-5f; }, [&](Collider& c) { asBox(c).center.y = 1.2e-5f; }}},
      {"sphere radius", sphere, {[&](Collider& c) { asSphere(c).radius = 1.5f; }}},
      {"sphere center", sphere, {[&](Collider& c) { asSphere(c).center.z = 0.3f; }}},
      {"capsule radius", capsule, {[&](Collider& c) { asCapsule(c).radius = 1; }}, 1e-3f},
      {"capsule height", capsule, {[&](Collider& c) { asCapsule(c).height = 4; }}, 1e-3f},
      {"capsule direction", capsule, {[&](Collider& c) { asCapsule(c).direction = 0; }}, 1e-3f},
      {"capsule center", capsule, {[&](Collider& c) { asCapsule(c).center.y = -0.5f; }}, 1e-3f},
      {"primitive renamed", primitive(false), {none, [&](Collider& c) { asMesh(c).primitive = "box"; }}, 1e-3f},
      {"primitive edited in place", primitive(false), {none, [&](Collider& c) { asMesh(c).primitive[0] = 'x'; }}},
      {"primitive on the heap edited in place", primitive(true),
       {none, [&](Collider& c) { asMesh(c).primitive[0] = 'x'; }}},
      {"primitive dropped for no mesh", primitive(false), {none, [&](Collider& c) { asMesh(c).primitive.clear(); }}},
      {"primitive renamed, then back", primitive(false),
       {none, [&](Collider& c) { asMesh(c).primitive = "box"; },
        [&](Collider& c) { asMesh(c).primitive = "cylinder"; }},
       1e-3f},
  };
  // Hit distances from above, from the side and from the front, or -1 for a miss.
  auto probe = [](float x) {
    // The x argument says where the shape stands. A box of size 1 is met from above at 10 - 0.5 =
    // 9.5, and with a height of 3 at 8.5. Small offsets keep the rays off the shape's centre
    // lines.
    std::vector<float> out;
    const std::pair<Vector3, Vector3> rays[] = {
        {{x + 0.1f, 10, 0.05f}, Vector3::down}, {{x + 10, 0.1f, 0.05f}, Vector3::left}, {{x + 0.1f, 0.05f, 10}, Vector3::back}};
    for (const auto& [from, dir] : rays) {
      RaycastHit hit;
      // A miss adds an entry too, so both lists have the same length and can be compared by index.
      out.push_back(Physics::Raycast(from, dir, hit, 20) ? hit.distance : -1);
    }
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* written = Object("written", {0, 0, 0});
    Collider* collider = c.make(written);
    // Builds the shape from its first fields, so that the writes below meet a collider that has
    // already been built.
    world.Step(1);
    // One step after each write, so that every value is seen by a check of its own and not only
    // the last.
    for (const auto& write : c.writes) {
      write(*collider);
      world.Step(1);
    }
    // The twin stands 40 away. The side ray starts 10 from its shape and is 20 long, so it covers
    // x -10 to 10 for one and 30 to 50 for the other, and neither probe can hit the wrong shape.
    GameObject* fresh = Object("fresh", {40, 0, 0});
    Collider* twin = c.make(fresh);
    // All writes come before the twin's first step, so it is built straight from the final fields
    // and does not depend on a change being noticed.
    for (const auto& write : c.writes) write(*twin);
    world.Step(1);
    const std::vector<float> got = probe(0), want = probe(40);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], c.tolerance) << "ray " << i;
    Object::Destroy(written);
    Object::Destroy(fresh);
    // Lets both objects go before the next case builds at the same two places.
    world.Step(1);
  }
}

// A body whose transform moved since the last step, with no query between, follows at the step
// however it was moved: a trigger zone around it hears it leave.
TEST_F(ShapeCheckTest, ABodyMovedWithoutAQueryFollowsAtTheNextStep) {
  struct Case {
    const char* name;
    // Gets the mover and its parent. The grandparent is reached through the holder, as root has no
    // parameter of its own.
    std::function<void(GameObject& mover, GameObject& holder)> change;
  };
  // The zone reaches 1 from the origin, so x 10 is well outside. The far parent passes false,
  // which keeps the local offset and carries the mover up to y 30. In the case with a query, the
  // first move stays inside the zone and the ray at y 5 passes above everything, so it serves only
  // to bring the queries up to date, and the second move must still reach the step. The crowd is
  // made at y 50, clear of the zone, and is parented under root before the mover moves.
  const Case cases[] = {
      {"its own transform",
       [](GameObject& mover, GameObject&) {
         mover.transform().SetPosition({10, 0, 0});
       }},
      {"its grandparent",
       [](GameObject&, GameObject& holder) {
         holder.transform().parent()->SetPosition({10, 0, 0});
       }},
      {"a new parent far away",
       [](GameObject& mover, GameObject&) {
         GameObject* far = Object("far", {0, 30, 0});
         mover.transform().SetParent(&far->transform(), false);
       }},
      {"moved again after a query",
       [](GameObject& mover, GameObject&) {
         mover.transform().SetPosition({0.3f, 0, 0});
         Physics::Raycast({-10, 5, 0}, Vector3::right, 100);
         mover.transform().SetPosition({10, 0, 0});
       }},
      {"among more moves than the change list holds",
       [](GameObject& mover, GameObject& holder) {
         for (int i = 0; i < 9000; ++i) {
           GameObject* g = Object("crowd", {0, 50, 0});
           g->transform().SetParent(holder.transform().parent(), true);
         }
         mover.transform().SetPosition({10, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Centred on the origin and 2 wide, so the mover at x 0.2 with a radius of 0.5 starts inside
    // it.
    BoxCollider* zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone->isTrigger = true;
    auto* log = zone->gameObject().AddComponent<Recorder>();
    GameObject* root = Object("root", {0, 0, 0});
    GameObject* holder = Object("holder", {0, 0, 0});
    // The chain is root, holder, mover, which gives the case that moves the grandparent something
    // two levels up.
    holder->transform().SetParent(&root->transform());
    GameObject* mover = Object("mover", {0.2f, 0, 0});
    mover->transform().SetParent(&holder->transform());
    // Kinematic, so gravity does not carry it out of the zone and only the case's own change can.
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    mover->AddComponent<SphereCollider>()->radius = 0.5f;
    world.Step(2);
    // Shows that the mover was inside to begin with, without which a later exit would mean
    // nothing. Take must also empty the log, since the next one expects the exit alone.
    ASSERT_EQ(log->Take(), std::vector<std::string>{"enter mover"});
    c.change(*mover, *holder);
    world.Step(2);
    EXPECT_EQ(log->Take(), std::vector<std::string>{"exit mover"});
    Object::Destroy(root);
    // Needed for the case with a new parent, where the mover is no longer below root. In the
    // others it already goes with root.
    Object::Destroy(mover);
    Object::Destroy(&zone->gameObject());
    // Clears the old zone and mover away, so that they cannot add events to the next case, which
    // uses the same places and names.
    world.Step(2);
  }
}

}  // namespace
}  // namespace physics_test
