// BestScoresUI: the records panel: the trophy of the reached tier, the score against the next
// tier's target with its fill, the best score and the rank line; refreshed when it shows and
// after a cloud restore.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class BestScoresUI : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> trophies, trophyIcons, xpTrophiesIcons;
  engine::Ref<engine::Text> curXPText;
  engine::Ref<engine::Image> killsFill;
  engine::Ref<engine::Text> highScore;
  engine::Ref<engine::Text> rank;

  // The fill of score against target: clamped to 0..1, full when there is no target left, and
  // empty for a target of 0 (nothing to divide by).
  static float Fill(int score, int target);

  void OnEnable() override { Refresh(); }
  void Refresh();
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
