// Agent simulation on a Detour path corridor; steps in the frame after the routines.
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/nav/OffMeshLink.h"
#include "engine/nav/detail/CornerCache.h"
#include "engine/nav/detail/NavRuntime.h"
#include "engine/nav/detail/PathCorridor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {

using nav_detail::NavRuntime;
using nav_detail::PathCorridor;
using nav_detail::ToVec;

namespace nav_detail {
// Simulation state kept between steps. hasDestination and hasPath are separate on purpose: a
// destination stays stored when Plan finds no path, and NavMeshChanged and Warp use it to plan
// again.
struct AgentState {
  PathCorridor corridor{kMaxPathPolys};
  // Mesh version the corridor's polygon references belong to. isOnNavMesh compares it with the
  // runtime's, so references into a replaced mesh are not followed.
  unsigned meshVersion = 0;
  bool registered = false;
  bool onMesh = false;
  bool hasPath = false;
  bool hasDestination = false;
  // Set when SetDestination is called during a link crossing; CompleteOffMeshLink then plans from
  // the far side.
  bool repathAfterLink = false;
  bool onLink = false;
  Vector3 destination;
  Vector3 position;
  Vector3 velocity;
  Vector3 desiredVelocity;
  Vector3 steeringTarget;
  Vector3 written;  // the position last written to the transform
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  OffMeshLinkData link;
  CornerCache corners;
  // The filter of the area mask it was made for (a filter costs 64 area costs to build).
  dtQueryFilter filter;
  int filterMask = 0;
  bool filterMade = false;
};
}  // namespace nav_detail

MF_COMPONENT(NavMeshAgent);

namespace {
// Destinations farther than this from every polygon are refused.
constexpr float kDestinationSearch = 20.0f;
// An agent this close to a link's start has reached it.
constexpr float kLinkReach = 0.1f;
// A transform moved farther than this between steps is placed anew, not slid along the surface.
constexpr float kTeleportDistance = 2.0f;
using nav_detail::kCorners;

// Ignores height: steps are planned horizontally, and the corridor supplies the height.
float FlatDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// areaMask is a public field that can change without notice, so it is compared on each call and
// the filter is rebuilt only on a difference. The reference points into s and shows the new
// contents after a rebuild.
const dtQueryFilter& StepFilter(nav_detail::AgentState& s, int areaMask) {
  if (!s.filterMade || s.filterMask != areaMask) {
    s.filter = nav_detail::MakeFilter(areaMask);
    s.filterMask = areaMask;
    s.filterMade = true;
  }
  return s.filter;
}

// Only the initialiser's side effect matters: it registers UpdateAll with the frame hooks during
// static initialisation.
const bool kFrameHook = FrameHooks::Add(
    FramePhase::PostRoutines, [] { NavMeshAgent::UpdateAll(Time::deltaTime); }, -100);
}  // namespace

NavMeshAgent::NavMeshAgent() : s_(std::make_unique<nav_detail::AgentState>()) {}

// UpdateAll follows raw pointers from this list, so the entry must be gone before the object is.
// Erasing an agent that OnDisable already removed does nothing.
NavMeshAgent::~NavMeshAgent() {
  auto& list = NavRuntime::Get().agents;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void NavMeshAgent::Describe(TypeBuilder& t) {
  t.Field("speed", &NavMeshAgent::speed)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius)
      .Field("height", &NavMeshAgent::height)
      .Field("baseOffset", &NavMeshAgent::baseOffset)
      .Field("areaMask", &NavMeshAgent::areaMask)
      .Field("avoidancePriority", &NavMeshAgent::avoidancePriority)
      .Field("autoBraking", &NavMeshAgent::autoBraking)
      .Field("autoTraverseOffMeshLink", &NavMeshAgent::autoTraverseOffMeshLink)
      .Field("autoRepath", &NavMeshAgent::autoRepath)
      .Field("updatePosition", &NavMeshAgent::updatePosition)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Field("isStopped", &NavMeshAgent::isStopped);
}

// The search keeps an agent from being listed twice, which would step it twice per frame. The
// simulated position lies on the mesh and the object baseOffset above it, hence the subtraction.
void NavMeshAgent::OnEnable() {
  auto& list = NavRuntime::Get().agents;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  s_->registered = true;
  Place(transform().position() - Vector3::up * baseOffset);
}

