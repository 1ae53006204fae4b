// The experience bar's refresh of the level label.
#include "game/ui/hud/XpBar.h"

#include "engine/scene/TypeBuilder.h"
#include "game/ui/UIManager.h"

namespace game {

MF_COMPONENT(XpBar);

void XpBar::Describe(engine::TypeBuilder& t) { t.Method("ChangeLevelText", &XpBar::ChangeLevelText); }

void XpBar::ChangeLevelText() {
  if (UIManager* ui = UIManager::Instance()) ui->ChangeLevelText();
}

}  // namespace game
