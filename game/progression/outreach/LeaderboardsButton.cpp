/*
 * Plays a menu sound and then asks the games service for its leaderboard; Describe registers
 * OnClick by name so it can be bound as a handler.
 */
#include "game/progression/outreach/LeaderboardsButton.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "game/core/sound/SoundManager.h"

namespace game {

MF_COMPONENT(LeaderboardsButton);

void LeaderboardsButton::Describe(engine::TypeBuilder& t) { t.Method("OnClick", &LeaderboardsButton::OnClick); }

void LeaderboardsButton::OnClick() {
  SoundManager::PlaySound2D(GameSound::Menu_Switch, 1);
  engine::Services::Games().ShowLeaderboard();
}

}  // namespace game
