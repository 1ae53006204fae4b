// TutorialScreen: a screen closed by holding both of its buttons for three seconds, counting
// 3, 2, 1 aloud; it closes itself at its first frame and runs the count while shown again.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class TutorialButton;

class TutorialScreen : public engine::Behaviour {
 public:
  static constexpr float kHoldSeconds = 4;

  engine::Ref<TutorialButton> leftButton, rightButton;
  engine::Ref<engine::Text> countdownText;
  float timeToHold = kHoldSeconds;
  static inline bool hasDoneTutorial = false;

  // Marks the screen done, hides it and brings up the match HUD.
  void DidTutorial();

  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
