// The Bullet world behind Physics and the physics components: which Bullet object stands for
// which collider, keeping them in step with transforms, stepping, queries and contact events.
// Private to engine/physics (Bullet types live here).
#pragma once
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BelowCache.h"
#include "engine/physics/detail/LayerIndex.h"
#include "engine/physics/detail/PoseCache.h"
#include "engine/physics/detail/RayCandidates.h"
#include "engine/physics/detail/ShapeDesc.h"
#include "engine/physics/detail/StepWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class CharacterJoint;
}

namespace engine::detail {

struct BodyState;

// What a Bullet collision object's user pointer names: one collider on its own, or a body whose
// compound shape holds its colliders.
struct Record {
  struct ColliderState* single = nullptr;
  BodyState* body = nullptr;  // the owning body (compound) or the body a single one belongs to
  bool compound = false;
  // Only for objects awake at every step, and apart, so that the states stay small for the pass
  // over every collider; forgotten whenever the Bullet object or its proxy is made anew.
  std::unique_ptr<BoxMemo> box;
};

struct ColliderState {
  Collider* collider = nullptr;
  std::size_t listIndex = SIZE_MAX;  // place in the world's list while it wants the world
  bool pending = false;              // waiting to be (re)built at the next flush
  bool inWorld = false;
  BodyState* body = nullptr;  // attached body while in the world
  int childIndex = -1;        // place in the body's compound, or -1 when on its own
  // Own Bullet object when not a compound child.
  Record record;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  WorldShape built;  // the shape as it was built (scale, pose)
  bool trigger = false;
  int layer = 0;
  ShapeFieldMemo shapeFields;  // forgotten whenever `built` is made anew
  // Beside the flag and the memo, so that the pass before each step reads one line of the state.
  std::uint64_t movedPass = 0;  // the last full pass that found it below a moved transform
  PoseCache pose;           // up to the root, or up to the body's transform for a compound child
  std::uint32_t epoch = 0;  // bumped each time it is enabled, not when merely rebuilt
  std::uint64_t seen = 0;   // Transform::changeStamp() when its transforms were last compared
  int ignoredPairs = 0;
  // The contact hooks some behaviour on its object or its body's overrides, as of these
  // components and this body (see ReceiverHooks).
  std::uint8_t receiverHooks = 0;
  std::uint64_t receiversStamp = 0;
  const BodyState* receiversBody = nullptr;
  int indexLayer = -1;  // the layer it is grouped under while listed
  std::size_t indexSlot = 0;
};

// The contact hooks (BehaviourHooks) that some behaviour would receive for this collider: those
// overridden on its object, or on its body's object when that is another one.
std::uint8_t ReadReceiverHooks(ColliderState& s);
inline std::uint8_t ReceiverHooks(ColliderState& s) {
  if (s.receiversStamp == GameObject::componentsStamp() && s.receiversBody == s.body) return s.receiverHooks;
  return ReadReceiverHooks(s);
}

struct JointState;

// A body's settings inputs as ApplySettings last took them, on the build of the body `serial`
// names (0: nothing known).
struct SettingsMemo {
  std::uint64_t serial = 0;
  float dt = 0;
  Vector3 gravity;
  float mass = 0, drag = 0, angularDrag = 0;
  bool useGravity = false, isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

struct BodyState {
  Rigidbody* rigidbody = nullptr;
  std::size_t listIndex = SIZE_MAX;
  bool pending = false;
  bool inWorld = false;
  bool rebuild = false;  // children or settings changed: rebuild before the next use
  Record record;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;  // keeps a body without colliders valid for Bullet
  std::vector<ColliderState*> children;        // compound order
  std::vector<ColliderState*> attached;        // its colliders that are Bullet objects of their own
  PoseCache pose;
  Vector3 comLocal;                 // centre of mass from the transform's origin, in its rotated frame
  int depth = 0;                    // transform depth: parents write back first
  BodyState* parentBody = nullptr;  // the nearest body above, for the write-back
  bool written = false;
  std::uint64_t serial = 0;  // changes on each rebuild, so joints know to follow
  std::uint32_t childPoses = 0;  // bumped when a compound child moves within the body
  // Settings as last applied.
  float mass = -1, drag = -1, angularDrag = -1, dampingStep = -1;
  bool kinematic = false, useGravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  Vector3 gravity;
  // Motion waiting for the next step.
  Vector3 force, torque, deltaV, deltaW, angularAcceleration, torqueImpulse;
  bool movePosition = false, moveRotation = false;
  Vector3 movePositionTarget;
  Quaternion moveRotationTarget;
  btTransform lastWritten;
  Vector3 preStepVelocity;
  std::uint64_t seen = 0;       // as for colliders
  std::uint64_t movedPass = 0;  // as for colliders
  SettingsMemo settingsSeen;
};

struct JointState {
  CharacterJoint* joint = nullptr;
  std::size_t listIndex = SIZE_MAX;
  std::unique_ptr<btConeTwistConstraint> constraint;
  BodyState* a = nullptr;
  BodyState* b = nullptr;
  std::uint64_t serialA = 0, serialB = 0;
  bool warned = false;
};

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();

