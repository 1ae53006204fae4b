// KillCaptureCamera: a secondary camera under a parent it turns, which renders one frame of a
// kill into its target texture for the capture store.
#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {

class KillCaptureCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> camera;
  static inline engine::Ref<KillCaptureCamera> kcc;

  // Frames `target` as seen from `position`, turning around it until nothing on the capture
  // layer blocks the view, and renders once. A capture that is not good never replaces a good one.
  static void Capture(const engine::Vector3& position, const engine::Vector3& target, bool good);
  static void SaveCapture();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