void NavMeshAgent::OnDisable() {
  auto& list = NavRuntime::Get().agents;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  s_->registered = false;
  // The destination is forgotten too, so an agent enabled again stands still until SetDestination
  // is called.
  s_->onMesh = s_->hasPath = s_->hasDestination = s_->onLink = s_->repathAfterLink = false;
  s_->link = {};
  s_->velocity = s_->desiredVelocity = Vector3::zero;
  s_->status = NavMeshPathStatus::PathInvalid;
}

// Starts the agent afresh at the mesh point near position. The state is set to "off the mesh"
// first, so a failed snap leaves it there with the raw position and an untouched transform.
// hasDestination is not changed here; the caller decides what becomes of it.
void NavMeshAgent::Place(const Vector3& position) {
  auto& s = *s_;
  const NavRuntime& rt = NavRuntime::Get();
  s.onMesh = false;
  s.hasPath = false;
  s.onLink = false;
  s.link = {};
  s.position = position;
  s.meshVersion = rt.version();
  dtPolyRef ref = 0;
  Vector3 p;
  if (!rt.Snap(position, nav_detail::MakeFilter(areaMask), ref, p)) return;
  const float pos[3] = {p.x, p.y, p.z};
  s.corridor.Reset(ref, pos);
  s.position = p;
  s.onMesh = true;
  WriteTransform();
}

// The stored destination was snapped to the old mesh, so it goes through SetDestination again to
// be snapped to the new one. If the new mesh has no point near it, the destination is dropped.
void NavMeshAgent::NavMeshChanged() {
  if (!s_->registered) return;
  const bool wanted = s_->hasDestination;
  const Vector3 dest = s_->destination;
  // Reads the raw onMesh flag, because isOnNavMesh() is already false once the version has moved
  // on. An agent that was off the mesh tries again from where its object stands.
  Place(s_->onMesh ? s_->position : transform().position() - Vector3::up * baseOffset);
  s_->hasDestination = false;
  if (wanted) SetDestination(dest);
}

