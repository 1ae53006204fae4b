// HealthBar: the floating name tag above a combatant, facing the camera: its name, a health bar
// for the local human (and for everyone once the local human has died), a blink at low health
// and a fade by distance for the tags of others.
#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Quaternion.h"
#include "engine/net/NetBehaviour.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;

class HealthBar : public engine::NetBehaviour {
 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::CanvasGroup> healthCanvasGroup;
  engine::Ref<engine::Image> healthBar;
  engine::Ref<engine::Image> healthBarTarget;
  engine::Ref<engine::Image> healthBarBackground;
  engine::Ref<NetworkedPlayer> networkedPlayer;
  engine::Ref<engine::Animator> animator;
  engine::AnimationCurve proximityCurve;
  engine::Ref<engine::Text> playerName;
  engine::Ref<engine::Transform> camera;
  float defaultWidth = 1;
  bool blinking = false;
  bool proximityFade = false;
  static constexpr float minProximity = 3;
  static constexpr float maxProximity = 7.5f;
  float nextArCullCheck = 0, nextProximityCheck = 0;
  float proximityAlpha = 0, proximityAlphaTarget = 0;
  float proximity = 0;
  bool showAll = false;

  void Show();
  void Hide();
  bool IsReady() const;
  void LowHealthDing() {}
  void IncreaseMaxHealth(float) {}

  // The alpha the health part eases toward at a distance from the local avatar.
  float ProximityTarget(float distance) const;

  void Start() override;
  void Update() override;
  void OnMasterClientSwitched(const engine::NetPlayer& newMaster) override;
  static void Describe(engine::TypeBuilder& t);

 private:
  engine::Routine SetUp();
  void SetHeight();
  void RemoteSetUp();
  // Turns the tag to `facing` in the world.
  void Face(const engine::Quaternion& facing);
  // The parent's turn, the facing and the local turn of the last time it was turned.
  bool faced_ = false;
  engine::Quaternion facedParent_, facing_, facedLocal_;
};

}  // namespace game
