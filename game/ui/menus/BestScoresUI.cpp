/*
 * Fills the records panel from the unlocked tier, the current target and the stored high score.
 * Refresh reads all of them anew and keeps nothing between calls, so calling it again is enough
 * after the data changes. Widgets that are not set are skipped one by one.
 */
#include "game/ui/menus/BestScoresUI.h"

#include <algorithm>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/TrophiesManager.h"
#include "game/ui/menus/MenuStart.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(BestScoresUI);

void BestScoresUI::Describe(TypeBuilder& t) {
  t.Field("trophies", &BestScoresUI::trophies)
      .Field("trophyIcons", &BestScoresUI::trophyIcons)
      .Field("xpTrophiesIcons", &BestScoresUI::xpTrophiesIcons)
      .Field("curXPText", &BestScoresUI::curXPText)
      .Field("killsFill", &BestScoresUI::killsFill)
      .Field("highScore", &BestScoresUI::highScore)
      .Field("rank", &BestScoresUI::rank)
      .Method("Refresh", &BestScoresUI::Refresh);
}

float BestScoresUI::Fill(int score, int target) {
  if (target < 0) return 1;
  if (target == 0) return 0;
  // Divided as floats, since whole numbers would drop the fraction: 150 of 600 gives 0.25.
  return std::clamp(static_cast<float>(score) / static_cast<float>(target), 0.0f, 1.0f);
}

void BestScoresUI::Refresh() {
  const int tier = TrophiesManager::trophyUnlocked;
  auto show = [](const std::vector<Ref<GameObject>>& list, auto shown) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i]) list[i]->SetActive(shown(static_cast<int>(i)));
  };
  show(trophies, [tier](int i) { return i == tier; });
  // These icons add up while the other two lists show a single entry: tier 2 lights icons 0, 1 and
  // 2 here.
  show(trophyIcons, [tier](int i) { return i <= tier; });
  show(xpTrophiesIcons, [tier](int i) { return i == tier; });
  TrophiesManager* trophyManager = TrophiesManager::Instance();
  // Without a manager the target is -1, the same as having none left: the text is empty and the
  // bar full.
  const int target = trophyManager ? trophyManager->GetCurrentTargetXP() : -1;
  const int score = PlayerPrefs::GetInt("highScore", 0);
  if (curXPText) curXPText->text = target < 0 ? std::string() : std::to_string(score) + " / " + std::to_string(target);
  if (killsFill) killsFill->SetFillAmount(Fill(score, target));
  if (highScore) highScore->text = Localizer::String("mf_13", true, {std::to_string(score)});
  if (rank) rank->text = MenuStart::RankLine(tier);
}

}  // namespace game
