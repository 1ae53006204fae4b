// The step's passes against Bullet's own (islands, solver setup, kinematic velocities, motion
// prediction): two worlds built and driven alike, one Bullet's and one ours, must hold the same
// state to the bit after every step, through wakes, sleeps by timer, joints, pairs coming and
// going, bodies coming and going, and a kinematic body setting off after a long rest.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/physics/detail/StepWorld.h"

namespace physics_test {
namespace {

using engine::detail::StepWorld;

// Given to stepSimulation both as the elapsed time and as the fixed step.
constexpr btScalar kStep = btScalar(1) / 60;

// One world with its own Bullet parts; objects are made and removed by index, alike in both twins.
struct Twin {
  // The two worlds differ in class alone: dispatcher, broadphase, solver and settings are of the
  // same kind, and private to each twin, so no state leaks from one to the other.
  explicit Twin(bool ours) {
    if (ours) {
      world = std::make_unique<StepWorld>(&dispatcher, &broadphase, &solver, &config);
    } else {
      world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    }
    // Bullet then refreshes the bounds of active objects only, so a sleeper keeps its old ones
    // until it wakes.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(btVector3(0, -10, 0));
  }
  // Joints leave first, since they refer to bodies; then the objects, while the broadphase and
  // dispatcher that hold their proxies and pairs still live; the world goes last.
  ~Twin() {
    for (auto& j : joints) world->removeConstraint(j.get());
    // Slots emptied by Remove are null and are passed over.
    for (auto& o : objects)
      if (o && o->getBroadphaseHandle()) world->removeCollisionObject(o.get());
    world.reset();
  }
  // The world holds pointers to this twin's own members, so a copy would point into the wrong
  // twin.
  Twin(const Twin&) = delete;
  Twin& operator=(const Twin&) = delete;

  // Bullet bodies don't own their shapes. The twin keeps each one until it dies itself, even after
  // Remove has deleted the object that used it.
  btCollisionShape* Shape(const btVector3& half) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    return shapes.back().get();
  }
  // A body of this mass (0: kinematic) at `at`; extra collision flags as given.
  btRigidBody* Body(btScalar mass, const btVector3& at, const btVector3& half = btVector3(0.5f, 0.5f, 0.5f),
                    int flags = 0) {
    btCollisionShape* shape = Shape(half);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    // Bullet takes a kinematic body's velocity from the gap between interpolation pose and world
    // pose. Left at the origin, a body placed at x = -4 would start with -4 * 60 = -240 units per
    // second.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    if (mass == 0) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      // Must come before addRigidBody: Bullet puts a zero-mass body to sleep as it joins, and
      // DISABLE_DEACTIVATION is a state that withstands this.
      body->forceActivationState(DISABLE_DEACTIVATION);
    }
    // Added to the flags the constructor chose, and before the body joins, because the world picks
    // its collision filter from them.
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    btRigidBody* out = body.get();
    world->addRigidBody(out);
    objects.push_back(std::move(body));
    return out;
  }
  // A plain collision object, not a rigid body: it fills an index in `objects` too, but RigidAt
  // must not be asked for it.
  btCollisionObject* Scenery(const btVector3& at, const btVector3& half, int flags = 0) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(Shape(half));
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | flags);
    btCollisionObject* out = o.get();
    world->addCollisionObject(out);
    objects.push_back(std::move(o));
    return out;
  }
  // Joints on the object go first, or they would be left pointing at a deleted body. The slot is
  // emptied rather than erased, so the indices of later objects still hold for RigidAt and further
  // calls. It must not be empty already.
  void Remove(std::size_t i) {
    for (auto it = joints.begin(); it != joints.end();) {
      if (&(*it)->getRigidBodyA() == objects[i].get() || &(*it)->getRigidBodyB() == objects[i].get()) {
        world->removeConstraint(it->get());
        it = joints.erase(it);
      } else {
        ++it;
      }
    }
    world->removeCollisionObject(objects[i].get());
    objects[i].reset();
  }
  // The index must name a live body: upcast gives null for scenery, and the result is dereferenced
  // unchecked.
  btRigidBody& RigidAt(std::size_t i) { return *btRigidBody::upcast(objects[i].get()); }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;
  // Declared last because its constructor takes pointers to the parts above.
  std::unique_ptr<btDiscreteDynamicsWorld> world;
};

