// Scene behaviours that react to the network mode when they are enabled: OfflineMode enters
// offline mode, OnlineMode leaves it, DestroyInOfflineMode removes its object offline.
#pragma once
#include "engine/scene/Component.h"

namespace game {

class OfflineMode : public engine::Behaviour {
 public:
  void OnEnable() override;
};

class OnlineMode : public engine::Behaviour {
 public:
  void OnEnable() override;
};

class DestroyInOfflineMode : public engine::Behaviour {
 public:
  void OnEnable() override;
};

}  // namespace game
