// Whether the table-top (AR) mode is on: GameController::arMode of the profile service, which
// is read here so that the core helpers do not depend on the profile's headers.
#pragma once

namespace game {

bool TableTopMode();

}  // namespace game
