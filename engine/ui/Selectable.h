// Selectable: the base of the controls (Button, Toggle, Slider, Dropdown, InputField): whether
// it takes input (its own flag and its CanvasGroups'), and its colour tint transition on the
// target graphic for the normal, highlighted, pressed, selected and disabled states.
#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

class TypeBuilder;

struct ColorBlock {
  Color normalColor = Color::white;
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1);
  Color selectedColor = Color(0.96f, 0.96f, 0.96f, 1);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
};

template <>
struct FieldCodec<ColorBlock> {
  static bool Read(const Json& j, ColorBlock& v, LoadContext& ctx, std::string& err);
  static Json Write(const ColorBlock& v, SaveContext& ctx);
};

enum class SelectableTransition { None = 0, ColorTint = 1 };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  // Inline: every selectable asks both every frame.
  bool IsInteractable() const {
    if (!interactable) return false;
    // Most selectables have no group above them: that answer holds until a UI component is made
    // or destroyed or a transform changes parent.
    if (groupFreeRoles_ == ui_detail::gRolesEpoch && groupFreeHierarchy_ == Transform::hierarchyStamp()) return true;
    return GroupsAllow();
  }
  SelectionState currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    if (selected_) return SelectionState::Selected;
    return SelectionState::Normal;
  }
  void Select();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;
  static void Describe(TypeBuilder& t);

 protected:
  void ApplyTransition();
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;

 private:
  // IsInteractable past its own flag: whether the canvas groups above let it take input.
  bool GroupsAllow() const;
  // The roles epoch and hierarchy stamp at which no canvas group stood above this selectable.
  mutable std::uint64_t groupFreeRoles_ = 0;
  mutable std::uint64_t groupFreeHierarchy_ = 0;
};

}  // namespace engine
