// The fire button's press and release.
#include "game/ui/hud/FireButton.h"

#include "engine/scene/TypeBuilder.h"
#include "game/ui/UIManager.h"

namespace game {

MF_COMPONENT(FireButton);

void FireButton::Describe(engine::TypeBuilder&) {}

void FireButton::OnPointerDown(engine::PointerEventData&) {
  // Press and release go to the same UIManager as a pair; while there is none, both are dropped
  // without effect.
  if (UIManager* ui = UIManager::Instance()) ui->OnDownShort();
}

void FireButton::OnPointerUp(engine::PointerEventData&) {
  if (UIManager* ui = UIManager::Instance()) ui->OnUpShort();
}

}  // namespace game
