// Automatic layout: Horizontal/VerticalLayoutGroup place their active children in a row or a
// column (padding, spacing, alignment, optional control and expansion of the children's sizes);
// LayoutElement overrides a child's min/preferred/flexible sizes or takes it out of the layout;
// ContentSizeFitter sizes its own rectangle to its content. They run each UI frame, parents
// before children.
#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/detail/RoleMark.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class RectTransform;
class TypeBuilder;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

template <>
struct FieldCodec<RectOffset> {
  static bool Read(const Json& j, RectOffset& v, LoadContext& ctx, std::string& err);
  static Json Write(const RectOffset& v, SaveContext& ctx);
};

class LayoutGroup : public Behaviour {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  // Places the children now.
  virtual void Apply();
  // This group's own sizes along an axis (0 horizontal, 1 vertical).
  virtual float MinSize(int axis);
  virtual float PreferredSize(int axis);
  static void Describe(TypeBuilder& t);

 protected:
  virtual bool vertical() const = 0;
  // The active children that take part in the layout, in arrangement order.
  std::vector<RectTransform*> Children() const;

 private:
  float TotalSize(int axis, float (*childSize)(RectTransform&, int));
  void ApplyAxis(int axis, const std::vector<RectTransform*>& children);
  ui_detail::RoleMark roleMark_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 protected:
  bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public LayoutGroup {
 protected:
  bool vertical() const override { return true; }
};

class LayoutElement : public Behaviour {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;  // below 0: not set
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  static void Describe(TypeBuilder& t);
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter : public Behaviour {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Apply();
  static void Describe(TypeBuilder& t);

 private:
  ui_detail::RoleMark roleMark_;
};

// Sizes of a rectangle as layouts see them: a LayoutElement's values where set, else its layout
// group's, else the largest of its graphics' (a text's measured size, a sprite's pixels).
class LayoutUtility {
 public:
  static float GetMinSize(RectTransform& rt, int axis);
  static float GetPreferredSize(RectTransform& rt, int axis);
  static float GetFlexibleSize(RectTransform& rt, int axis);
};

}  // namespace engine
