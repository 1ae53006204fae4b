// The results screen's once-per-match placement.
#include "game/ui/menus/MenuMatchOverMP.h"

#include "game/match/MatchManager.h"

namespace game {

namespace {
MenuMatchOverMP& Menu() {
  static MenuMatchOverMP m;
  return m;
}
}  // namespace

MenuMatchOverMP* MenuMatchOverMP::Instance() { return &Menu(); }

void MenuMatchOverMP::Populate(int r, int total) {
  MatchManager* m = MatchManager::Instance();
  if (donePopulate || MatchManager::isInTutorial || (m && m->GameHasEnded())) return;
  donePopulate = true;
  rank = r;
  outOf = total;
}

void MenuMatchOverMP::ResetStatics() {
  Menu() = MenuMatchOverMP{};
  coinsCollected = 0;
}

}  // namespace game
