// Button: calls onClick when a pointer goes down and up on it (or Press() is called) while it
// is active and interactable.
#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  void Press();
  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder& t);
};

}  // namespace engine
