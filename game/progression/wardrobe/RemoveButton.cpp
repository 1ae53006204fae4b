/*
 * Finds its ClothingPanel by searching up the hierarchy at each press, so the button stores no
 * reference to the list; under no such panel a press does nothing.
 */
#include "game/progression/wardrobe/RemoveButton.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/progression/wardrobe/ClearFilterButton.h"
#include "game/progression/wardrobe/ClothingPanel.h"

namespace game {

MF_COMPONENT(RemoveButton);
MF_COMPONENT(ClearFilterButton);

void RemoveButton::Describe(engine::TypeBuilder& t) { t.Method("OnPressed", &RemoveButton::OnPressed); }

void RemoveButton::OnPressed() {
  if (ClothingPanel* panel = gameObject().GetComponentInParent<ClothingPanel>(true)) panel->RemoveClothing();
}

}  // namespace game
