// Joystick: the look stick (horizontal drags turn the yaw that the avatar's body faces) and a
// move stick whose output nothing reads. The look rotation persists across scenes.
#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IDragHandler {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Vector2 input;
  bool jumpTapped = false;
  static inline engine::Vector2 lookFingerPos;
  float lookSensitivity = 5;
  float clampAngle = 80;
  float maxJoyDist = -1;
  engine::Vector2 lookStartPos;
  engine::Vector2 joyStartPos;
  float rotX = 0;
  float rotY = 0;
  static inline engine::Quaternion quaternion = engine::Quaternion::identity;
  // Which of the two sticks the HUD element under this behaviour is (scene data).
  bool isLookArea = true;

  void JoyDown(const engine::PointerEventData& data);
  void JoyMove(const engine::PointerEventData& data);
  void JoyUp(const engine::PointerEventData& data);
  void LookDown(const engine::PointerEventData& data);
  void LookMove(const engine::PointerEventData& data);
  void LookUp(const engine::PointerEventData& data);
  static engine::Quaternion Qu() { return quaternion; }

  void Start() override;
  void LateUpdate() override { jumpTapped = false; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
};

}  // namespace game
