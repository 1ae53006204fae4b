// Physics: the static API over the world, and the frame hook that steps it.
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

using detail::PhysicsWorld;
using detail::ToBt;

namespace {
// The initialiser runs for its side effect: it registers the step before main, and the bool only
// gives it somewhere to live. The flag is read at each FixedStep call, so switching autoSimulation
// takes effect from the next one without registering again.
[[maybe_unused]] const bool stepHook = FrameHooks::Add(FramePhase::FixedStep, [] {
  if (Physics::autoSimulation) PhysicsWorld::Get().Step(Time::fixedDeltaTime);
});
// The second callback reports leftovers: an empty string when nothing is listed, otherwise text
// such as "3 colliders or bodies still in the world".
[[maybe_unused]] const bool reset = FrameHooks::OnReset("physics", Physics::ResetSettings, [] {
  const std::size_t n = PhysicsWorld::Get().listedCount();
  return n == 0 ? std::string() : std::to_string(n) + " colliders or bodies still in the world";
});
// The probe for a box overlap, as built for these half extents (and its margin, which follows
// from them): the same few sizes come back every frame, and a built box is only ever read.
btBoxShape& ProbeBox(const btVector3& h) {
  // An empty optional marks a slot not yet built, so the zeroed key is never taken for a real
  // size.
  struct Slot {
    std::array<std::uint32_t, 3> key{};
    std::optional<btBoxShape> shape;
  };
  // Each size has one possible slot, and a different size landing there replaces the shape. The
  // returned reference therefore holds only until a later call, so use it at once and don't keep
  // it. The slots are shared without a lock, so calls must not overlap across threads.
  static std::array<Slot, 32> slots;
  const std::array<std::uint32_t, 3> key = {std::bit_cast<std::uint32_t>(h.x()), std::bit_cast<std::uint32_t>(h.y()),
                                            std::bit_cast<std::uint32_t>(h.z())};
  // The shift keeps the top five bits, 0 to 31, which covers the 32 slots exactly. With a larger
  // array the extra slots would never be used unless the shift changed too.
  const std::uint32_t mix = (key[0] * 0x9E3779B1u) ^ (key[1] * 0x85EBCA77u) ^ (key[2] * 0xC2B2AE3Du);
  Slot& slot = slots[(mix >> 27) % slots.size()];
  // Different sizes can share a slot, so the whole key is compared, bit for bit.
  if (!slot.shape || slot.key != key) {
    slot.shape.emplace(h);
    // The margin stays at or below half the thinnest half extent, since Bullet takes it out of the
    // box's inner dimensions. Half extents of 0.5 give 0.01, while a 0.004 thin side gives 0.002.
    slot.shape->setMargin(std::min({0.01f, h.x() * 0.5f, h.y() * 0.5f, h.z() * 0.5f}));
    slot.key = key;
  }
  return *slot.shape;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, triggers, &hit, nullptr);
}

// The local hit is filled and dropped, as the caller wants only the yes or no.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, triggers, &hit, nullptr, true);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

// The direction goes on unnormalised with its own length as the limit: from (0,0,0) to (0,0,5) it
// is (0,0,5) with distance 5. This relies on maxDistance being a length, not a multiple of the
// direction.
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
  Vector3 d = end - start;
  return Raycast(start, d, hit, d.magnitude(), layerMask, triggers);
}

// Passing the list in place of a single hit asks for every hit; the list stays empty on a miss.
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  PhysicsWorld::Get().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr, &hits);
  return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit, nullptr);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  PhysicsWorld::Get().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, nullptr, &hits);
  return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  // A NaN, infinite or negative radius finds nothing, but zero goes on and is raised to 1e-4
  // below.
  if (!detail::InBounds(center) || !std::isfinite(radius) || radius < 0) return out;
  btSphereShape shape(std::clamp(radius, 1e-4f, detail::kMaxExtent));
  PhysicsWorld::Get().Overlap(shape, btTransform(btMatrix3x3::getIdentity(), ToBt(center)), layerMask, triggers, false,
                              out);
  return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!detail::InBounds(center) || !detail::Finite(halfExtents) || !detail::Finite(orientation)) return out;
  // Signs are dropped and flat sides thickened, so (-2, 0, 1) becomes (2, 0.0001, 1). ProbeBox
  // needs this, as its margin is derived from strictly positive sides.
  auto half = [](float e) { return std::clamp(std::fabs(e), 1e-4f, detail::kMaxExtent); };
  btVector3 h(half(halfExtents.x), half(halfExtents.y), half(halfExtents.z));
  PhysicsWorld::Get().Overlap(ProbeBox(h), ToBt(center, Quaternion::Normalize(orientation)), layerMask, triggers, false,
                              out);
  return out;
}

// By default this leaves out layer 2, which OverlapSphere includes, so the two can disagree over
// the same sphere unless a mask is given.
bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!detail::InBounds(center) || !std::isfinite(radius) || radius < 0) return false;
  btSphereShape shape(std::clamp(radius, 1e-4f, detail::kMaxExtent));
  PhysicsWorld::Get().Overlap(shape, btTransform(btMatrix3x3::getIdentity(), ToBt(center)), layerMask, triggers, true,
                              out);
  return !out.empty();
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  PhysicsWorld::Get().IgnoreCollision(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) { return PhysicsWorld::Get().IgnoredPair(a, b); }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  PhysicsWorld::Get().IgnoreLayers(layerA, layerB, ignore);
}

// The world answers whether the layers collide, hence the negation.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  return !PhysicsWorld::Get().LayersCollide(layerA, layerB);
}

// autoSimulation isn't consulted, so a call made while it is on adds a step to those of the frame
// loop.
void Physics::Simulate(float step) { PhysicsWorld::Get().Step(step); }

void Physics::SyncTransforms() { PhysicsWorld::Get().Flush(true); }

void Physics::DebugLines(std::vector<std::pair<Vector3, Vector3>>& out) { PhysicsWorld::Get().DebugLines(out); }

// Also runs as the reset hook registered above. The three values repeat the initialisers in the
// header, so a changed default must be changed in both places.
void Physics::ResetSettings() {
  gravity = Vector3(0.0f, -9.81f, 0.0f);
  queriesHitTriggers = true;
  autoSimulation = true;
  PhysicsWorld::Get().ResetSettings();
}

}  // namespace engine
