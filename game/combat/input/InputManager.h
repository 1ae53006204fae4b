// InputManager: the move and aim sticks. A finger that goes down on the left half of the screen
// holds the move stick, on the right half the aim stick; each reads as a ground-plane vector
// through the main camera.
#pragma once
#include <array>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/input/Gesture.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class InputManager : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  bool Isa = false;
  engine::Vector2 vector;
  engine::Ref<engine::GameObject> leftThumb, leftOrigin;
  engine::Ref<engine::GameObject> rightThumb, rightOrigin;
  engine::Ref<engine::Transform> canvasOrigin, canvasRight, canvasTop;
  // The sticks outlive the scene and are shared by every instance.
  static inline engine::Vector2 moveStart, curMove;
  static inline engine::Vector2 attackStart, curAttack;
  int moveIndex = -1;
  int attackIndex = -1;
  static constexpr float thumbUiRadius = 50;
  static inline engine::Ref<InputManager> inputManager;
  static inline engine::Vector3 moveStart_screen, attackStart_screen;
  static inline engine::Vector3 curMove_screen, curAttack_screen;
  static inline bool freeze = false;
  engine::Vector3 constraintVector;

  static engine::Vector2 MoveInput();
  static engine::Vector2 AttackInput();
  static void Freeze() { freeze = true; }
  static void Unfreeze() { freeze = false; }
  static InputManager* Instance() { return inputManager.get(); }
  void Reset();

  void OnTouchStart(const engine::Gesture& g);
  void OnTouchMove(const engine::Gesture& g);
  void OnTouchEnd(const engine::Gesture& g);
  void On_LongTap(const engine::Gesture& g);
  void On_LongTapStart(const engine::Gesture& g);
  void OnDoubleTap(const engine::Gesture& g);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetScreenPos(engine::GameObject* t, const engine::Vector2& pos, engine::GameObject* constraint, float radius);
  void Subscribe();
  void Unsubscribe();
  void ReleaseSticks();
  static engine::Vector2 GroundDelta(const engine::Vector3& startPixels, const engine::Vector3& currentPixels);

  std::array<int, 6> handlers_{};
};

}  // namespace game
