/*
 * Turns the clock into a tile offset and scale and writes both to the renderer's material each
 * frame. FrameAt depends only on its time argument, the fields and the scale object, so no frame
 * counter is kept and Update just feeds it the current time.
 */
#include "game/core/effects/AnimatedTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(AnimatedTexture);

void AnimatedTexture::Describe(TypeBuilder& t) {
  t.Field("uvAnimationTileX", &AnimatedTexture::uvAnimationTileX)
      .Field("uvAnimationTileY", &AnimatedTexture::uvAnimationTileY)
      .Field("scrollSpeed", &AnimatedTexture::scrollSpeed)
      .Field("scaleObject", &AnimatedTexture::scaleObject)
      .Field("framesPerSecond", &AnimatedTexture::framesPerSecond);
}

AnimatedTexture::Frame AnimatedTexture::FrameAt(float t) const {
  const int tilesX = std::max(uvAnimationTileX, 1);
  const int tilesY = std::max(uvAnimationTileY, 1);
  const Vector2 size(1.0f / static_cast<float>(tilesX), 1.0f / static_cast<float>(tilesY));

  // Worked in double so that a large product cannot overflow an int.
  const double tiles = static_cast<double>(tilesX) * tilesY;
  const float frame = t * framesPerSecond;
  double index = std::isfinite(frame) ? std::fmod(std::floor(static_cast<double>(frame)), tiles) : 0.0;
  // fmod keeps the sign of its first operand, so frame -1 on four tiles gives -1 and is lifted
  // here to 3, the last tile.
  if (index < 0) index += tiles;
  const int i = std::clamp(static_cast<int>(index), 0, tilesX * tilesY - 1);
  const int column = i % tilesX;
  const int row = i / tilesX;

  const float scaleX = scaleObject ? scaleObject->localScale().x : 1.0f;
  Frame f;
  // Texture v grows upwards, so row 0 sits at 1 - size.y. With 2 x 2 tiles, 30 frames per second,
  // scrollSpeed 1 and t = 0.25, frame 7 becomes tile 3 (column 1, row 1), giving offset (0.75, 0).
  f.offset = Vector2(static_cast<float>(column) * size.x + t * scrollSpeed,
                     1.0f - size.y - static_cast<float>(row) * size.y);
  f.scale = Vector2(scaleX * size.x, size.y);
  return f;
}

void AnimatedTexture::Update() {
  Renderer* r = GetComponent<Renderer>();
  if (!r) return;
  MaterialPtr m = r->material();
  if (!m) return;
  const Frame f = FrameAt(Time::time);
  m->SetTextureOffset("_MainTex", f.offset);
  m->SetTextureScale("_MainTex", f.scale);
}

}  // namespace game
