// What every wardrobe list does after the worn clothing changed: the menu character dressed
// again, the coins-and-gems bar shown, and the locker's menu-tutorial check.
#pragma once

namespace game::WardrobeCalls {

void AfterWornChange();

}  // namespace game::WardrobeCalls
