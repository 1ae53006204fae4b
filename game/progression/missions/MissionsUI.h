// MissionsUI: the missions panel: fills its slot views when shown and refreshes their timers
// four times a second while it stays shown.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class MissionSlot;

class MissionsUI : public engine::Behaviour {
 public:
  std::vector<engine::Ref<MissionSlot>> missions;
  double nextRefresh = 0;

  void OnEnable() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
