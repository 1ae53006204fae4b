// Shader globals: values every material sees unless it sets its own ("_GlobalCenter"), and the
// names of the shaders the backends know. The gl backend lights "Standard" (a directional light
// plus ambient) and draws every other shader unlit. Lit surfaces outside the circle of the
// globals "_GlobalCenter" (x, z) and "_GlobalRadius" (when above 0) take a gas tint, and the
// "Zone/Wall" shader draws a unit cylinder's side on that circle (open ends, fading bands).
#pragma once
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector4.h"
#include "engine/render/Texture.h"

namespace engine {

class Shader {
 public:
  static constexpr std::string_view zoneWall = "Zone/Wall";
  static void SetGlobalFloat(std::string_view name, float v);
  static void SetGlobalInt(std::string_view name, int v) { SetGlobalFloat(name, static_cast<float>(v)); }
  static void SetGlobalVector(std::string_view name, const Vector4& v);
  static void SetGlobalColor(std::string_view name, const Color& c) {
    SetGlobalVector(name, Vector4(c.r, c.g, c.b, c.a));
  }
  static void SetGlobalTexture(std::string_view name, TexturePtr t);
  // Unset names read 0 / (0,0,0,0) / no texture.
  static float GetGlobalFloat(std::string_view name);
  static int GetGlobalInt(std::string_view name) { return static_cast<int>(GetGlobalFloat(name)); }
  static Vector4 GetGlobalVector(std::string_view name);
  static Color GetGlobalColor(std::string_view name) { return Color(GetGlobalVector(name)); }
  static TexturePtr GetGlobalTexture(std::string_view name);
  static bool HasGlobal(std::string_view name);
  static void ClearGlobals();
  // True for shaders that are lit by the scene's light.
  static bool IsLit(std::string_view shader);
};

}  // namespace engine
