/*
 * Keeps the anchored position and the plain local position of a rectangle in agreement. SyncWith
 * does the work: it first takes over a local position changed from outside, then writes the one
 * the anchors now give. Setters for size, anchors or pivot pass the change down the tree through
 * Changed and Follow. The rectangle itself is worked out on request from the parent's, by climbing
 * the tree.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cstring>

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/detail/UiRoles.h"

namespace engine {

MF_COMPONENT(RectTransform);

namespace {
Rect ParentRect(const Transform* parent) {
  if (RectTransform* rt = ui_detail::AsRect(parent)) return rt->rect();
  return Rect();
}

Vector2 Lerp2(const Vector2& a, const Vector2& b, const Vector2& t) {
  return Vector2(a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y);
}
}  // namespace

// The pivot picks a point between the two anchors, in the parent's local space. With anchors 0 and
// 1, pivot 0.25 and a parent running from -400 over a width of 800, x is -400 + 0.25 * 800 = -200.
Vector2 RectTransform::ReferencePoint(const Rect& pr) const {
  Vector2 a = Lerp2(anchorMin_, anchorMax_, pivot_);
  return Vector2(pr.x + a.x * pr.width, pr.y + a.y * pr.height);
}

void RectTransform::Sync() const { SyncWith(ParentRect(parent())); }

void RectTransform::SyncWith(const Rect& parentRect) const {
  auto* self = const_cast<RectTransform*>(this);
  const Transform* p = parent();
  Vector2 ref = ReferencePoint(parentRect);
  Vector3 lp = localPosition();
  if (!everSynced_) {
    // A position given before the first sync (scene data's "position", a replaced Transform)
    // places the rectangle; otherwise the anchored position as authored does.
    if (lp.x != 0 || lp.y != 0) anchoredPosition_ = Vector2(lp.x, lp.y) - ref;
  } else if (p != lastParent_) {
    // After a reparent the local position is kept and measured from the new parent's reference
    // point.
    anchoredPosition_ = Vector2(lp.x, lp.y) - ref;
  } else if (lp.x != synced_.x || lp.y != synced_.y) {
    // Measured from the reference of the last sync, so a parent resized in the meantime doesn't
    // distort the move. With lastRef_ 50, a local x set to 80 gives 30; if the reference is now
    // 100, the rectangle goes to 130.
    anchoredPosition_ = Vector2(lp.x, lp.y) - lastRef_;
  }
  Vector3 next(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z);
  if (next.x != lp.x || next.y != lp.y) self->SetLocalPosition(next);
  synced_ = next;
  lastRef_ = ref;
  lastParent_ = p;
  everSynced_ = true;
}

void RectTransform::SyncChain() const { SyncChainRect(); }

// Syncing moves no rectangle, so each parent's one serves the next level down as it stands.
Rect RectTransform::SyncChainRect() const {
  const RectTransform* p = ui_detail::AsRect(parent());
  const Rect pr = p ? p->SyncChainRect() : Rect();
  SyncWith(pr);
  return RectIn(pr);
}

void RectTransform::Changed() {
  MarkUiChanged();
  Follow();
}

// Child positions depend on this rectangle, so they are synced after it, top down. A child that
// isn't a rectangle ends the walk on its branch.
void RectTransform::Follow() {
  Sync();
  for (Transform* c : children())
    if (RectTransform* rt = ui_detail::AsRect(c)) rt->Follow();
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

Vector3 RectTransform::anchoredPosition3D() const {
  Vector2 a = anchoredPosition();
  return Vector3(a.x, a.y, localPosition().z);
}

// The first Sync absorbs a pending direct move so that v replaces it; the second writes v to the
// local position. Children need no Follow, because moving a rectangle doesn't change its rect().
void RectTransform::SetAnchoredPosition(const Vector2& v) {
  Sync();
  if (anchoredPosition_ != v) MarkUiChanged();
  anchoredPosition_ = v;
  Sync();
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
  SetAnchoredPosition(Vector2(v.x, v.y));
  Vector3 lp = localPosition();
  SetLocalPosition(Vector3(lp.x, lp.y, v.z));
  synced_.z = v.z;
}

// Syncing before the anchor changes settles a first or reparented position against the old
// anchors; the setters below do the same.
void RectTransform::SetAnchorMin(const Vector2& v) {
  Sync();
  if (anchorMin_ == v) return;
  anchorMin_ = v;
  Changed();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
  Sync();
  if (anchorMax_ == v) return;
  anchorMax_ = v;
  Changed();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
  Sync();
  if (anchorMin_ == min && anchorMax_ == max) return;
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}
void RectTransform::SetPivot(const Vector2& v) {
  Sync();
  if (pivot_ == v) return;
  pivot_ = v;
  Changed();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
  Sync();
  if (sizeDelta_ == v) return;
  sizeDelta_ = v;
  Changed();
}

Vector2 RectTransform::offsetMin() const {
  return anchoredPosition() - Vector2(sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y);
}
Vector2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vector2(sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y));
}

// Moves the lower-left corner and leaves the upper-right one. With size 100, pivot 0.5 and
// position 0, offsetMin goes from -50 to -30 by d = 20: size 80, position 10, and offsetMax stays
// 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
  Vector2 d = v - offsetMin();
  Sync();
  sizeDelta_ -= d;
  anchoredPosition_ += Vector2(d.x * (1 - pivot_.x), d.y * (1 - pivot_.y));
  Changed();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  Vector2 d = v - offsetMax();
  Sync();
  sizeDelta_ += d;
  anchoredPosition_ += Vector2(d.x * pivot_.x, d.y * pivot_.y);
  Changed();
}

Rect RectTransform::rect() const { return RectIn(ParentRect(parent())); }

Rect RectTransform::RectIn(const Rect& pr) const {
  Vector2 size(sizeDelta_.x + (anchorMax_.x - anchorMin_.x) * pr.width,
               sizeDelta_.y + (anchorMax_.y - anchorMin_.y) * pr.height);
  return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
  Rect r = rect();
  corners[0] = Vector3(r.xMin(), r.yMin(), 0);
  corners[1] = Vector3(r.xMin(), r.yMax(), 0);
  corners[2] = Vector3(r.xMax(), r.yMax(), 0);
  corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  // Syncing may write local positions, so it comes before the change check and before the matrix
  // is read.
  const Rect r = SyncChainRect();
  // The matrix is made of the local poses on the way to the root alone: while none of them was
  // stamped and the rectangle has the same bits, the corners are those made last time.
  if (cornersKept_ && std::memcmp(&r, &cornersRect_, sizeof r) == 0 && !ChangedSince(cornersStamp_)) {
    std::copy(worldCorners_, worldCorners_ + 4, corners);
    return;
  }
  GetLocalCorners(corners);
  Matrix4x4 m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
  cornersKept_ = true;
  cornersStamp_ = Transform::changeStamp();
  cornersRect_ = r;
  std::copy(corners, corners + 4, worldCorners_);
}

// Solves RectIn for the delta: a size of 300 with anchors 0 and 1 in a parent 400 wide needs -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect pr = ParentRect(parent());
  Vector2 sd = sizeDelta_;
  if (axis == Axis::Horizontal) sd.x = size - (anchorMax_.x - anchorMin_.x) * pr.width;
  else sd.y = size - (anchorMax_.y - anchorMin_.y) * pr.height;
  SetSizeDelta(sd);
}

// Both anchors on the axis go to the chosen edge, so the size no longer stretches with the parent.
// With inset 10, size 100 and pivot 0.5 the position is 60 from a left or bottom edge and -60 from
// a right or top one.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool horizontal = edge == Edge::Left || edge == Edge::Right;
  const bool far = edge == Edge::Right || edge == Edge::Top;
  Sync();
  Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition_;
  float anchor = far ? 1.0f : 0.0f;
  if (horizontal) {
    amin.x = amax.x = anchor;
    sd.x = size;
    ap.x = far ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    amin.y = amax.y = anchor;
    sd.y = size;
    ap.y = far ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  if (amin == anchorMin_ && amax == anchorMax_ && sd == sizeDelta_ && ap == anchoredPosition_) return;
  anchorMin_ = amin;
  anchorMax_ = amax;
  sizeDelta_ = sd;
  anchoredPosition_ = ap;
  Changed();
}

void RectTransform::Describe(TypeBuilder& t) {
  t.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("sizeDelta", &RectTransform::sizeDelta_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

}  // namespace engine
