// BestScoresUI: the best-placement and trophy panel (the least the profile needs of it: it
// shows the trophy tier and the stored best score each time it is enabled).
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

class BestScoresUI : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> trophyText;
  engine::Ref<engine::Text> scoreText;

  void OnEnable() override { Refresh(); }
  void Refresh();
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
