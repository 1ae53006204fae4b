// RoofTrigger: hides its roof panels while the local player's avatar is inside its trigger
// volume. RoofSelect: switches off the colliders of a roof object when it starts.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class NetworkedPlayer;

class RoofTrigger : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> roofPanels;

  std::int32_t contacts = 0;  // the local avatar's colliders inside
  engine::Ref<NetworkedPlayer> contactPlayer;

  void Hide();
  void Show();
  // Level design: collects the "Roof" objects overlapping the trigger's boxes into roofPanels.
  void RegisterRoofPanels();

  void Entered(engine::Collider& other);
  void Left(engine::Collider& other);

  // The avatar's capsule has no body of its own, so the physics raises no trigger events for it
  // here: the trigger's boxes are tested each frame and the changes handled as enters and exits.
  void Update() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  bool IsLocalAvatar(engine::Collider& other);
  std::vector<engine::Ref<engine::Collider>> inside_;
  // Kept between frames so that a frame allocates nothing: the last frame's colliders inside,
  // this frame's, and this object's boxes as of boxesStamp_ (destroyed ones still listed).
  std::vector<engine::Ref<engine::Collider>> was_;
  std::vector<engine::Collider*> now_;
  std::vector<engine::BoxCollider*> boxes_;
  std::uint64_t boxesStamp_ = 0;
  // Each box's world centre and half size, worked out from its centre and size while this
  // transform has not changed since `stamp` (a roof does not move): the same bits again.
  struct BoxPose {
    engine::Vector3 center, size;  // the box's own values they were worked out from
    std::uint64_t stamp = 0;       // 0: not worked out yet
    engine::Vector3 worldCentre, half;
  };
  std::vector<BoxPose> poses_;
  const BoxPose& PoseOf(std::size_t box);
};

class RoofSelect : public engine::Behaviour {
 public:
  void Start() override;
};

}  // namespace game
