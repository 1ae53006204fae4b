// Dropdown: a choice among text options; its caption shows the chosen one. A click opens a list
// ("Dropdown List" under the root canvas, one "Item <i>" button per option, over a full-screen
// "Blocker" that closes it); choosing an item sets the value and tells onValueChanged.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

struct OptionData {
  std::string text;
};

template <>
struct FieldCodec<OptionData> {
  static bool Read(const Json& j, OptionData& v, LoadContext& ctx, std::string& err);
  static Json Write(const OptionData& v, SaveContext& ctx);
};

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  std::vector<OptionData> options;
  Ref<Text> captionText;
  float itemHeight = 40;
  int itemFontSize = 20;
  UiEvent<int> onValueChanged;

  int value() const { return value_; }
  // Clamped to the options; tells onValueChanged when it changed.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  void RefreshShownValue();
  void Show();
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }

  void Awake() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder& t);

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace engine