  // Component lifecycle.
  void ColliderEnabled(Collider& c);
  void ColliderDisabled(Collider& c);
  void ColliderDestroyed(const Collider& c);
  void ShapeChanged(Collider& c);
  void BodyEnabled(Rigidbody& r);
  void BodyDisabled(Rigidbody& r);
  void JointEnabled(CharacterJoint& j);
  void JointDisabled(CharacterJoint& j);

  // The live Bullet body of a Rigidbody, built first if it waits; null when out of the world.
  btRigidBody* LiveBody(const Rigidbody& r);
  BodyState* StateOf(const Rigidbody& r) const;
  ColliderState* StateOf(const Collider& c) const;

  // Structural changes, then the poses of whatever transforms moved since the last look; `full`
  // also re-reads shapes and body settings (before a step).
  void Flush(bool full);
  void Step(float dt);

  // The nearest hit into `first`, or every hit into `all`; `anyHit` stops at the first found
  // (whichever that is: only whether there was one is to be relied on).
  bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int mask, QueryTriggerInteraction q,
               RaycastHit* first, std::vector<RaycastHit>* all, bool anyHit = false);
  bool SphereCast(const Vector3& origin, float radius, const Vector3& dir, float maxDistance, int mask,
                  QueryTriggerInteraction q, RaycastHit* first, std::vector<RaycastHit>* all);
  // Collects overlapping colliders (sorted by creation order); stops at the first when `any`.
  void Overlap(btConvexShape& shape, const btTransform& pose, int mask, QueryTriggerInteraction q, bool any,
               std::vector<Collider*>& out);

  void IgnoreCollision(Collider* a, Collider* b, bool ignore);
  bool IgnoredPair(const Collider* a, const Collider* b) const;
  void IgnoreLayers(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const { return (layerIgnore_[a & 31] & (1u << (b & 31))) == 0; }
  void ResetSettings();
  void DebugLines(std::vector<std::pair<Vector3, Vector3>>& out);
  // Colliders and bodies still listed; none once their objects are gone.
  std::size_t listedCount() const { return colliders_.size() + bodies_.size(); }

  // May these two colliders touch or trigger each other (layers, ignored pairs, destroys)?
  bool PairAllowed(const ColliderState& a, const ColliderState& b) const;
  // Whether a query may report this collider.
  bool QueryAccepts(const ColliderState& c, int mask, bool triggers) const;
  // The collider a Bullet object (and compound child index) stands for.
  static ColliderState* Resolve(const btCollisionObject* o, int childIndex);
  static Record* RecordOf(const btCollisionObject* o) { return static_cast<Record*>(o->getUserPointer()); }

  // One broadphase pair's narrow phase, as Bullet's step asks for it. A trigger pair that nobody
  // hears has its points dropped; one whose two sides have not moved or changed shape since its
  // narrow phase ran in the last step overlaps as it did, so its manifold stands and the narrow
  // phase is skipped (a dynamic body counts as still only while its pose stays the same to the bit).
  // Defined with the pass over the pairs, into which it is folded.
  [[gnu::always_inline]] inline void NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                              const btDispatcherInfo& info);
  // Brings the stamp the pair callback reads who hears triggers by up to date; once per pass over
  // the pairs (nothing in it adds or removes components or body links).
  void TakeHeardStamp();
  // The world Bullet's callbacks reach, once made.
  static PhysicsWorld* current() { return current_; }

  btDiscreteDynamicsWorld& bullet() { return *world_; }
  std::uint64_t stepIndex() const { return stepIndex_; }

 private:
  PhysicsWorld();

  // Structure.
  void ProcessPending();
  void Queue(ColliderState& s);
  void Queue(BodyState& b);
  void Attach(ColliderState& s);
  void Detach(ColliderState& s);  // out of the world, keeps its place in the list
  BodyState* FindBody(const Collider& c) const;
  void BuildShape(ColliderState& s, bool forDynamicBody);
  void AddSingle(ColliderState& s, BodyState* body);
  void RemoveSingle(ColliderState& s);
  void RebuildBody(BodyState& b);
  void RemoveBody(BodyState& b);  // the Bullet body out of the world; children stay listed
  void ReleaseJointsOf(BodyState& b);
  void UpdateJoints();
  void ApplySettings(BodyState& b, float dt);
  void RefreshPairs(ColliderState& s);

