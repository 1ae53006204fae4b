/*
 * Resolves sprite names to shared, read-only sprites and converts them to and from JSON by name.
 * Find tries the built-in names first, then a texture file, and remembers the answer; the codec's
 * Read relies on it.
 */
#include "engine/ui/Sprite.h"

#include <cmath>
#include <map>

namespace engine {

namespace {
// Alpha is the distance inside the rim, clamped to 0..1, which gives an edge about one pixel soft.
// At size 64 the radius is 32: a pixel centre 31.5 from the middle gets alpha 0.5.
Texture2DPtr Disc(int size) {
  auto t = std::make_shared<Texture2D>(size, size);
  t->name = "Knob";
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      t->SetPixel(x, y, Color(1, 1, 1, Mathf::Clamp01(r - d)));
    }
  t->wrapMode = TextureWrapMode::Clamp;
  t->Apply();
  return t;
}
}  // namespace

Rect Sprite::uvRect() const {
  if (!texture) return Rect(0, 0, 1, 1);
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

SpritePtr Sprite::FromTexture(Texture2DPtr texture, std::string name) {
  auto s = std::make_shared<Sprite>();
  // The texture's name is read here, before the pointer is moved away below.
  s->name = name.empty() && texture ? texture->name : std::move(name);
  if (texture) s->rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  s->texture = std::move(texture);
  return s;
}

// Failed lookups are cached as nullptr too, so a name that was missing once stays missing until
// the program restarts.
SpritePtr Sprite::Find(std::string_view name) {
  static std::map<std::string, SpritePtr, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  SpritePtr s;
  std::string n(name);
  if (n == "UISprite" || n == "Background" || n == "InputFieldBackground" || n == "UIMask") {
    auto w = std::make_shared<Sprite>();
    w->name = n;
    w->rect = Rect(0, 0, 32, 32);
    s = w;
  } else if (n == "Knob" || n == "Circle") {
    s = FromTexture(Disc(64), n);
  } else if (auto t = Texture2D::Load(n)) {
    s = FromTexture(t, n);
  }
  cache.emplace(n, s);
  return s;
}

bool FieldCodec<SpritePtr>::Read(const Json& j, SpritePtr& v, LoadContext&, std::string& err) {
  // JSON null is valid and clears the sprite; an unknown name also leaves v null but reports an
  // error.
  if (j.IsNull()) return v = nullptr, true;
  if (!j.IsString()) return err = "expected a sprite name", false;
  v = Sprite::Find(j.AsString());
  if (!v) return err = "no sprite " + j.AsString() + " (data/textures/<name>.png or a built-in)", false;
  return true;
}

Json FieldCodec<SpritePtr>::Write(const SpritePtr& v, SaveContext&) { return v ? Json(v->name) : Json(); }

}  // namespace engine
