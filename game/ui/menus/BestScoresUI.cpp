#include "game/ui/menus/BestScoresUI.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/TrophiesManager.h"

namespace game {

void BestScoresUI::Describe(engine::TypeBuilder& t) {
  t.Field("trophyText", &BestScoresUI::trophyText)
      .Field("scoreText", &BestScoresUI::scoreText)
      .Method("Refresh", &BestScoresUI::Refresh);
}
MF_COMPONENT(BestScoresUI);

void BestScoresUI::Refresh() {
  if (trophyText) trophyText->text = std::to_string(TrophiesManager::trophyUnlocked);
  if (scoreText) scoreText->text = std::to_string(engine::PlayerPrefs::GetInt("highScore", 0));
}

}  // namespace game