  // Transforms.
  // `layers`: some object's layer may have changed; `moved`: its transforms may have.
  bool SyncCollider(ColliderState& s, bool full, bool layers = true, bool moved = true);
  // Whether the full pass's checks find a collider as built: its shape, trigger flag and (when
  // `layers`) layer, and no destroy pending.
  static bool Unchanged(ColliderState& s, bool layers);
  static bool ShapeAsBuilt(ColliderState& s);  // asks the collider, and learns its fields on a yes
  // Flush(false) before a query, known to have nothing to do (no call) while no transform moved
  // since the last pass and nothing waits to be built.
  void FlushForQuery();
  void SyncBody(BodyState& b, bool full, bool moved = true);
  bool SettingsStand(const BodyState& b) const;  // ApplySettings would change nothing
  void RememberSettings(BodyState& b);
  void CollectMoved();  // the listed bodies and colliders below the transforms moved since the last take
  void SyncMoved();
  void SetSinglePose(ColliderState& s);
  // Wakes the dynamic bodies whose boxes meet the object's (or `before`, a box it had).
  void WakeAround(const btCollisionObject& o, const btDbvtVolume* before = nullptr);
  void WriteBack();
  btTransform BodyPoseFromTransform(const BodyState& b) const;

  // Queries: the length a ray or sweep from `origin` along unit `d` runs (flushed first), or 0
  // when there is nothing to cast (an origin out of bounds, a zero direction, no distance).
  float CastLength(const Vector3& origin, const Vector3& d, float maxDistance);
  // Tests the probe against the colliders of the mask's layers one by one, as the broadphase
  // would; false (nothing done) when those layers hold too many for that to pay.
  bool OverlapFew(btCollisionObject& probe, int mask, btCollisionWorld::ContactResultCallback& cb);

  // Contacts.
  void ApplyMotion(float dt);
  void SortPairs();  // pairs_ from manifold order into collider id order
  void DispatchEvents();

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<StepWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<ColliderState*> colliders_;
  LayerIndex layerIndex_;  // colliders_ by layer
  RayCandidates rayCandidates_;
  std::vector<BodyState*> bodies_;
  std::vector<JointState*> joints_;
  std::vector<ColliderState*> pendingColliders_;
  std::vector<BodyState*> pendingBodies_;
  bool rebuildWaiting_ = false;  // some body has `rebuild` set
  bool bodyOrderDirty_ = true;
  std::vector<BodyState*> writeOrder_;

