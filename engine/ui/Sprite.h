// Sprites: a named picture for UI images, from data/textures/<name>.png, or one of the built-ins
// ("UISprite", "Background", "InputFieldBackground", "UIMask": plain white; "Knob", "Circle": a
// white disc). Authored by name.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Rect.h"
#include "engine/core/Vector4.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

struct Sprite {
  std::string name;
  Texture2DPtr texture;  // nullptr: plain white
  Rect rect;             // pixels of the texture
  Vector4 border;        // left, bottom, right, top, in pixels (sliced images)
  float pixelsPerUnit = 100.0f;

  Rect uvRect() const;
  // nullptr when there is no such file or built-in.
  static std::shared_ptr<const Sprite> Find(std::string_view name);
  static std::shared_ptr<const Sprite> FromTexture(Texture2DPtr texture, std::string name = "");
};

using SpritePtr = std::shared_ptr<const Sprite>;

template <>
struct FieldCodec<SpritePtr> {
  static bool Read(const Json& j, SpritePtr& v, LoadContext& ctx, std::string& err);
  static Json Write(const SpritePtr& v, SaveContext& ctx);
};

}  // namespace engine
