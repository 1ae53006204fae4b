// Transform: the pose of a GameObject and its place in the hierarchy (ordered children).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
 public:
  Transform() { Touch(); }  // stamped and listed at creation: new to any reader, so changed for it
  ~Transform() override;
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p) {
    const bool moved = uiPose_ && !SameBits(localPosition_, p);
    localPosition_ = p;
    Touch(moved);
  }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    Touch(false);
  }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Touch(false);
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  // World values are kept once computed, and hold while nothing on the way to the root
  // changed since (the change stamps tell); they are the very bits the full walk gives.
  Vector3 position() const {
    return (cached_ & kCachedPosition) && !ChangedSince(cacheStamp_) ? worldPosition_ : FillPosition();
  }
  Quaternion rotation() const {
    return (cached_ & kCachedRotation) && !ChangedSince(cacheStamp_) ? worldRotation_ : FillRotation();
  }
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward; }
  Vector3 right() const { return rotation() * Vector3::right; }
  Vector3 up() const { return rotation() * Vector3::up; }
  void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& euler, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space space = Space::Self);
  void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up) { LookAt(target.position(), worldUp); }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // "a/b/c" below this transform, through inactive children too; nullptr when absent.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();

  // Change tracking for caches of world poses. Every pose setter and re-parenting stamps the
  // transform with the next value of one global counter, so a reader that remembers
  // changeStamp() can later ask whether anything moved at all (one compare) and whether this
  // world pose may have (one compare per ancestor). Setting an equal value still counts.
  static std::uint64_t changeStamp() { return changeCounter_; }
  bool ChangedSince(std::uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->version_ > stamp) return true;
    return false;
  }
  // The one reader of the change list (physics) takes it here: the transforms touched since
  // the last take, leaving out any below another one taken (its world pose moved with that
  // one, so a reader looks at the descendants of each). False when more changed than the list
  // holds: the reader then looks at everything. Touching stays O(1): a transform joins the list
  // once per take, and leaves it when destroyed.
  static bool TakeChanged(std::vector<Transform*>& out);
  // Bumped whenever any parent or child list changes or a transform goes: a cache of what
  // lies below a transform holds while this stays.
  static std::uint64_t hierarchyStamp() { return hierarchyCounter_; }

  // Change tracking for the UI's layout. A UI node (a RectTransform, or any transform placed
  // below one) is stamped, with each UI node above it, by every change of its children or their
  // order, its active flag, its components or their enabled flags, and a RectTransform by every
  // change of its local position too (no other part of a pose is an input of a layout), so a subtree
  // whose stamp is older than its last layout is known unchanged in one compare.
  std::uint64_t uiStamp() const { return uiStamp_; }
  static std::uint64_t uiCounter() { return uiCounter_; }
  // Stamps this transform and its UI ancestors (nothing when it is no UI node).
  void MarkUiChanged() {
    if (uiNode_) MarkUiChain();
  }

 protected:
  void SetUiNode() {
    uiNode_ = uiPose_ = true;
    MarkUiChain();
  }

 private:
  friend class GameObject;
  friend class World;
  Vector3 localPosition_;
  Quaternion localRotation_ = Quaternion::identity;
  Vector3 localScale_ = Vector3::one;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t version_ = 0;
  std::uint64_t listedIn_ = 0;        // the take this transform is listed for
  std::size_t listIndex_ = SIZE_MAX;  // its place in Changed(), or SIZE_MAX when the list was full
  std::uint64_t uiStamp_ = 0;
  bool uiNode_ = false;
  bool uiPose_ = false;
  static constexpr std::uint8_t kCachedPosition = 1, kCachedRotation = 2, kCachedScale = 4;
  mutable std::uint8_t cached_ = 0;  // which world values below were current at cacheStamp_
  mutable std::uint64_t cacheStamp_ = 0;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_;

  // `uiMoved`: whether the local position of a RectTransform changed, for the UI.
  void Touch(bool uiMoved = true) {
    version_ = ++changeCounter_;
    if (listedIn_ != takeEpoch_) List();
    if (uiPose_ && uiMoved) MarkUiChain();
  }
  static bool SameBits(const Vector3& a, const Vector3& b) {
    static_assert(sizeof(Vector3) == 12);
    std::uint32_t x[3], y[3];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return x[0] == y[0] && x[1] == y[1] && x[2] == y[2];
  }
  void List();
  Vector3 FillPosition() const;
  Quaternion FillRotation() const;
  Quaternion WalkRotation() const;
  Vector3 WalkScale() const;
  // Before one value is kept: the others stay only if still current, then all are as of now.
  void Restamp() const {
    if (cached_ && ChangedSince(cacheStamp_)) cached_ = 0;
    cacheStamp_ = changeCounter_;
  }
  void MarkUiChain();
  // Makes this subtree UI nodes: every transform below a UI node is one.
  void JoinUi();
  // Marks this transform and, when it is a UI node's child, that parent (its children changed).
  void MarkUiWithParent() {
    MarkUiChanged();
    if (parent_) parent_->MarkUiChanged();
  }
  static inline std::uint64_t changeCounter_ = 0;
  static inline std::uint64_t hierarchyCounter_ = 0;
  static inline std::uint64_t uiCounter_ = 1;
  static inline std::uint64_t takeEpoch_ = 1;
  static inline bool changedOverflow_ = false;
  // Never freed: transforms may outlive every other static at exit.
  static std::vector<Transform*>& Changed();
  static constexpr std::size_t kChangedCap = 8192;
};

}  // namespace engine
