/*
 * Sets up GL state in the middle of ImGui's rendering, so that the draws after the callback use a
 * material's own shader. The callback takes the Material from the draw command, finds its shader
 * body by name, builds or reuses a program for it, then points the vertex inputs at ImGui's buffer
 * and fills the uniforms. Programs live in one map, keyed by shader name, until the body changes
 * or ReleaseUiShaders runs. When there is no material, body or working program, the callback
 * returns before touching the bound program. GL calls here need the window's context to be
 * current.
 */
#include "engine/platform/UiShaderGl.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/UiShader.h"

namespace engine::platform_detail {

namespace {
const char* kVertex = R"(#version 330 core
uniform mat4 ProjMtx;
in vec2 Position;
in vec2 UV;
in vec4 Color;
out vec2 Frag_UV;
out vec4 Frag_Color;
void main() {
  Frag_UV = UV;
  Frag_Color = Color;
  gl_Position = ProjMtx * vec4(Position.xy, 0, 1);
}
)";

struct Uniform {
  std::string name;
  GLint location;
  GLenum type;
};

struct Program {
  GLuint id = 0;
  bool failed = false;
  GLint proj = -1, pos = -1, uv = -1, color = -1;
  std::vector<Uniform> uniforms;
  std::string source;  // what it was built from, to notice a changed registration
};

std::map<std::string, Program, std::less<>>& Programs() {
  static std::map<std::string, Program, std::less<>> p;
  return p;
}

// A body that failed is remembered with its source, so it is compiled and warned about once and
// tried again only when the registered body changes. The body must define frag(vec2, vec4), which
// the generated main calls.
Program* Build(const std::string& name, const std::string& body) {
  Program& p = Programs()[name];
  if (p.source == body && (p.id || p.failed)) return p.failed ? nullptr : &p;
  if (p.id) glDeleteProgram(p.id);
  // Clears the old locations and uniform list, which belong to the deleted program; the loop below
  // only appends.
  p = Program{};
  p.source = body;
  std::string fragment = "#version 330 core\nin vec2 Frag_UV;\nin vec4 Frag_Color;\nout vec4 Out_Color;\n" + body +
                         "\nvoid main() { Out_Color = frag(Frag_UV, Frag_Color); }\n";
  std::string error;
  p.id = BuildGlProgram(kVertex, fragment, error);
  if (!p.id) {
    Debug::LogWarning("ui shader " + name + " does not build; its images draw plain: " + error);
    p.failed = true;
    return nullptr;
  }
  p.proj = glGetUniformLocation(p.id, "ProjMtx");
  p.pos = glGetAttribLocation(p.id, "Position");
  p.uv = glGetAttribLocation(p.id, "UV");
  p.color = glGetAttribLocation(p.id, "Color");
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char buf[128] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof buf, nullptr, &size, &type, buf);
    std::string uname = buf;
    if (uname == "ProjMtx") continue;
    p.uniforms.push_back({uname, glGetUniformLocation(p.id, buf), type});
  }
  return &p;
}

void Attribute(GLint location, GLint count, GLenum type, GLboolean normalized, std::size_t offset) {
  // GL reports -1 for an input the linker dropped as unused; cast to unsigned it would be an
  // invalid index.
  if (location < 0) return;
  glEnableVertexAttribArray(static_cast<GLuint>(location));
  glVertexAttribPointer(static_cast<GLuint>(location), count, type, normalized, sizeof(ImDrawVert),
                        reinterpret_cast<const void*>(offset));
}
}  // namespace

void BindUiMaterial(const ImDrawList*, const ImDrawCmd* cmd) {
  const auto* m = static_cast<const Material*>(cmd->UserCallbackData);
  if (!m) return;
  const std::string* body = UiShader::Find(m->shader);
  if (!body) return;
  Program* p = Build(m->shader, *body);
  if (!p) return;
  glUseProgram(p->id);
  const ImDrawData* d = ImGui::GetDrawData();
  float l = d->DisplayPos.x, r = d->DisplayPos.x + d->DisplaySize.x;
  float t = d->DisplayPos.y, b = d->DisplayPos.y + d->DisplaySize.y;
  // Column-major, with y flipped. For an 800x600 display at the origin, x = 800 gives 800 * 2/800
  // - 1 = 1, and y = 0 gives 1, the top edge.
  const float ortho[16] = {2 / (r - l),       0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
                           (t + b) / (b - t), 0, 1};
  glUniformMatrix4fv(p->proj, 1, GL_FALSE, ortho);
  // ImGui's vertex buffer is bound; point this program's inputs at it.
  Attribute(p->pos, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, pos));
  Attribute(p->uv, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, uv));
  Attribute(p->color, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImDrawVert, col));
  for (const Uniform& u : p->uniforms) {
    // The material's own value wins; otherwise the global one of that name is read afresh at each
    // callback.
    const bool own = m->HasProperty(u.name);
    switch (u.type) {
      case GL_FLOAT: glUniform1f(u.location, own ? m->GetFloat(u.name) : Shader::GetGlobalFloat(u.name)); break;
      case GL_INT: glUniform1i(u.location, own ? m->GetInt(u.name) : Shader::GetGlobalInt(u.name)); break;
      case GL_FLOAT_VEC4: {
        Vector4 v = own ? m->GetVector(u.name) : Shader::GetGlobalVector(u.name);
        glUniform4f(u.location, v.x, v.y, v.z, v.w);
        break;
      }
      case GL_SAMPLER_2D: glUniform1i(u.location, 0); break;  // the image's own texture
      default: break;
    }
  }
}

void ReleaseUiShaders() {
  for (auto& [_, p] : Programs())
    if (p.id) glDeleteProgram(p.id);
  // The ids are dead after deletion, so the entries must go too, or Build would hand them out
  // again.
  Programs().clear();
}

}  // namespace engine::platform_detail
