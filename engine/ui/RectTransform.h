// RectTransform: a Transform that also is a rectangle placed against its parent's rectangle by
// anchors (0..1 of the parent), a pivot (0..1 of itself), an anchored position (pivot from the
// anchors' reference point) and a size delta (size beyond the anchors' span). The plain
// local position is kept in step with these; code that moves the local position directly (or
// reparents) moves the anchored position with it. Under a screen-space canvas, world units are
// screen pixels (bottom-left origin).
#pragma once
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Transform.h"
#include "engine/ui/detail/LayoutMemo.h"
#include "engine/ui/detail/RoleMark.h"

namespace engine {

class TypeBuilder;
class RectTransform;
namespace ui_detail {
unsigned NodeRoles(const Transform& t);
Component* NodeGraphic(const Transform& t);
LayoutMemo& MemoOf(const RectTransform& rt);
}

class RectTransform : public Transform {
 public:
  RectTransform() { SetUiNode(); }
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  Vector3 anchoredPosition3D() const;
  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  void SetAnchors(const Vector2& min, const Vector2& max);
  void SetPivot(const Vector2& v);
  void SetSizeDelta(const Vector2& v);
  void SetAnchoredPosition(const Vector2& v);
  void SetAnchoredPosition3D(const Vector3& v);
  // Edges relative to the anchors: offsetMin is the lower-left corner, offsetMax the upper-right.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);

  // In local space: x, y of the lower-left corner relative to the pivot, and the size.
  Rect rect() const;
  // The same, for a parent rectangle already known (walks that go down the tree).
  Rect RectIn(const Rect& parentRect) const;
  // Lower-left, upper-left, upper-right, lower-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  void GetWorldCorners(Vector3 corners[4]) const;
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Brings the local position in step with the parent's current rectangle (the UI does this
  // each frame, parents first); public for code that resized a parent and reads at once.
  void Sync() const;
  // Sync for this rectangle and every one above it, root first (before world-space reads).
  void SyncChain() const;
  void SyncWith(const Rect& parentRect) const;

  static void Describe(TypeBuilder& t);

 private:
  void Changed();  // after a change of size, anchors or pivot: this and the children follow
  void Follow();
  Vector2 ReferencePoint(const Rect& parentRect) const;
  // SyncChain, handing back this rectangle.
  Rect SyncChainRect() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchoredPosition_;
  mutable Vector3 synced_;
  mutable Vector2 lastRef_;
  mutable const Transform* lastParent_ = nullptr;
  mutable bool everSynced_ = false;
  // The last world corners, with the rectangle and the change stamp they were made at.
  mutable bool cornersKept_ = false;
  mutable std::uint64_t cornersStamp_ = 0;
  mutable Rect cornersRect_;
  mutable Vector3 worldCorners_[4];
  // The union of the object's components' UI roles and its graphic when it has just one, as of
  // a roles epoch (see RoleMark.h).
  friend unsigned ui_detail::NodeRoles(const Transform& t);
  friend Component* ui_detail::NodeGraphic(const Transform& t);
  mutable unsigned nodeRoles_ = 0;
  mutable Component* nodeGraphic_ = nullptr;
  mutable std::uint64_t nodeRolesEpoch_ = 0;
  ui_detail::RoleMark roleMark_;
  friend ui_detail::LayoutMemo& ui_detail::MemoOf(const RectTransform& rt);
  mutable ui_detail::LayoutMemo memo_;
};

inline ui_detail::LayoutMemo& ui_detail::MemoOf(const RectTransform& rt) { return rt.memo_; }

}  // namespace engine
