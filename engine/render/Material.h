// Materials: a shader name, the main colour and texture, and properties by name (float, int,
// vector, colour, texture with offset and scale). Shared by the renderers that point at them;
// Renderer::material() gives a renderer its own copy. Named materials come from
// data/materials.json ({"Name": {"shader", "color", "mainTexture", "floats", "vectors"}}).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
 public:
  explicit Material(std::string shader = "Standard");
  // A copy: same shader and values, its own identity.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  std::string name;
  std::string shader;
  int renderQueue = -1;

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureOffset(const Vector2& v) { SetTextureOffset("_MainTex", v); }
  void SetMainTextureScale(const Vector2& v) { SetTextureScale("_MainTex", v); }

  // Unset names read 0, (0,0,0,0), white for "_Color", no texture, offset 0 and scale 1.
  void SetFloat(std::string_view name, float v);
  void SetInt(std::string_view name, int v);
  void SetVector(std::string_view name, const Vector4& v);
  void SetColor(std::string_view name, const Color& c);
  void SetTexture(std::string_view name, TexturePtr t);
  void SetTextureOffset(std::string_view name, const Vector2& v);
  void SetTextureScale(std::string_view name, const Vector2& v);
  float GetFloat(std::string_view name) const;
  int GetInt(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  Color GetColor(std::string_view name) const;
  TexturePtr GetTexture(std::string_view name) const;
  Vector2 GetTextureOffset(std::string_view name) const;
  Vector2 GetTextureScale(std::string_view name) const;
  bool HasProperty(std::string_view name) const;
  void CopyPropertiesFrom(const Material& other);

  struct Property {
    std::string name;
    Vector4 value;  // floats and ints in x; colours as (r, g, b, a)
    bool isSet = false;
    TexturePtr texture;
    Vector2 offset;
    Vector2 scale = Vector2(1, 1);
  };
  const std::vector<Property>& properties() const { return props_; }

  std::uint64_t id() const { return id_; }
  // Bumped on every change (UI images rebuild their draw state from it).
  std::uint64_t version() const { return version_; }

  // The shared material of that name from data/materials.json, or a built-in ("Default",
  // "Unlit", "UI/Default"); nullptr when there is none.
  static std::shared_ptr<Material> Find(std::string_view name);
  // Registers (or replaces) a named material, for tests and code-built scenes.
  static void Register(std::shared_ptr<Material> m);
  static const std::shared_ptr<Material>& Default();

 private:
  Property& Slot(std::string_view name);
  const Property* FindProperty(std::string_view name) const;
  std::vector<Property> props_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
