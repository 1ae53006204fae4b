// A headless world with helpers to place colliders and bodies, and a behaviour that records the
// physics callbacks it receives.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/testing/TestWorld.h"

namespace physics_test {

using namespace engine;

// Logs "enter other", "stay other", "exit other", "hit other" under the receiving object.
class Recorder : public Behaviour {
 public:
  std::vector<std::string> log;
  std::vector<std::string>* out = &log;  // a list that outlives the recorder, when it may be destroyed
  // Take leaves this list alone; a test that wants a fresh start clears it by hand.
  std::vector<Collision> collisions;
  // Off by default because a stay repeats for as long as the contact lasts and would swamp the
  // log.
  bool logStays = false;
  std::function<void(Collider&)> onEnter;
  std::function<void(const Collision&)> onCollision;

  void OnTriggerEnter(Collider& other) override {
    // Logged before the hook runs, so the entry is there whatever the hook does.
    out->push_back("enter " + other.name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override {
    if (logStays) out->push_back("stay " + other.name());
  }
  void OnTriggerExit(Collider& other) override { out->push_back("exit " + other.name()); }
  void OnCollisionEnter(const Collision& c) override {
    out->push_back("hit " + c.collider->name());
    collisions.push_back(c);
    if (onCollision) onCollision(c);
  }
  // Empties `log`, not the list `out` points to: once `out` is redirected this returns nothing
  // new. The local `out` hides the member.
  std::vector<std::string> Take() {
    auto out = std::move(log);
    // A moved-from vector has no promised content, so it is cleared.
    log.clear();
    return out;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Settings are static and outlive a test. They are reset on both sides: before a derived
  // fixture's constructor makes its own changes, and after its destructor.
  PhysicsTest() { Physics::ResetSettings(); }
  ~PhysicsTest() override { Physics::ResetSettings(); }

  static GameObject* Object(const std::string& name, const Vector3& position, int layer = 0,
                            const Quaternion& rotation = Quaternion::identity) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPositionAndRotation(position, rotation);
    g->SetLayer(layer);
    return g;
  }
  static BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size = Vector3::one,
                          int layer = 0, const Quaternion& rotation = Quaternion::identity) {
    auto* b = Object(name, position, layer, rotation)->AddComponent<BoxCollider>();
    b->size = size;
    return b;
  }
  static SphereCollider* Sphere(const std::string& name, const Vector3& position, float radius = 0.5f, int layer = 0) {
    auto* s = Object(name, position, layer)->AddComponent<SphereCollider>();
    s->radius = radius;
    return s;
  }
  // Keeps order and repeats, so comparing names also checks the order of results and that nothing
  // is reported twice.
  static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->name());
    return out;
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.collider->name());
    return out;
  }

  // GoogleTest makes a new fixture for each test, so each starts with its own world. As a member
  // it exists before any constructor body places objects.
  engine::testing::TestWorld world{1};
};

}  // namespace physics_test
