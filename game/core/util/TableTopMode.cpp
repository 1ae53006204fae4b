#include "game/core/util/TableTopMode.h"

namespace game {

// The desktop build has no table-top tracking, so the mode never switches on.
bool TableTopMode() { return false; }

}  // namespace game
