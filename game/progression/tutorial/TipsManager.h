// TipsManager: the gameplay tips ticker: every tip once per pass in a shuffled order, each shown
// for 9 s under a label drawn at random, then faded for 1 s; ten passes, then it stops.
#pragma once
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/jobs/Job.h"

namespace engine {
class Animator;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class TipsManager : public engine::Behaviour {
 public:
  static constexpr float kShowSeconds = 9;
  static constexpr float kFadeSeconds = 1;
  static constexpr int kPasses = 10;

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Text> tipsText;
  std::vector<std::string> tips;
  Job cycleJob;
  bool cycle = false;

  // Ends the current tip early.
  void Cycle();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  static engine::Routine CycleTips(engine::Ref<TipsManager> self, std::vector<std::string> order);
};

}  // namespace game
