// InputField: an editable single line shown through its text component, with a placeholder
// while empty. A click focuses it; the frame's typed text (Input::inputString, or
// EventSystem::SubmitText) is appended up to characterLimit characters (code points, never a
// split UTF-8 sequence; 0 = no limit); Backspace removes the last character; Return, or focus
// leaving it, ends the edit and calls onEndEdit with the text.
#pragma once
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class InputContentType { Standard = 0, IntegerNumber = 1, DecimalNumber = 2, Alphanumeric = 3, Password = 4 };

class InputField : public Selectable, public IPointerClickHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  InputContentType contentType = InputContentType::Standard;
  bool readOnly = false;
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Cut to the character limit (and the content type); tells onValueChanged when it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  void AppendText(std::string_view utf8);
  void Backspace();

  void Awake() override;
  void Update() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDeselect() override;
  static void Describe(TypeBuilder& t);

 private:
  std::string Filter(std::string_view s) const;
  void Show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
