/*
 * Keeps the parent and child links and derives world poses from local ones by walking towards the
 * root. World position, rotation and scale are cached and trusted only while no transform on that
 * walk has a newer change stamp, so every pose change must go through Touch. Touch also lists the
 * transform for TakeChanged, and a separate stamp tells the UI which subtrees need a new layout.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

std::vector<Transform*>& Transform::Changed() {
  static auto* list = new std::vector<Transform*>();
  return *list;
}

Transform::~Transform() {
  ++hierarchyCounter_;
  // A listing from an earlier take is void, because its index refers to a list that has since been
  // cleared.
  if (listedIn_ != takeEpoch_ || listIndex_ == SIZE_MAX) return;
  std::vector<Transform*>& list = Changed();
  // The slot is nulled, not erased, so the indices held by the other listed transforms stay right;
  // TakeChanged skips nulls.
  if (listIndex_ < list.size() && list[listIndex_] == this) list[listIndex_] = nullptr;
}

void Transform::List() {
  // Set even when the list is full, so Touch does not come back here until the next take. With
  // 8192 entries stored, the next transform only raises the overflow flag.
  listedIn_ = takeEpoch_;
  std::vector<Transform*>& list = Changed();
  if (list.size() < kChangedCap) {
    listIndex_ = list.size();
    list.push_back(this);
  } else {
    listIndex_ = SIZE_MAX;
    changedOverflow_ = true;
  }
}

void Transform::MarkUiChain() {
  const std::uint64_t stamp = ++uiCounter_;
  // The whole chain gets one and the same stamp, and the walk ends at the first ancestor that is
  // no UI node.
  for (Transform* t = this; t && t->uiNode_; t = t->parent_) t->uiStamp_ = stamp;
}

void Transform::JoinUi() {
  uiNode_ = true;
  for (Transform* c : children_) c->JoinUi();
}

bool Transform::TakeChanged(std::vector<Transform*>& out) {
  out.clear();
  std::vector<Transform*>& list = Changed();
  // Raising the epoch makes every listing stale at once, so the next Touch lists a transform anew.
  // The old value is kept to recognise ancestors listed for this take.
  const std::uint64_t taken = takeEpoch_++;
  const bool complete = !changedOverflow_;
  changedOverflow_ = false;
  if (complete)
    for (Transform* t : list) {
      if (!t) continue;
      bool below = false;
      // If a parent and its grandchild both changed, only the parent is returned, even when the
      // child between them did not.
      for (const Transform* p = t->parent_; p && !below; p = p->parent_) below = p->listedIn_ == taken;
      if (!below) out.push_back(t);
    }
  list.clear();
  return complete;
}

Vector3 Transform::FillPosition() const {
  // Must come before the flag is set: it clears the flags of stale values, which would otherwise
  // pass as current under the new stamp.
  Restamp();
  worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
  cached_ |= kCachedPosition;
  return worldPosition_;
}

Quaternion Transform::WalkRotation() const {
  return parent_ ? parent_->WalkRotation() * localRotation_ : localRotation_;
}

Quaternion Transform::FillRotation() const {
  Restamp();
  worldRotation_ = WalkRotation();
  cached_ |= kCachedRotation;
  return worldRotation_;
}

Vector3 Transform::WalkScale() const {
  return parent_ ? Vector3::Scale(parent_->WalkScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
  const Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
  // Compared before the assignment, since afterwards the two would be equal. Only transforms with
  // uiPose_ set pay for the comparison.
  const bool moved = uiPose_ && !SameBits(localPosition_, local);
  localPosition_ = local;
  Touch(moved);
}

void Transform::SetRotation(const Quaternion& q) {
  // The world rotation is the parent's times the local one, so the parent's is undone on the left.
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
  Touch(false);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

// The component-wise product of all local scales up to the root, with rotations ignored: (2,1,1)
// above (3,1,1) gives (6,1,1).
Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  if ((cached_ & kCachedScale) && !ChangedSince(cacheStamp_)) return worldScale_;
  Restamp();
  worldScale_ = WalkScale();
  cached_ |= kCachedScale;
  return worldScale_;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  Vector3 v = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
  return parent_ ? parent_->TransformPoint(v) : v;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  // Ancestors are undone first, from the root down, then this transform's own move, rotation and
  // scale. With local position (1,0,0), no rotation and scale 2, the point (5,0,0) becomes (4,0,0)
  // and then (2,0,0).
  Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 v = Quaternion::Inverse(localRotation_) * (local - localPosition_);
  // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vector3 Transform::TransformVector(const Vector3& v) const {
  Vector3 r = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(r) : r;
}

void Transform::Translate(const Vector3& delta, Space space) {
  // The delta is turned by the world rotation but not scaled, so its length is in world units.
  if (space == Space::Self) SetPosition(position() + TransformDirection(delta));
  else SetPosition(position() + delta);
}

void Transform::Rotate(const Vector3& euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
  if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  else SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // A target within about a millionth of a unit gives no usable direction, so the rotation stays.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // no cycles
  Vector3 wp;
  Quaternion wr;
  Vector3 ws;
  if (worldPositionStays) {
    // Read before the links change, because afterwards these would be computed through the new
    // parent.
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_->MarkUiChanged();
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  ++hierarchyCounter_;
  Touch();  // the ancestors differ even when the local pose below stays
  if (parent_ && parent_->uiNode_ && !uiNode_) JoinUi();
  MarkUiWithParent();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one;
    auto safeDiv = [](float a, float b) { return b == 0 ? a : a / b; };
    // A world scale of 6 under a parent of scale 2 becomes a local 3. On an axis where the
    // parent's scale is 0, the world value is kept as the local one.
    SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
  }
  gameObject().UpdateActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty and "." parts are skipped, so "a//b" equals "a/b" and an empty path returns this
    // transform.
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject().name == part && !c->destroyPending()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The index counts places after removal: in a, b, c, moving a to 1 gives b, a, c. A too large
  // index means the end, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  ++hierarchyCounter_;
  MarkUiWithParent();
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

void Transform::DetachChildren() {
  // SetParent erases from children_, so the loop needs a copy.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
