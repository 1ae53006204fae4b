/*
 * Keeps one process-wide table of named shader globals, where a name holds a vector and a texture
 * side by side. Setters create the entry on first use and change one half of it; getters look
 * names up without inserting.
 */
#include "engine/render/Shader.h"

#include <map>
#include <string>

namespace engine {

namespace {
struct Global {
  Vector4 value;
  TexturePtr texture;
};
std::map<std::string, Global, std::less<>>& Globals() {
  static std::map<std::string, Global, std::less<>> g;
  return g;
}
Global* Find(std::string_view name) {
  auto& g = Globals();
  auto it = g.find(name);
  return it == g.end() ? nullptr : &it->second;
}
}  // namespace

// Replaces the whole vector: setting 5 over (1,2,3,4) leaves (5,0,0,0).
void Shader::SetGlobalFloat(std::string_view name, float v) {
  Globals()[std::string(name)].value = Vector4(v, 0, 0, 0);
}
void Shader::SetGlobalVector(std::string_view name, const Vector4& v) { Globals()[std::string(name)].value = v; }
void Shader::SetGlobalTexture(std::string_view name, TexturePtr t) {
  Globals()[std::string(name)].texture = std::move(t);
}

float Shader::GetGlobalFloat(std::string_view name) {
  Global* g = Find(name);
  return g ? g->value.x : 0.0f;
}
Vector4 Shader::GetGlobalVector(std::string_view name) {
  Global* g = Find(name);
  return g ? g->value : Vector4();
}
TexturePtr Shader::GetGlobalTexture(std::string_view name) {
  Global* g = Find(name);
  return g ? g->texture : nullptr;
}
// True once either half was set, so a name holding just a texture counts.
bool Shader::HasGlobal(std::string_view name) { return Find(name) != nullptr; }
void Shader::ClearGlobals() { Globals().clear(); }

bool Shader::IsLit(std::string_view shader) {
  return shader == "Standard" || shader == "Diffuse" || shader == "Legacy Shaders/Diffuse" ||
         shader == "Mobile/Diffuse";
}

}  // namespace engine
