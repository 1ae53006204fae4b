// PlayerIndicators: an arrow with a crown on the screen's edge pointing toward the leading
// combatant while that combatant is off screen; it fades in and out.
#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;

class PlayerIndicators : public engine::Behaviour {
 public:
  engine::Ref<engine::CanvasGroup> fadeGroup;
  engine::Ref<engine::RectTransform> indicator;
  engine::Ref<engine::RectTransform> crown;
  static inline engine::Ref<NetworkedPlayer> myPlayer;
  static inline engine::Ref<NetworkedPlayer> topDog;
  static constexpr float fadeSpeed = 10;
  float pixelWidth = 1, pixelHeight = 1;
  engine::Vector3 centerPoint{0.5f, 0.5f, 0};
  engine::Vector3 targetAnchor;
  engine::Quaternion targetRotation = engine::Quaternion::identity;
  engine::Ref<NetworkedPlayer> lastTopDog;
  bool newIndicator = false;
  bool invalid = false;

  // Where the ray from the viewport centre toward `farPt` leaves the viewport (0..1 each way);
  // false when the direction is zero.
  static bool EdgePoint(const engine::Vector3& farPt, engine::Vector3& edgePt);

  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void FadeOut();
};

}  // namespace game
