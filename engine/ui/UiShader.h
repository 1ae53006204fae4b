// Custom shaders for UI images (the minimap's zone circles, a flashing arrow): a GLSL 3.30
// fragment function per shader name, used for any Image or RawImage whose rendering material
// names that shader. The source defines `vec4 frag(vec2 uv, vec4 color)` (uv of the image's
// texture, the vertex colour with the group alpha) and declares the material properties it
// reads as uniforms of the same names: float for floats and ints, vec4 for vectors and colours,
// and may sample `uniform sampler2D _MainTex`. A property the material lacks reads the shader
// global of that name. Without a window nothing is compiled and images draw plain.
#pragma once
#include <string>
#include <string_view>

namespace engine {

class UiShader {
 public:
  static void Register(std::string name, std::string fragmentSource);
  // The source registered under that name, or nullptr.
  static const std::string* Find(std::string_view name);
};

}  // namespace engine
