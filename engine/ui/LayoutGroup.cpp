/*
 * Measures and places the children of rows and columns, and fits rectangles to their content.
 * LayoutUtility answers from an element, a group or graphics, and a group in turn asks
 * LayoutUtility about its children where it controls their size, so measuring recurses down the
 * tree. Apply sets the horizontal axis before the vertical one, so heights are measured after the
 * widths are in place. Children() gives measuring and placing the same list.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

MF_COMPONENT(HorizontalLayoutGroup);
MF_COMPONENT(VerticalLayoutGroup);
MF_COMPONENT(LayoutElement);
MF_COMPONENT(ContentSizeFitter);

// Accepts an array of four or an object, in which absent sides stay 0 and other names are ignored.
// `v` is assigned only once all sides have passed, so a failed read leaves it as it was.
bool FieldCodec<RectOffset>::Read(const Json& j, RectOffset& v, LoadContext&, std::string& err) {
  constexpr std::int64_t kLimit = 1 << 20;
  std::int64_t side[4] = {0, 0, 0, 0};
  if (j.IsArray() && j.Size() == 4) {
    for (std::size_t i = 0; i < 4; ++i)
      if (!j[i].IsInteger() || !j[i].ToInt(side[i], -kLimit, kLimit)) return err = "expected four whole numbers", false;
  } else if (j.IsObject()) {
    const char* const names[4] = {"left", "right", "top", "bottom"};
    for (std::size_t i = 0; i < 4; ++i)
      if (const Json* member = j.Find(names[i]); member && !member->ToInt(side[i], -kLimit, kLimit))
        return err = std::string(names[i]) + ": expected a whole number", false;
  } else {
    return err = "expected [left, right, top, bottom] or {\"left\", ...}", false;
  }
  v = RectOffset{static_cast<int>(side[0]), static_cast<int>(side[1]), static_cast<int>(side[2]),
                 static_cast<int>(side[3])};
  return true;
}

// The array order must match the order in which Read fills `side`.
Json FieldCodec<RectOffset>::Write(const RectOffset& v, SaveContext&) {
  return Json::Array({v.left, v.right, v.top, v.bottom});
}

namespace {
// The first enabled element decides; later ones are not consulted, even for values the first
// leaves unset.
LayoutElement* ElementOf(RectTransform& rt) {
  for (auto* e : rt.gameObject().GetComponents<LayoutElement>())
    if (e->enabled()) return e;
  return nullptr;
}

LayoutGroup* GroupOf(RectTransform& rt) {
  for (auto* g : rt.gameObject().GetComponents<LayoutGroup>())
    if (g->enabled()) return g;
  return nullptr;
}
}  // namespace

float LayoutUtility::GetMinSize(RectTransform& rt, int axis) {
  if (LayoutElement* e = ElementOf(rt)) {
    float v = axis == 0 ? e->minWidth : e->minHeight;
    // 0 is a real value that overrides the group; only a negative one falls through.
    if (v >= 0) return v;
  }
  if (LayoutGroup* g = GroupOf(rt)) return g->MinSize(axis);
  return 0;
}

float LayoutUtility::GetPreferredSize(RectTransform& rt, int axis) {
  if (LayoutElement* e = ElementOf(rt)) {
    float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    // The minimum wins over a smaller preference: preferred 50 with minimum 80 gives 80.
    if (v >= 0) return std::max(v, GetMinSize(rt, axis));
  }
  float best = GetMinSize(rt, axis);
  // An enabled group returns here, so graphics on the same object, such as a background sprite,
  // don't affect its size.
  if (LayoutGroup* g = GroupOf(rt)) return std::max(best, g->PreferredSize(axis));
  for (auto* graphic : rt.gameObject().GetComponents<Graphic>())
    if (graphic->enabled()) best = std::max(best, axis == 0 ? graphic->preferredWidth() : graphic->preferredHeight());
  return best;
}

float LayoutUtility::GetFlexibleSize(RectTransform& rt, int axis) {
  if (LayoutElement* e = ElementOf(rt)) {
    float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}

std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (Transform* c : transform().children()) {
    auto* rt = dynamic_cast<RectTransform*>(c);
    if (!rt || !rt->gameObject().activeInHierarchy()) continue;
    // ElementOf skips disabled elements, so ignoreLayout takes effect only while its element is
    // enabled.
    if (LayoutElement* e = ElementOf(*rt); e && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  if (reverseArrangement) std::reverse(out.begin(), out.end());
  return out;
}

// Children along the axis add up (with spacing), across it the largest counts.
float LayoutGroup::TotalSize(int axis, float (*childSize)(RectTransform&, int)) {
  auto kids = Children();
  // True when the axis asked about is the one the children run along: vertical for a column,
  // horizontal for a row.
  const bool along = (axis == 1) == vertical();
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float total = 0;
  for (RectTransform* c : kids) {
    float v = control ? childSize(*c, axis) : (axis == 0 ? c->rect().width : c->rect().height);
    total = along ? total + v : std::max(total, v);
  }
  // Three children of 20 with spacing 5 total 70 along the axis, but 20 across it. The empty check
  // matters because size() - 1 is unsigned and would wrap.
  if (along && !kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);
  return total + pad;
}

float LayoutGroup::MinSize(int axis) { return TotalSize(axis, &LayoutUtility::GetMinSize); }
float LayoutGroup::PreferredSize(int axis) { return TotalSize(axis, &LayoutUtility::GetPreferredSize); }

// Collects the sizes of each child, then either fits every child separately across the axis or
// shares out the length along it.
void LayoutGroup::ApplyAxis(int axis, const std::vector<RectTransform*>& kids) {
  auto* self = dynamic_cast<RectTransform*>(&transform());
  if (!self) return;
  const bool along = (axis == 1) == vertical();
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float size = axis == 0 ? self->rect().width : self->rect().height;
  const float padStart = static_cast<float>(axis == 0 ? padding.left : padding.top);
  const float available = size - static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  // Alignment along this axis: 0 start (left / top), 0.5 middle, 1 end.
  const int a = static_cast<int>(childAlignment);
  // The anchor value counts three to a row: 5 gives 5 % 3 = 2, so 1 (right), and 5 / 3 = 1, so 0.5
  // (middle).
  const float align = axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
  const RectTransform::Edge edge = axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top;

  struct Sizes {
    float min, pref, flex;
  };
  std::vector<Sizes> sizes;
  for (RectTransform* c : kids) {
    float current = axis == 0 ? c->rect().width : c->rect().height;
    // Equal minimum and preferred sizes mean that the shrinking below leaves an uncontrolled
    // child's size alone.
    Sizes s{current, current, 0};
    if (control) {
      s.min = LayoutUtility::GetMinSize(*c, axis);
      // Keeps preferred at or above minimum, which std::clamp requires of its bounds further down.
      s.pref = std::max(s.min, LayoutUtility::GetPreferredSize(*c, axis));
      s.flex = LayoutUtility::GetFlexibleSize(*c, axis);
    }
    // A weight of at least 1 gives children without a flexible size a share too.
    if (expand) s.flex = std::max(s.flex, 1.0f);
    sizes.push_back(s);
  }

  if (!along) {
    for (std::size_t i = 0; i < kids.size(); ++i) {
      float s = sizes[i].pref;
      // With 100 available, a child of minimum 20 and preferred 60 gets 60, or 100 when expanding.
      if (control) s = expand ? std::max(sizes[i].min, available) : std::clamp(available, sizes[i].min, sizes[i].pref);
      // An oversized child gets a negative shift unless aligned to the start: 120 in 100, centred,
      // starts 10 before the padding edge.
      float offset = padStart + (available - s) * align;
      kids[i]->SetInsetAndSizeFromParentEdge(edge, offset, s);
    }
    return;
  }

  float sumMin = 0, sumPref = 0, sumFlex = 0;
  for (const Sizes& s : sizes) {
    sumMin += s.min;
    sumPref += s.pref;
    sumFlex += s.flex;
  }
  const float gaps = kids.empty() ? 0 : spacing * static_cast<float>(kids.size() - 1);
  float t = 1, extra = 0;
  if (available - gaps < sumPref) {
    // With 100 left after gaps, minimums of 60 and preferred sizes of 140, t = 40 / 80 = 0.5, so
    // each child ends halfway between its two sizes. Less room than the minimums gives t = 0 and
    // the children overflow. Equal sums skip the division by zero.
    t = sumPref > sumMin ? std::clamp((available - gaps - sumMin) / (sumPref - sumMin), 0.0f, 1.0f) : 1;
  } else {
    extra = available - gaps - sumPref;
  }
  float used = gaps;
  std::vector<float> final(kids.size());
  for (std::size_t i = 0; i < kids.size(); ++i) {
    float s = sizes[i].min + (sizes[i].pref - sizes[i].min) * t;
    // Only controlled sizes grow; otherwise the extra space becomes spacing by alignment.
    if (extra > 0 && sumFlex > 0 && control) s += extra * sizes[i].flex / sumFlex;
    final[i] = s;
    used += s;
  }
  // Only space that no child took is left for alignment. On overflow the max holds the first child
  // at the padding, so the excess runs off the far end.
  float pos = padStart + std::max(0.0f, available - used) * align;
  if (!control && expand && extra > 0 && sumFlex > 0) pos = padStart;  // expanded slots, each child at its slot's start
  for (std::size_t i = 0; i < kids.size(); ++i) {
    float slot = final[i];
    // Two uncontrolled children of 20 with 60 to spare and weight 1 each get slots of 50; centred,
    // each sits 15 into its slot.
    if (!control && expand && extra > 0 && sumFlex > 0) slot += extra * sizes[i].flex / sumFlex;
    float inSlot = (slot - final[i]) * align;
    kids[i]->SetInsetAndSizeFromParentEdge(edge, pos + inSlot, final[i]);
    // Advances by the slot, not the child's size, so the next child starts after the expanded
    // space.
    pos += slot + spacing;
  }
}

void LayoutGroup::Apply() {
  auto kids = Children();
  ApplyAxis(0, kids);
  ApplyAxis(1, kids);
}

void LayoutGroup::Describe(TypeBuilder& t) {
  t.Field("padding", &LayoutGroup::padding)
      .Field("spacing", &LayoutGroup::spacing)
      .Field("childAlignment", &LayoutGroup::childAlignment)
      .Field("childControlWidth", &LayoutGroup::childControlWidth)
      .Field("childControlHeight", &LayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight)
      .Field("reverseArrangement", &LayoutGroup::reverseArrangement);
}

void LayoutElement::Describe(TypeBuilder& t) {
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

void ContentSizeFitter::Apply() {
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (!rt) return;
  // Width is fitted first, so the vertical size is measured with the new width already set.
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                          : LayoutUtility::GetPreferredSize(*rt, axis);
    auto ax = axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
    float current = axis == 0 ? rt->rect().width : rt->rect().height;
    // The tolerance avoids setting a size again when it differs only by rounding.
    if (std::fabs(current - size) > 1e-4f) rt->SetSizeWithCurrentAnchors(ax, size);
  }
}

void ContentSizeFitter::Describe(TypeBuilder& t) {
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine
