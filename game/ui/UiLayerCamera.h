// UiLayerCamera: shows the 3D models that sit on the UI layer inside a screen-space canvas
// (the wardrobe's previews, the HUD's slot models) above the canvas's own images: its
// orthographic camera sees the canvas's pixel space into a screen-sized render texture, and
// `image` shows the part of that texture under its own rectangle. The UI draws after every
// camera, so this is how a preview comes out on top of its entry or slot.
#pragma once
#include <cstdint>

#include "engine/core/Rect.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
class Camera;
class RawImage;
class TypeBuilder;
}  // namespace engine

namespace game {

class UiLayerCamera : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::RawImage> image;

  static void Describe(engine::TypeBuilder& t);
  void LateUpdate() override;

 private:
  // Where the camera was last placed, and the change stamp just after: while nothing on its way
  // to the root has moved since, placing it there again would write the same pose.
  engine::Ref<engine::Transform> placed_;
  engine::Vector3 placedAt_;
  std::uint64_t placedStamp_ = 0;
  // The image's rectangle as last turned into texture coordinates: the screen, the coordinates
  // written, and the change stamp and UI counter after. Nothing moved or stamped on its way to
  // the root since, the same screen and coordinates left alone, they would come out the same.
  engine::Ref<engine::Transform> framed_;
  float framedW_ = 0, framedH_ = 0;
  engine::Rect framedUv_;
  std::uint64_t framedStamp_ = 0, framedUi_ = 0;
};

}  // namespace game