  struct PairKey {
    std::uint64_t a, b;
    bool operator==(const PairKey& o) const = default;
  };
  struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const {
      return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
    }
  };
  static PairKey KeyOf(const Collider* a, const Collider* b);
  std::unordered_set<PairKey, PairKeyHash> ignoredPairs_;
  std::uint32_t layerIgnore_[32] = {};

  // The overlapping pairs after the last step, sorted by collider ids.
  struct Contact {
    std::uint64_t idA = 0, idB = 0;  // idA < idB
    Ref<Collider> a, b;
    std::uint32_t epochA = 0, epochB = 0;
    bool trigger = false;
    const btPersistentManifold* manifold = nullptr;  // this step only: where the points are
    std::uint8_t hooksA = 0, hooksB = 0;             // ReceiverHooks of each side when gathered
    bool stay = false;                               // a trigger pair that was already touching
  };
  std::vector<Contact> lastPairs_;
  std::vector<Contact> pairs_;
  // The colliders each manifold place named at the last gathering, by its objects and child
  // indices: they name the same ones while no Bullet object comes or goes and no collider joins
  // or leaves a body. Null sides: the manifold gives no pair.
  struct GatheredSides {
    const btCollisionObject* object0 = nullptr;
    const btCollisionObject* object1 = nullptr;
    int index0 = 0, index1 = 0;
    ColliderState* a = nullptr;  // the lower collider id
    ColliderState* b = nullptr;
    bool trigger = false;
  };
  std::vector<GatheredSides> gatheredSides_;
  std::uint64_t sidesObjects_ = ~std::uint64_t{0}, sidesLinks_ = 0;
  std::uint64_t worldObjects_ = 0;  // bumped whenever a Bullet object joins or leaves the world
  // The ids of the last gathering, in manifold order, and the places that sorted it.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> gatheredIds_;
  std::vector<std::uint32_t> sortedPlaces_;
  // Bumped whenever the gathered ids change: lastPairs_ holds the same ids in the same places
  // as this step's pairs while both were sorted from the same gathering.
  std::uint64_t gatheredVersion_ = 0, lastPairsVersion_ = ~std::uint64_t{0};
  std::vector<Contact> sortedPairs_;
  // One manifold that gave a pair at a gathering, in manifold order, with what the pair is made of
  // (a with the lower id); the last step's list and the stamps it was gathered under.
  struct GatheredPair {
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    std::uint64_t idA = 0, idB = 0;
    std::uint32_t epochA = 0, epochB = 0;
    std::int32_t manifold = 0;
    std::uint32_t trigger = 0;
  };
  std::vector<GatheredPair> gathered_, lastGathered_;
  std::vector<std::uint32_t> heardStays_;  // places in lastPairs_ of pairs some side hears stays for
  std::uint64_t lastGatherComponents_ = ~std::uint64_t{0}, lastGatherLinks_ = ~std::uint64_t{0};
  bool lastPairsFresh_ = false;  // some trigger pair in lastPairs_ entered at its step
  std::uint64_t stepIndex_ = 1;
  struct StillSide {
    const btCollisionShape* shape = nullptr;
    int revision = 0;  // the update revision, unless dynamic
    int shapeRevision = 0;
    std::uint32_t childPoses = 0;
    bool dynamic = false;
    bool compound = false;  // a body's compound
    std::array<std::uint32_t, 12> pose{};  // a dynamic body's world transform, as bits
  };
  // What the pair callback knows of one broadphase pair. A pair names its slot by its user field
  // (place + 1), which Bullet zeroes for a new pair and carries along when it moves the pair
  // within its array; the proxies tell a reused slot apart. A pair with no trigger on either side
  // stays so for its life and names kSolidPair instead of a slot.
  struct PairMemo {
    const btBroadphaseProxy* proxy0 = nullptr;  // null for a free slot
    const btBroadphaseProxy* proxy1 = nullptr;
    const btCollisionObject* object0 = nullptr;
    const btCollisionObject* object1 = nullptr;
    std::uint64_t seen = 0;  // the last step the pair came to the callback
    // Whether either side hears triggers, as of this heardStamp_.
    std::uint64_t heardAt = 0;
    bool heard = false;
    // Not heard: the manifolds of `cleared` were emptied and no narrow phase has run since.
    bool clearedValid = false;
    const btCollisionAlgorithm* cleared = nullptr;
    // Heard: the last step its narrow phase ran, or that it was found still, with that algorithm.
    std::uint64_t step = 0;
    const btCollisionAlgorithm* algorithm = nullptr;
    StillSide side0, side1;
  };
  static constexpr std::uintptr_t kSolidPair = ~std::uintptr_t{0};
  static void StillSideOf(const btCollisionObject& o, StillSide& out);
  static bool StillSideIs(const btCollisionObject& o, const StillSide& was);
  [[gnu::noinline]] static bool StillSideIsSlow(const btCollisionObject& o, const StillSide& was);
  static void NearSolidPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  // The pair callback's rarer paths, kept out of it so that it stays small.
  [[gnu::noinline]] PairMemo* FirstNear(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                        const btDispatcherInfo& info);
  [[gnu::noinline]] void ReadHeard(PairMemo& m);
  [[gnu::noinline]] static void ClearManifolds(PairMemo& m, btBroadphasePair& pair);
  [[gnu::noinline]] void NearTriggerPair(PairMemo& m, btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                         const btDispatcherInfo& info);
  [[gnu::noinline]] static void NearSolidNarrow(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                                const btDispatcherInfo& info);
  static inline PhysicsWorld* current_ = nullptr;
  // Bumped whenever the components stamp or the body links have moved since the last pass over
  // the pairs (1 onwards, so a new slot's 0 is always out of date).
  std::uint64_t heardStamp_ = 1, heardComponents_ = ~std::uint64_t{0}, heardLinks_ = ~std::uint64_t{0};
  void ForgetOldStillPairs();  // slots whose pairs did not come to the last step's callback
  std::vector<PairMemo> pairMemos_;
  std::vector<std::uint32_t> freePairMemos_;
  float stepDt_ = 0.02f;
  std::uint64_t posesSeen_ = 0;  // Transform::changeStamp() at the last pass over every pose
  std::uint64_t fullPasses_ = 0;
  std::uint64_t layersChecked_ = ~std::uint64_t{0};  // GameObject::layerChanges() at the last full pass
  // Scratch for the pass over moved transforms only.
  std::vector<Transform*> changed_, walk_;
  std::vector<BodyState*> movedBodies_;
  std::vector<ColliderState*> movedColliders_;
  // The colliders and bodies below a moved transform, in walk order, while neither the hierarchy
  // nor any object's components change (most frames move the same few trees). Their states are
  // read at use: a component's state comes and goes with its enabling.
  using Below = BelowCache::Below;
  const Below& BelowOf(Transform& t);
  BelowCache below_;
  std::uint64_t belowHierarchy_ = 0, belowComponents_ = 0;
  std::uint64_t bodyLinks_ = 0;  // bumped whenever a collider joins or leaves a body
  int objectsAtOptimize_ = 0;
  int stillLeavesAtOptimize_ = 0;
  bool inStep_ = false;
};

}  // namespace engine::detail
