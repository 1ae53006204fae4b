// DemoAutoplay: in a run of the app (Engine::autoplay, windowed or headless), plays what the
// start menu's play action will: offline mode, then random matchmaking (or, asked for, the
// tutorial). A headless demo ends when its match has ended. Tests never set the flag.
#pragma once
#include "engine/scene/Component.h"

namespace game {

class DemoAutoplay : public engine::Behaviour {
 public:
  void Start() override;
};

}  // namespace game
