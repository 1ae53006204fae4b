/*
 * Fills a panel with the counters of GameController::playerStats when it is opened. Awake
 * registers the component in a static reference that Instance hands out, and OnDestroy withdraws
 * it. Open copies the numbers into the text fields at that moment, so later changes to the
 * statistics show only after another Open. References left unset are skipped one by one, so a
 * partly wired panel still shows the rest.
 */
#include "game/core/profile/StatsWindow.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/core/profile/GameController.h"
#include "game/core/util/AndroidTool.h"

namespace game {

using namespace engine;

MF_COMPONENT(StatsWindow);
MF_COMPONENT(StatsText);

Ref<StatsWindow> StatsWindow::statsWindow;

void StatsWindow::Describe(TypeBuilder& t) {
  t.Field("window", &StatsWindow::window)
      .Field("bestScoresUI", &StatsWindow::bestScoresUI)
      .Field("firsts", &StatsWindow::firsts)
      .Field("seconds", &StatsWindow::seconds)
      .Field("thirds", &StatsWindow::thirds)
      .Field("easyWins", &StatsWindow::easyWins)
      .Field("medWins", &StatsWindow::medWins)
      .Field("hardWins", &StatsWindow::hardWins)
      .Field("proWins", &StatsWindow::proWins)
      .Field("totalKills_On", &StatsWindow::totalKills_On)
      .Field("totalMatches_On", &StatsWindow::totalMatches_On)
      .Field("totalKills_Off", &StatsWindow::totalKills_Off)
      .Field("totalMatches_Off", &StatsWindow::totalMatches_Off)
      .Method("Open", &StatsWindow::Open);
}

void StatsText::Describe(TypeBuilder& t) { t.Field("text", &StatsText::text); }

void StatsWindow::Awake() { statsWindow = this; }

void StatsWindow::OnDestroy() {
  // A second window may have replaced this one in Awake; the check keeps the newer registration
  // when the older object goes.
  if (statsWindow.get() == this) statsWindow.Reset();
}

void StatsWindow::Open() {
  if (AndroidTool* host = AndroidTool::single()) host->Ad2Func();
  if (GameObject* w = window.get()) w->SetActive(true);
  if (GameObject* b = bestScoresUI.get()) b->SetActive(true);
  const GameController::Stats& s = GameController::playerStats;
  // Pairs each text field's address with its counter, so one loop does the null check and the
  // conversion; a new counter needs a row here.
  const std::pair<const Ref<Text>*, std::int32_t> rows[] =
      {{&firsts, s.onlineFirstPlaces},    {&seconds, s.onlineSecondPlaces},     {&thirds, s.onlineThirdPlaces},
       {&easyWins, s.offlineEasyWins},    {&medWins, s.offlineMediumWins},      {&hardWins, s.offlineHardWins},
       {&proWins, s.offlineProWins},      {&totalKills_On, s.onlineKills},      {&totalMatches_On, s.onlineMatches},
       {&totalKills_Off, s.offlineKills}, {&totalMatches_Off, s.offlineMatches}};
  for (auto [field, value] : rows)
    if (Text* t = field->get()) t->text = std::to_string(value);
}

}  // namespace game
