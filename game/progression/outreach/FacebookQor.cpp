/*
 * Stops game time while the game is hidden and sets it to normal speed when shown.
 */
#include "game/progression/outreach/FacebookQor.h"

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

MF_COMPONENT(FacebookQor);

void FacebookQor::OnHideApp(bool isGameShown) { engine::Time::timeScale = isGameShown ? 1.0f : 0.0f; }

}  // namespace game
