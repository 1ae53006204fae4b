// qo_LoadSceneOnAnimComplete: the intro clip of the first scene; some seconds after the clip it
// opens the start screen (when it is not open already) and removes the intro.
#pragma once
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class qo_LoadSceneOnAnimComplete : public engine::Behaviour {
 public:
  float m_AnimationTimeMulti = 1;
  std::string m_AnimName = "Default Take";

  void Trigger();
  void Start() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  engine::Routine TriggerAfter(double seconds);
};

}  // namespace game
