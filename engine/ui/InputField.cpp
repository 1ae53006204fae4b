/*
 * Holds the edited text and pushes it to the text component and the placeholder. Edits go through
 * SetText, which filters, refreshes the display and then tells listeners. Update takes in typed
 * text and keys only while the field is focused, a state that clicks, Return and deselection
 * switch.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/core/Utf8.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/EventSystem.h"

namespace engine {

MF_COMPONENT(InputField);

// Tests each character against what has been kept so far, so a minus passes only in first place
// and a point only once: "1-2.5.3" as a decimal becomes "12.53".
std::string InputField::Filter(std::string_view s) const {
  std::string out;
  for (char32_t c : Utf8::Decode(s)) {
    if (c == '\n' || c == '\r' || c == '\t' || c < 0x20) continue;
    bool ok = true;
    switch (contentType) {
      case InputContentType::IntegerNumber: ok = (c >= '0' && c <= '9') || (c == '-' && out.empty()); break;
      case InputContentType::DecimalNumber:
        ok = (c >= '0' && c <= '9') || (c == '-' && out.empty()) || (c == '.' && out.find('.') == std::string::npos);
        break;
      // The range test must come first, since isalnum is undefined for values beyond unsigned
      // char.
      case InputContentType::Alphanumeric: ok = (c < 128 && std::isalnum(static_cast<int>(c))); break;
      default: break;
    }
    if (ok) Utf8::Append(out, c);
  }
  // Cutting last means that rejected characters don't use up the limit.
  if (characterLimit > 0) out = Utf8::Truncate(out, static_cast<std::size_t>(characterLimit));
  return out;
}

void InputField::Show() {
  if (Text* t = textComponent.get()) {
    t->supportRichText = false;
    // One star per code point, not per byte, so a multi-byte character doesn't show as several.
    t->text = contentType == InputContentType::Password ? std::string(Utf8::CodePointCount(text_), '*') : text_;
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = Filter(value);
  Show();
}

void InputField::SetText(const std::string& value) {
  std::string before = text_;
  SetTextWithoutNotify(value);
  // Compared after filtering, so a character that was rejected or over the limit raises no event.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::AppendText(std::string_view utf8) {
  if (readOnly || !focused_) return;
  // Filtering old and new text together keeps the limit and the single decimal point valid across
  // the join.
  SetText(text_ + std::string(utf8));
}

void InputField::Backspace() {
  if (readOnly || text_.empty()) return;
  std::size_t n = Utf8::CodePointCount(text_);
  SetText(Utf8::Truncate(text_, n - 1));
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  focused_ = true;
  if (EventSystem::currentSelectedGameObject() != &gameObject()) EventSystem::SetSelectedGameObject(&gameObject());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that calls this again returns at once instead of
  // ending the edit twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::Awake() {
  Selectable::Awake();
  // Loaded text hasn't passed through the setters, so it is filtered here, without an event.
  text_ = Filter(text_);
  Show();
}

void InputField::Update() {
  if (!focused_) return;
  // Typed text is taken before Return is checked, so onEndEdit includes characters from the same
  // frame.
  if (const std::string& typed = Input::inputString(); !typed.empty()) AppendText(typed);
  if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
  if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::Describe(TypeBuilder& t) {
  Selectable::Describe(t);
  t.Field("text", &InputField::text_)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("contentType", &InputField::contentType)
      .Field("readOnly", &InputField::readOnly)
      .Field("onValueChanged", &InputField::onValueChanged)
      .Field("onEndEdit", &InputField::onEndEdit)
      .Method("ActivateInputField", &InputField::ActivateInputField)
      .Method("DeactivateInputField", &InputField::DeactivateInputField);
}

}  // namespace engine
