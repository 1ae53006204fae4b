/*
 * Keeps a selected index into a list of options and builds the popup for it on demand. Setting the
 * value goes through Set, which clamps it, refreshes the caption and notifies listeners only of a
 * real change. Show puts a full-size transparent button and the option list under the topmost
 * canvas. Clicking either the button or an option ends in Hide, which destroys both objects.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/World.h"

namespace engine {

MF_COMPONENT(Dropdown);

// Takes a plain string or an object with a string "text"; Write saves either as a plain string. On
// a mismatch the option is left untouched.
bool FieldCodec<OptionData>::Read(const Json& j, OptionData& v, LoadContext&, std::string& err) {
  if (j.IsString()) return v.text = j.AsString(), true;
  if (j.IsObject() && j.Contains("text") && j["text"].IsString()) return v.text = j["text"].AsString(), true;
  return err = "expected an option text or {\"text\"}", false;
}

Json FieldCodec<OptionData>::Write(const OptionData& v, SaveContext&) { return v.text; }

void Dropdown::Set(int v, bool notify) {
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow. With three options, 7 becomes 2.
  if (options.empty()) v = 0;
  else v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  bool changed = v != value_;
  value_ = v;
  // Runs even when the index is unchanged, since the option's text may differ. The value is stored
  // before listeners are called, so they see the new one.
  RefreshShownValue();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t});
  RefreshShownValue();
}

// Resets the index without telling onValueChanged.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.get())
    t->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value_)].text
                                                                       : "";
}

void Dropdown::Awake() {
  Selectable::Awake();
  // Loading can write value_ directly through its registered field, so it is brought into range
  // here, without notifying.
  Set(value_, false);
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The popup hangs under the root canvas, not under this object, so disabling the dropdown would
  // not take it away.
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  if (isExpanded()) Hide();
  else Show();
}

namespace {
RectTransform* AddRect(GameObject& g) {
  if (auto* rt = dynamic_cast<RectTransform*>(&g.transform())) return rt;
  return g.AddComponent<RectTransform>();
}

GameObject* Child(Transform& parent, std::string name) {
  GameObject* g = World::CreateObject(std::move(name), &parent);
  g->SetLayer(parent.gameObject().layer());
  AddRect(*g);
  return g;
}
}  // namespace

void Dropdown::Show() {
  if (isExpanded() || !isActiveAndEnabled()) return;
  // The loop keeps overwriting its result, so the topmost canvas wins.
  Canvas* own = nullptr;
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) own = c;
  if (!own) return;
  // Both early exits come before anything is created, so there is nothing to undo.
  auto* self = dynamic_cast<RectTransform*>(&transform());
  if (!self) return;
  Transform& root = own->transform();

  GameObject* blocker = Child(root, "Blocker");
  auto* brt = dynamic_cast<RectTransform*>(&blocker->transform());
  // Anchors at opposite corners with a zero size delta stretch the blocker over the whole canvas.
  brt->SetAnchors(Vector2::zero, Vector2::one);
  brt->SetSizeDelta(Vector2::zero);
  brt->SetAnchoredPosition(Vector2::zero);
  auto* bimg = blocker->AddComponent<Image>();
  bimg->color = Color::clear;
  // The listeners belong to objects outside this one, so they hold a Ref and test it before use.
  Ref<Dropdown> me(this);
  blocker->AddComponent<Button>()->onClick.AddListener([me] {
    if (me) me->Hide();
  });
  blocker_ = blocker;

  GameObject* list = Child(root, "Dropdown List");
  auto* lrt = dynamic_cast<RectTransform*>(&list->transform());
  // Under this control, as wide as it, in the root canvas's own units.
  Vector3 corners[4];
  self->GetWorldCorners(corners);
  // Converting to the root's units takes out the canvas scale: corners 400 pixels apart at scale 2
  // give a width of 200.
  Vector3 bottomLeft = root.InverseTransformPoint(corners[0]);
  Vector3 bottomRight = root.InverseTransformPoint(corners[3]);
  float width = bottomRight.x - bottomLeft.x;
  float height = itemHeight * static_cast<float>(options.size());
  lrt->SetAnchors(Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f));
  // With the pivot at the top left, placing the list at the control's bottom-left corner makes it
  // hang downwards.
  lrt->SetPivot(Vector2(0, 1));
  lrt->SetSizeDelta(Vector2(width, height));
  lrt->SetLocalPosition(Vector3(bottomLeft.x, bottomLeft.y, 0));
  lrt->Sync();
  list->AddComponent<Image>()->color = Color(1, 1, 1, 1);
  for (std::size_t i = 0; i < options.size(); ++i) {
    GameObject* item = Child(list->transform(), "Item " + std::to_string(i));
    auto* irt = dynamic_cast<RectTransform*>(&item->transform());
    // With an itemHeight of 20 and three options, the list is 60 high and item 2 starts 40 below
    // its top.
    irt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, itemHeight * static_cast<float>(i), itemHeight);
    irt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, width);
    auto* img = item->AddComponent<Image>();
    img->color = static_cast<int>(i) == value_ ? Color(0.85f, 0.85f, 0.85f, 1) : Color::white;
    // Captured by value, so each listener keeps its own item's number.
    int index = static_cast<int>(i);
    item->AddComponent<Button>()->onClick.AddListener([me, index] {
      if (!me) return;
      // Picking the current option fires no event but still closes the list.
      me->SetValue(index);
      me->Hide();
    });
    GameObject* label = Child(item->transform(), "Item Label");
    auto* trt = dynamic_cast<RectTransform*>(&label->transform());
    trt->SetAnchors(Vector2::zero, Vector2::one);
    // The label spans the item but is 20 units narrower.
    trt->SetSizeDelta(Vector2(-20, 0));
    trt->SetAnchoredPosition(Vector2::zero);
    auto* text = label->AddComponent<Text>();
    text->text = options[i].text;
    text->fontSize = itemFontSize;
    text->alignment = TextAnchor::MiddleLeft;
    // Keeps the label from taking clicks meant for the item behind it.
    text->raycastTarget = false;
  }
  list_ = list;
}

void Dropdown::Hide() {
  if (GameObject* l = list_.get()) Object::Destroy(l);
  if (GameObject* b = blocker_.get()) Object::Destroy(b);
  // Clearing both references makes a repeated Hide do nothing.
  list_ = nullptr;
  blocker_ = nullptr;
}

void Dropdown::Describe(TypeBuilder& t) {
  Selectable::Describe(t);
  t.Field("options", &Dropdown::options)
      .Field("captionText", &Dropdown::captionText)
      .Field("itemHeight", &Dropdown::itemHeight)
      .Field("itemFontSize", &Dropdown::itemFontSize)
      .Field("value", &Dropdown::value_)
      .Field("onValueChanged", &Dropdown::onValueChanged)
      .Method("Show", &Dropdown::Show)
      .Method("Hide", &Dropdown::Hide)
      .Method("SetValue", &Dropdown::SetValue);
}

}  // namespace engine
