// AnimatedTexture: plays a sheet of uvAnimationTileX x uvAnimationTileY tiles as a flip-book on
// its renderer's own material ("_MainTex" offset and scale), the first tile top-left, while the
// sheet scrolls sideways at `scrollSpeed` sheet widths per second.
#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class AnimatedTexture : public engine::Behaviour {
 public:
  int uvAnimationTileX = 2;
  int uvAnimationTileY = 2;
  float scrollSpeed = 1;
  // Its local scale x widens the tiles; unset counts as scale 1.
  engine::Ref<engine::Transform> scaleObject;
  float framesPerSecond = 30;

  struct Frame {
    engine::Vector2 offset;
    engine::Vector2 scale;
  };
  // The tile shown at time t. Tile counts below 1 count as 1; a negative or non-finite frame
  // number still lands on a tile of the sheet.
  Frame FrameAt(float t) const;

  void Update() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
