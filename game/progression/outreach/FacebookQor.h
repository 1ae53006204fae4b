// FacebookQor: the social network's hide-and-show hook: the game clock stops while the
// network's own screens hide the game. Nothing initialises that network or registers the hook.
#pragma once
#include "engine/scene/Component.h"

namespace game {

class FacebookQor : public engine::Behaviour {
 public:
  void InitCallback() {}
  void OnHideApp(bool isGameShown);
};

}  // namespace game