// Finds a polygon path from the corridor's current position to the stored destination. The
// corridor must already stand on a polygon of the current mesh. hasPath and status are cleared
// first, so each early return leaves the agent without a path.
bool NavMeshAgent::Plan() {
  auto& s = *s_;
  NavRuntime& rt = NavRuntime::Get();
  const dtQueryFilter filter = nav_detail::MakeFilter(areaMask);
  dtPolyRef endRef = 0;
  Vector3 end;
  s.hasPath = false;
  s.status = NavMeshPathStatus::PathInvalid;
  if (!rt.FindNearest(s.destination, kDestinationSearch, filter, endRef, end)) return false;
  dtPolyRef polys[nav_detail::kMaxPathPolys];
  int n = 0;
  float e[3] = {end.x, end.y, end.z};
  const dtStatus st = rt.query()->findPath(s.corridor.firstPoly(), endRef, s.corridor.pos(), e, &filter, polys, &n,
                                           nav_detail::kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  // A path also counts as partial when its last polygon is not the wanted one, as when it was cut
  // at kMaxPathPolys.
  const bool partial = (st & DT_PARTIAL_RESULT) != 0 || polys[n - 1] != endRef;
  if (partial) {
    // Pulls the end point onto the last polygon reached, so the corridor's target lies in its own
    // last polygon.
    float c[3];
    if (dtStatusSucceed(rt.query()->closestPointOnPoly(polys[n - 1], e, c, nullptr))) dtVcopy(e, c);
  }
  s.corridor.SetCorridor(e, polys, n);
  s.hasPath = true;
  s.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// Stores the snapped point, not the raw target, so destination() may differ from what was passed.
// On a link it returns true before any path has been computed; a failure then shows only in
// hasPath and pathStatus.
bool NavMeshAgent::SetDestination(const Vector3& target) {
  auto& s = *s_;
  if (!isActiveAndEnabled() || !isOnNavMesh()) return false;
  dtPolyRef ref = 0;
  Vector3 p;
  if (!NavRuntime::Get().FindNearest(target, kDestinationSearch, nav_detail::MakeFilter(areaMask), ref, p))
    return false;
  s.destination = p;
  s.hasDestination = true;
  if (s.onLink) {
    s.repathAfterLink = true;
    return true;
  }
  return Plan();
}

Vector3 NavMeshAgent::destination() const { return s_->hasDestination ? s_->destination : s_->position; }

// Needs only a registered agent, not one on the mesh, so it can also bring a stray agent back.
// When no mesh point is near, nothing changes. A kept destination is planned again from the new
// place, with the velocity at zero.
bool NavMeshAgent::Warp(const Vector3& position) {
  auto& s = *s_;
  if (!s.registered) return false;
  dtPolyRef ref = 0;
  Vector3 p;
  if (!NavRuntime::Get().Snap(position, nav_detail::MakeFilter(areaMask), ref, p)) return false;
  const float pos[3] = {p.x, p.y, p.z};
  s.corridor.Reset(ref, pos);
  s.meshVersion = NavRuntime::Get().version();
  s.onMesh = true;
  s.onLink = false;
  s.repathAfterLink = false;
  s.link = {};
  s.position = p;
  s.velocity = s.desiredVelocity = Vector3::zero;
  s.hasPath = false;
  // Must follow the corridor reset, since Plan starts from the corridor's first polygon and
  // position.
  if (s.hasDestination) Plan();
  WriteTransform();
  return true;
}

void NavMeshAgent::ResetPath() {
  auto& s = *s_;
  s.hasPath = s.hasDestination = s.repathAfterLink = false;
  s.status = NavMeshPathStatus::PathInvalid;
  // Shrinks the corridor to the polygon under the agent, so the old target does not linger in it.
  if (s.onMesh && !s.onLink && s.corridor.firstPoly()) s.corridor.Reset(s.corridor.firstPoly(), s.corridor.pos());
}

// Moves along the surface without dropping the path. The position is read back from the corridor
// instead of taken from target, because the corridor decides where the move ends.
void NavMeshAgent::Move(const Vector3& offset) {
  auto& s = *s_;
  if (!isOnNavMesh() || s.onLink) return;
  const Vector3 target = s.position + offset;
  const float t[3] = {target.x, target.y, target.z};
  const dtQueryFilter filter = nav_detail::MakeFilter(areaMask);
  s.corridor.MovePosition(t, *NavRuntime::Get().query(), filter);
  s.position = ToVec(s.corridor.pos());
  WriteTransform();
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& path) const {
  return NavMesh::CalculatePath(s_->position, target, areaMask, path);
}

// Step has already taken the corridor across the link, so placing the agent at endPos brings both
// together again. A second call returns at once. endPos has to be read before link is cleared.
void NavMeshAgent::CompleteOffMeshLink() {
  auto& s = *s_;
  if (!s.onLink) return;
  s.onLink = false;
  s.position = s.link.endPos;
  s.link = {};
  if (s.repathAfterLink) {
    s.repathAfterLink = false;
    Plan();
  }
  WriteTransform();
}

Vector3 NavMeshAgent::nextPosition() const { return s_->position; }

// Off the mesh or on a link the point is taken as it is and the transform is left alone, which
// lets the owner drive a crossing by hand. On the mesh the corridor constrains it.
void NavMeshAgent::SetNextPosition(const Vector3& position) {
  auto& s = *s_;
  if (!isOnNavMesh() || s.onLink) {
    s.position = position;
    return;
  }
  const float t[3] = {position.x, position.y, position.z};
  const dtQueryFilter filter = nav_detail::MakeFilter(areaMask);
  s.corridor.MovePosition(t, *NavRuntime::Get().query(), filter);
  s.position = ToVec(s.corridor.pos());
  WriteTransform();
}

Vector3 NavMeshAgent::velocity() const { return s_->velocity; }
// The next step starts from this value and turns it toward the desired velocity. With acceleration
// 8 and a step of 0.02 s it changes by at most 0.16. With acceleration 0 or less it is replaced at
// once.
void NavMeshAgent::SetVelocity(const Vector3& v) { s_->velocity = v; }
Vector3 NavMeshAgent::desiredVelocity() const { return s_->desiredVelocity; }
Vector3 NavMeshAgent::steeringTarget() const { return s_->hasPath ? s_->steeringTarget : s_->position; }
bool NavMeshAgent::hasPath() const { return s_->hasPath && isOnNavMesh(); }
NavMeshPathStatus NavMeshAgent::pathStatus() const { return s_->status; }
bool NavMeshAgent::isOnNavMesh() const { return s_->onMesh && s_->meshVersion == NavRuntime::Get().version(); }
bool NavMeshAgent::isOnOffMeshLink() const { return s_->onLink && isOnNavMesh(); }

OffMeshLinkData NavMeshAgent::currentOffMeshLinkData() const {
  if (!isOnOffMeshLink()) return {};
  OffMeshLinkData d = s_->link;
  // The component can be switched during the crossing, so its state is asked on each call. Without
  // a component the value noted at the link's start stands.
  if (OffMeshLink* c = d.offMeshLink.get()) d.activated = c->IsUsable();
  return d;
}

// Computes the corners anew from the corridor on each call, at most 256 of them. Without a path,
// or when the query fails, the result has no corners.
NavMeshPath NavMeshAgent::path() const {
  NavMeshPath p;
  const auto& s = *s_;
  if (!hasPath()) return p;
  float corners[256 * 3];
  int n = 0;
  if (dtStatusFailed(NavRuntime::Get().query()->findStraightPath(s.corridor.pos(), s.corridor.target(),
                                                                 s.corridor.path(), s.corridor.pathCount(), corners,
                                                                 nullptr, nullptr, &n, 256, 0)))
    return p;
  for (int i = 0; i < n; ++i) p.corners.push_back(ToVec(&corners[i * 3]));
  p.status = s.status;
  return p;
}

// Sums distances in three dimensions, while braking in Step measures flat ones. From (0,0,0) over
// (3,0,4) to (3,0,10) it gives 5 + 6 = 11. Each call runs path() once.
float NavMeshAgent::remainingDistance() const {
  NavMeshPath p = path();
  if (p.corners.empty()) return 0;
  float d = 0;
  Vector3 prev = s_->position;
  for (auto& c : p.corners) {
    d += Vector3::Distance(prev, c);
    prev = c;
  }
  return d;
}

// Notes the position before baseOffset is added; Step subtracts baseOffset from the transform and
// compares the two to notice outside moves.
void NavMeshAgent::WriteTransform() {
  auto& s = *s_;
  s.written = s.position;
  if (updatePosition) transform().SetPosition(s.position + Vector3::up * baseOffset);
}

// Walks a copy of the list, since a step may enable, disable or destroy agents. Each pointer is
// looked up in the live list before use, so one removed during the pass is not touched. A step of
// zero is refused because Step divides by it.
void NavMeshAgent::UpdateAll(float deltaTime) {
  if (deltaTime <= 0) return;
  auto agents = NavRuntime::Get().agents;
  for (NavMeshAgent* a : agents) {
    const auto& live = NavRuntime::Get().agents;
    if (std::find(live.begin(), live.end(), a) != live.end()) a->Step(deltaTime);
  }
}

void NavMeshAgent::Step(float dt) {
  auto& s = *s_;
  if (!isOnNavMesh()) return;
  NavRuntime& rt = NavRuntime::Get();
  dtNavMeshQuery* q = rt.query();
  const dtQueryFilter& filter = StepFilter(s, areaMask);

  // Someone else moved the object: follow it (slide for small moves, re-place for jumps).
  if (updatePosition && !s.onLink) {
    const Vector3 tp = transform().position() - Vector3::up * baseOffset;
    // 1e-8 is a squared length, so differences up to 0.0001 units pass as rounding from adding and
    // subtracting baseOffset.
    if ((tp - s.written).sqrMagnitude() > 1e-8f) {
      // A jump goes through Warp, which zeroes the velocity and plans again; a slide keeps
      // velocity and path. If Warp finds no mesh, the step goes on from the old position and the
      // closing WriteTransform puts the object back.
      if (Vector3::Distance(tp, s.position) > kTeleportDistance) {
        Warp(tp);
      } else {
        const float t[3] = {tp.x, tp.y, tp.z};
        s.corridor.MovePosition(t, *q, filter);
        s.position = ToVec(s.corridor.pos());
      }
    }
  }

  if (s.onLink) {
    s.desiredVelocity = Vector3::zero;
    if (autoTraverseOffMeshLink) {
      const Vector3 before = s.position;
      s.position = Vector3::MoveTowards(s.position, s.link.endPos, speed * dt);
      s.velocity = (s.position - before) / dt;
      // Relies on MoveTowards landing exactly on endPos in its last step.
      if (s.position == s.link.endPos) CompleteOffMeshLink();
      else WriteTransform();
    } else {
      s.velocity = Vector3::zero;
    }
    return;
  }

  float cornerVerts[kCorners * 3];
  unsigned char cornerFlags[kCorners];
  dtPolyRef cornerPolys[kCorners];
  int n = 0;
  if (s.hasPath) {
    const PathCorridor& c = s.corridor;
    n = s.corners.Find(c.pos(), c.target(), c.path(), c.pathCount(), *q, rt.version(), cornerVerts, cornerFlags,
                       cornerPolys, c.knownInside() != 0 && c.knownInside() == c.firstPoly());
  }

  Vector3 desired;
  float toStop = 1e30f;  // distance to where the agent must stand still (end or link start)
  // Only the last corner found can be the path's end or a link's start that matters here.
  const bool linkAhead = n > 0 && (cornerFlags[n - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0;
  if (n > 0 && !isStopped) {
    s.steeringTarget = ToVec(cornerVerts);
    const bool endAhead = (cornerFlags[n - 1] & DT_STRAIGHTPATH_END) != 0;
    if (endAhead || linkAhead) {
      // Length over all corners found: 3 to the first and 4 on to the end give 7. If the last
      // corner is neither end nor link, toStop stays huge and nothing brakes.
      toStop = FlatDistance(s.position, s.steeringTarget);
      for (int i = 1; i < n; ++i) toStop += FlatDistance(ToVec(&cornerVerts[(i - 1) * 3]), ToVec(&cornerVerts[i * 3]));
    }
    float want = speed;
    // stoppingDistance does not count before a link, whose start must actually be reached.
    const float stopAt = linkAhead ? 0.0f : stoppingDistance;
    if (toStop <= stopAt + 1e-4f) {
      want = 0;
    } else if (autoBraking || linkAhead) {
      // brake is the distance needed to stop from full speed, v²/2a: 3.5 and 8 give about 0.77.
      // The square root yields constant deceleration, so at a quarter of that distance the agent
      // wants half its speed.
      const float brake = acceleration > 0 ? speed * speed / (2 * acceleration) : 0;
      if (brake > 0) want = std::min(want, speed * std::sqrt(std::min(1.0f, (toStop - stopAt) / brake)));
    }
    Vector3 dir = s.steeringTarget - s.position;
    dir.y = 0;
    desired = dir.normalized() * want;
  } else {
    // desired keeps its default here, so a stopped agent slows down by its acceleration instead of
    // halting at once.
    s.steeringTarget = s.position;
  }
  s.desiredVelocity = desired;
  s.velocity = acceleration > 0 ? Vector3::MoveTowards(s.velocity, desired, acceleration * dt) : desired;

  Vector3 step = s.velocity * dt;
  step.y = 0;
  // Never past the end of the path or the start of a link.
  if (n == 1 && toStop < 1e29f) {
    const float len = step.magnitude();
    if (len > toStop && len > 0) step = step * (toStop / len);
  }
  if (step.sqrMagnitude() > 0) {
    const Vector3 target = s.position + step;
    const float t[3] = {target.x, target.y, target.z};
    s.corridor.MovePosition(t, *q, filter);
    s.position = ToVec(s.corridor.pos());
  }

  if (linkAhead && n == 1 && FlatDistance(s.position, s.steeringTarget) <= kLinkReach) {
    dtPolyRef refs[2];
    float startPos[3], endPos[3];
    const dtPolyRef linkPoly = cornerPolys[n - 1];
    if (s.corridor.MoveOverOffMeshConnection(linkPoly, refs, startPos, endPos, *rt.mesh())) {
      s.onLink = true;
      s.link = {};
      s.link.valid = true;
      s.link.startPos = ToVec(startPos);
      s.link.endPos = ToVec(endPos);
      s.link.activated = rt.PolyFlags(linkPoly) != 0;
      if (const nav_detail::LinkState* ls = rt.LinkByPoly(linkPoly)) s.link.offMeshLink = ls->component;
      s.velocity = Vector3::zero;
    }
  }

  if (updateRotation) {
    // Faces the actual velocity, not the desired one. Below 0.001 units per second the direction
    // means nothing, so the heading is kept. At 120 degrees per second a step of 0.02 s turns at
    // most 2.4 degrees.
    Vector3 flat = s.velocity;
    flat.y = 0;
    if (flat.sqrMagnitude() > 1e-6f) {
      Transform& t = transform();
      t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat), angularSpeed * dt));
    }
  }
  WriteTransform();
}

}  // namespace engine