// Stricter than ==: 0 and -0 differ here, while two NaNs with the same bits match.
bool SameBits(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// Leaves out the vector's fourth component, which is padding and may differ without meaning.
bool SameXyz(const btVector3& a, const btVector3& b) { return SameBits(&a[0], &b[0], 3 * sizeof(btScalar)); }

bool SamePose(const btTransform& a, const btTransform& b) {
  for (int r = 0; r < 3; ++r)
    if (!SameXyz(a.getBasis()[r], b.getBasis()[r])) return false;
  return SameXyz(a.getOrigin(), b.getOrigin());
}

// Where the two worlds first differ, or "" when they hold the same.
std::string Difference(Twin& a, Twin& b) {
  // Checked first, so that the loop can index both worlds by one count.
  if (a.world->getNumCollisionObjects() != b.world->getNumCollisionObjects()) return "object count";
  if (a.dispatcher.getNumManifolds() != b.dispatcher.getNumManifolds()) return "manifold count";
  for (int i = 0; i < a.world->getNumCollisionObjects(); ++i) {
    // Objects are paired by place in the world's array, so both worlds must also keep them in the
    // same order through removals.
    const btCollisionObject* x = a.world->getCollisionObjectArray()[i];
    const btCollisionObject* y = b.world->getCollisionObjectArray()[i];
    const std::string at = "object " + std::to_string(i) + ": ";
    if (!SamePose(x->getWorldTransform(), y->getWorldTransform())) return at + "pose";
    if (!SamePose(x->getInterpolationWorldTransform(), y->getInterpolationWorldTransform()))
      return at + "interpolated pose";
    if (x->getActivationState() != y->getActivationState()) return at + "activation";
    // The getter returns a value, and SameBits needs an address.
    const btScalar dx = x->getDeactivationTime(), dy = y->getDeactivationTime();
    if (!SameBits(&dx, &dy, sizeof dx)) return at + "deactivation time";
    if (x->getIslandTag() != y->getIslandTag()) return at + "island";
    if (x->getCompanionId() != y->getCompanionId()) return at + "companion";
    const btScalar hx = x->getHitFraction(), hy = y->getHitFraction();
    if (!SameBits(&hx, &hy, sizeof hx)) return at + "hit fraction";
    // Null for scenery, which has no velocity to compare.
    const btRigidBody* rx = btRigidBody::upcast(x);
    const btRigidBody* ry = btRigidBody::upcast(y);
    if (rx && (!SameXyz(rx->getLinearVelocity(), ry->getLinearVelocity()) ||
               !SameXyz(rx->getAngularVelocity(), ry->getAngularVelocity())))
      return at + "velocity";
  }
  return "";
}

struct Scene {
  const char* name;
  // Runs once for each twin, as does `drive`, so it must depend on nothing but its arguments, or
  // the twins would be driven apart.
  std::function<void(Twin&)> build;
  std::function<void(Twin&, int step)> drive;  // before each step
  int steps;
};

// `gap` runs from centre to centre and the boxes are 1 wide, so 1.02 leaves 0.02 between
// neighbours.
void BoxRow(Twin& t, int n, btScalar y, btScalar gap) {
  for (int i = 0; i < n; ++i) t.Body(1, btVector3(i * gap, y, 0));
}

const std::vector<Scene>& Scenes() {
  static const std::vector<Scene> scenes = {
      {"a pile settles and sleeps by timer",
       [](Twin& t) {
         t.Scenery(btVector3(0, -1, 0), btVector3(20, 1, 20));
         // Heights run 0.6, 1.65, 2.7 and so on: the lowest box drops 0.1 to the floor and each
         // next one 0.05 more, with x swinging between 0 and 0.3.
         for (int i = 0; i < 6; ++i) t.Body(1, btVector3(btScalar(i % 2) * 0.3f, 0.6f + btScalar(i) * 1.05f, 0));
         BoxRow(t, 3, 0.5f, 1.5f);
       },
       nullptr, 400},
      {"a kinematic sweeps through sleeping bodies",
       [](Twin& t) {
         t.Scenery(btVector3(0, -1, 0), btVector3(20, 1, 20));
         BoxRow(t, 5, 0.5f, 1.2f);
         t.Body(0, btVector3(-4, 0.5f, 0), btVector3(0.6f, 0.6f, 0.6f));
       },
       [](Twin& t, int step) {
         // From step 200 to 329 it moves 130 * 0.05 = 6.5, from x = -4 to 2.5, at 3 units per
         // second. Its front meets the first box after about 58 steps, and step 330 lifts it 10
         // clear of the row.
         if (step < 200 || step > 330) return;  // the row sleeps first; then the mover leaves it
         // The mover was built last, and nothing is added later in this scene.
         btRigidBody& k = t.RigidAt(t.objects.size() - 1);
         btTransform pose = k.getWorldTransform();
         pose.getOrigin() += step == 330 ? btVector3(0, 10, 0) : btVector3(0.05f, 0, 0);
         // The interpolation pose is left behind on purpose: the difference is what the step turns
         // into velocity.
         k.setWorldTransform(pose);
       },
       400},
      {"joints hold bodies together and to the world",
       [](Twin& t) {
         t.Scenery(btVector3(0, -1, 0), btVector3(20, 1, 20));
         btRigidBody* a = t.Body(1, btVector3(0, 3, 0));
         btRigidBody* b = t.Body(1, btVector3(1.2f, 3, 0));
         btRigidBody* c = t.Body(1, btVector3(5, 3, 0));
         btRigidBody* d = t.Body(1, btVector3(8, 0.5f, 0));
         t.joints.push_back(
             std::make_unique<btPoint2PointConstraint>(*a, *b, btVector3(0.6f, 0, 0), btVector3(-0.6f, 0, 0)));
         // One body only: c hangs from the world point where its pivot starts, (5, 4, 0).
         t.joints.push_back(std::make_unique<btPoint2PointConstraint>(*c, btVector3(0, 1, 0)));
         // The pivots start at x = 1.2 and x = 8, so this joint drags b and d together, and links
         // a, b and d into one island.
         t.joints.push_back(std::make_unique<btPoint2PointConstraint>(*b, *d, btVector3(0, 0, 0), btVector3(0, 2, 0)));
         // `true` turns off collisions between the bodies a joint links.
         for (auto& j : t.joints) t.world->addConstraint(j.get(), true);
       },
       [](Twin& t, int step) {
         // With this joint off, d is no longer tied to a and b, so islands must be worked out
         // without it.
         if (step == 150) t.joints[2]->setEnabled(false);
       },
       300},
      {"bodies come and go, and a sleeper is pushed awake",
       [](Twin& t) {
         t.Scenery(btVector3(0, -1, 0), btVector3(20, 1, 20));
         BoxRow(t, 6, 0.5f, 1.02f);
       },
       [](Twin& t, int step) {
         // Index 0 is the floor and 1 to 6 the row, so this body gets 7. Remove(2) later takes the
         // box at x = 1.02, and 4 is still the one at x = 3.06.
         if (step == 40) t.Body(1, btVector3(2, 3, 0));
         if (step == 60) t.Remove(2);
         if (step == 90) t.Scenery(btVector3(-3, 0.5f, 0), btVector3(0.5f, 0.5f, 0.5f));
         if (step == 250) {
           // An impulse alone doesn't wake a Bullet body; it has to be activated first.
           t.RigidAt(4).activate(true);
           t.RigidAt(4).applyCentralImpulse(btVector3(0, 4, 1));
         }
         if (step == 260) t.Remove(1);
       },
       400},
      {"bodies pass through one another, past scenery that answers nothing",
       [](Twin& t) {
         t.world->setGravity(btVector3(0, 0, 0));
         for (int i = 0; i < 4; ++i)
           t.Scenery(btVector3(btScalar(i) * 3, 0, 0), btVector3(1, 1, 1), btCollisionObject::CF_NO_CONTACT_RESPONSE);
         for (int i = 0; i < 8; ++i) {
           btRigidBody* b = t.Body(1, btVector3(btScalar(i) * 1.3f, btScalar(i % 3) * 0.4f, btScalar(i % 2) * 0.7f),
                                   btVector3(0.4f, 0.4f, 0.4f),
                                   i % 4 == 3 ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
           b->setLinearVelocity(btVector3(i % 2 ? 2.0f : -2.0f, 0, 0));
           // Keeps them all awake, which is why the test asks for no sleepers in this scene.
           b->forceActivationState(DISABLE_DEACTIVATION);
         }
       },
       nullptr, 300},
  };
  return scenes;
}

TEST(IslandPassTest, EveryStepLeavesBothWorldsAlikeToTheBit) {
  for (const Scene& scene : Scenes()) {
    // Islands solved in batches (the default), one by one, or all together in one unsplit group.
    struct Solving {
      const char* name;
      int batch;
      bool split;
    };
    for (const Solving& solving :
         {Solving{"batched", 128, true}, Solving{"one by one", 1, true}, Solving{"unsplit", 128, false}}) {
      SCOPED_TRACE(std::string(scene.name) + ", " + solving.name);
      // Built afresh for each way of solving, so no contacts or solver state carry over.
      Twin bullet(false), ours(true);
      for (Twin* t : {&bullet, &ours}) {
        t->world->getSolverInfo().m_minimumSolverBatchSize = solving.batch;
        t->world->getSimulationIslandManager()->setSplitIslands(solving.split);
      }
      scene.build(bullet);
      scene.build(ours);
      int sleeping = 0, awake = 0;
      for (int step = 0; step < scene.steps; ++step) {
        if (scene.drive) {
          scene.drive(bullet, step);
          scene.drive(ours, step);
        }
        // With no substeps allowed Bullet takes exactly one step of the given length and keeps no
        // leftover time.
        bullet.world->stepSimulation(kStep, 0, kStep);
        ours.world->stepSimulation(kStep, 0, kStep);
        const std::string diff = Difference(bullet, ours);
        // Stops at the first difference, since later steps would merely carry it on.
        ASSERT_EQ(diff, "") << "after step " << step;
        // Counting in one world is enough: the activation states have just been found equal.
        for (int i = 0; i < ours.world->getNumCollisionObjects(); ++i) {
          const btCollisionObject* o = ours.world->getCollisionObjectArray()[i];
          if (o->isStaticOrKinematicObject()) continue;
          ++(o->getActivationState() == ISLAND_SLEEPING ? sleeping : awake);
        }
      }
      // Each scene must have both, or it shows nothing of the passes' wakes and sleeps.
      EXPECT_GT(awake, 0);
      // Chosen by a piece of the scene's name, so renaming that scene changes what is checked.
      if (std::string(scene.name).find("pass through") == std::string::npos) {
        EXPECT_GT(sleeping, 0);
      }
    }
  }
}

}  // namespace
}  // namespace physics_test
