/*
 * Draws a camera's list of items with one OpenGL program that covers lit, unlit and wall surfaces.
 * Meshes, textures and render targets are mirrored as GL objects in maps keyed by engine id, made
 * on first use and refilled when the version or size differs. RenderPass binds and clears the
 * target, sets the uniforms shared by the pass, then walks the items in the order given, uploading
 * what each needs just before its draw call. The context that was current in Create has to be
 * current for the later calls too, the destructor included.
 */
#include "engine/render/GlRenderBackend.h"

#include <epoxy/gl.h>

#include "engine/render/GlProgram.h"

#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// In mode 1 the model matrix still gives the height, but x and z are replaced: with a global
// radius of 30, a mesh point at x = 0.5 lands 0.5 * 2 * 30 = 30 units from the global centre. The
// model's own x and z placement has no effect on the wall.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uUvST;
uniform int uMode;
uniform vec4 uGlobalCenter;
uniform float uGlobalRadius;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
out float vHeight;
out float vCap;
void main() {
  vNormal = uNormalMat * aNormal;
  vUv = aUv * uUvST.xy + uUvST.zw;
  vColor = aColor;
  vec4 world = uModel * vec4(aPos, 1.0);
  if (uMode == 1) {
    // The wall stands on the circle of the shader globals; its mesh is a unit cylinder.
    world.xz = uGlobalCenter.xz + aPos.xz * 2.0 * uGlobalRadius;
  }
  vWorld = world.xyz;
  vHeight = aPos.y;
  vCap = abs(aNormal.y);
  gl_Position = uViewProj * world;
}
)";

// Mode 1 returns early, so the wall takes no texture, vertex colour or light. Its fade runs from 1
// at height -1 to 0 at height 1, which scales alpha from 1 down to 0.45. Lit colour is the base
// times ambient plus light by angle: ambient 0.2, light 0.8 and a dot product of 0.5 give 0.2 +
// 0.4 = 0.6. uLightDir points the way the light travels, hence the minus. A radius of 0 or less
// turns off both the wall and the tint.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uMode;
uniform vec4 uGlobalCenter;
uniform float uGlobalRadius;
in vec3 vWorld;
in float vHeight;
in float vCap;
out vec4 frag;
void main() {
  if (uMode == 1) {
    // Open at both ends; slanted bands that fade toward the top.
    if (vCap > 0.5 || uGlobalRadius <= 0.0) discard;
    float band = step(0.5, fract(vUv.x * 4.0 + vUv.y * 2.0));
    float fade = clamp(1.0 - (vHeight + 1.0) * 0.5, 0.0, 1.0);
    frag = vec4(uColor.rgb * (0.7 + 0.3 * band), uColor.a * (0.6 + 0.4 * band) * (0.45 + 0.55 * fade));
    return;
  }
  vec4 c = texture(uTex, vUv) * uColor * vColor;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDir), 0.0);
    c.rgb *= uAmbient + uLightColor * d;
    // Lit surfaces outside the circle of the shader globals take the gas tint.
    if (uGlobalRadius > 0.0 && distance(vWorld.xz, uGlobalCenter.xz) > uGlobalRadius)
      c.rgb = mix(c.rgb, vec3(0.62, 0.16, 0.52), 0.45);
  }
  frag = c;
}
)";

// The vbo index equals the attribute location in the vertex shader: 0 position, 1 normal, 2 UV, 3
// colour. A vao of 0 means no GL objects have been made yet.
struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo[4] = {0, 0, 0, 0};
  GLuint ibo = 0;
  GLsizei count = 0;
  std::uint64_t version = 0;
};

struct GpuTexture {
  GLuint tex = 0;
  std::uint64_t version = 0;
};

struct GpuTarget {
  GLuint fbo = 0;
  GLuint color = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
};

}  // namespace

struct GlRenderBackend::State {
  GLuint program = 0;
  // GL ignores a glUniform call on location -1, so a uniform that the driver drops from the linked
  // program needs no check where it is set.
  GLint uModel = -1, uViewProj = -1, uNormalMat = -1, uUvST = -1, uTex = -1, uColor = -1, uLit = -1, uLightDir = -1,
        uLightColor = -1, uAmbient = -1, uMode = -1, uGlobalCenter = -1, uGlobalRadius = -1;
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GpuTexture> textures;
  std::unordered_map<std::uint64_t, GpuTarget> targets;
  GLuint white = 0;

  // Returns the cached buffers when the version matches, otherwise refills all of them under the
  // same GL names. The reference survives later insertions, since unordered_map doesn't move its
  // elements, but not a Free of this id.
  const GpuMesh& Upload(const Mesh& m) {
    GpuMesh& g = meshes[m.id()];
    if (g.vao && g.version == m.version()) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(4, g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    // Bound before the attribute and index setup below, because the vertex array object records
    // those bindings; drawing later needs only this one bind.
    glBindVertexArray(g.vao);
    const std::size_t n = m.vertices.size();
    // glVertexAttribPointer captures the buffer bound at that moment, so the bind has to come
    // first. Stride 0 means tightly packed, and `norm` maps bytes 0..255 to 0..1.
    auto attrib = [&](int index, const void* data, std::size_t bytes, GLint comps, GLenum type, GLboolean norm) {
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo[index]);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
      glEnableVertexAttribArray(static_cast<GLuint>(index));
      glVertexAttribPointer(static_cast<GLuint>(index), comps, type, norm, 0, nullptr);
    };
    attrib(0, m.vertices.data(), n * sizeof(Vector3), 3, GL_FLOAT, GL_FALSE);
    // Missing arrays read a constant: up normals, zero UVs, white.
    if (m.normals.size() == n) {
      attrib(1, m.normals.data(), n * sizeof(Vector3), 3, GL_FLOAT, GL_FALSE);
    } else {
      // A disabled attribute reads the context's current value, which the vertex array object
      // doesn't store. An array whose length differs from the vertex count also lands here, so a
      // draw can't read past its end.
      glDisableVertexAttribArray(1);
      glVertexAttrib3f(1, 0, 1, 0);
    }
    if (m.uv.size() == n) {
      attrib(2, m.uv.data(), n * sizeof(Vector2), 2, GL_FLOAT, GL_FALSE);
    } else {
      glDisableVertexAttribArray(2);
      glVertexAttrib2f(2, 0, 0);
    }
    if (m.colors.size() == n) {
      attrib(3, m.colors.data(), n * sizeof(Color32), 4, GL_UNSIGNED_BYTE, GL_TRUE);
    } else {
      glDisableVertexAttribArray(3);
      glVertexAttrib4f(3, 1, 1, 1, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * sizeof(std::uint32_t)),
                 m.triangles.data(), GL_DYNAMIC_DRAW);
    // Unbound so that a later index buffer bind doesn't replace the one recorded for this mesh.
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.triangles.size());
    g.version = m.version();
    return g;
  }

  // Leaves the texture bound to the active unit only when it uploads; a cache hit binds nothing,
  // so callers bind the returned name themselves.
  GLuint Upload(const Texture2D& t) {
    GpuTexture& g = textures[t.id()];
    if (g.tex && g.version == t.version()) return g.tex;
    if (!g.tex) glGenTextures(1, &g.tex);
    glBindTexture(GL_TEXTURE_2D, g.tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data().data());
    GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // GL's default minifying filter expects mipmaps, and none are made here; without this line the
    // texture would be incomplete and not sample properly. Filter and wrap modes are read again
    // only when the version differs.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = t.version();
    return g.tex;
  }

  // The GL names stay the same over a resize, only the storage is replaced, and the old picture is
  // lost with it. Making or resizing a target ends with framebuffer 0 bound, so callers bind the
  // result after this returns.
  GpuTarget& Target(const RenderTexture& rt) {
    GpuTarget& g = targets[rt.id()];
    if (g.fbo && g.width == rt.width() && g.height == rt.height()) return g;
    if (!g.fbo) {
      glGenFramebuffers(1, &g.fbo);
      glGenTextures(1, &g.color);
      glGenRenderbuffers(1, &g.depth);
    }
    g.width = rt.width();
    g.height = rt.height();
    glBindTexture(GL_TEXTURE_2D, g.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.width, g.height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    // Reported once per size rather than on each use, as the stored size makes the next call
    // return early.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Debug::LogWarning("gl: render texture " + rt.name + " is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return g;
  }

  // An id comes without its kind, so all three maps are searched; an unknown id does nothing.
  void Free(std::uint64_t id) {
    if (auto it = meshes.find(id); it != meshes.end()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(4, it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      meshes.erase(it);
    }
    if (auto it = textures.find(id); it != textures.end()) {
      glDeleteTextures(1, &it->second.tex);
      textures.erase(it);
    }
    if (auto it = targets.find(id); it != targets.end()) {
      glDeleteFramebuffers(1, &it->second.fbo);
      glDeleteTextures(1, &it->second.color);
      glDeleteRenderbuffers(1, &it->second.depth);
      targets.erase(it);
    }
  }
};

GlRenderBackend::GlRenderBackend() : s_(std::make_unique<State>()) {}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string& error) {
  // epoxy gives the version as major * 10 + minor, so 3.3 reads as 33 and 3.2, at 32, is refused.
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the context has " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
  std::unique_ptr<GlRenderBackend> b(new GlRenderBackend());
  State& s = *b->s_;
  s.program = BuildGlProgram(kVertex, kFragment, error);
  // BuildGlProgram has already filled `error`; the half-made backend is destroyed on return, and
  // its destructor skips a program of 0.
  if (!s.program) return nullptr;
  s.uModel = glGetUniformLocation(s.program, "uModel");
  s.uViewProj = glGetUniformLocation(s.program, "uViewProj");
  s.uNormalMat = glGetUniformLocation(s.program, "uNormalMat");
  s.uUvST = glGetUniformLocation(s.program, "uUvST");
  s.uTex = glGetUniformLocation(s.program, "uTex");
  s.uColor = glGetUniformLocation(s.program, "uColor");
  s.uLit = glGetUniformLocation(s.program, "uLit");
  s.uLightDir = glGetUniformLocation(s.program, "uLightDir");
  s.uLightColor = glGetUniformLocation(s.program, "uLightColor");
  s.uAmbient = glGetUniformLocation(s.program, "uAmbient");
  s.uMode = glGetUniformLocation(s.program, "uMode");
  s.uGlobalCenter = glGetUniformLocation(s.program, "uGlobalCenter");
  s.uGlobalRadius = glGetUniformLocation(s.program, "uGlobalRadius");
  return b;
}

GlRenderBackend::~GlRenderBackend() {
  // The ids are copied first because Free erases from the maps, which would invalidate the
  // iterators of a loop over them.
  std::vector<std::uint64_t> ids;
  for (auto& [id, _] : s_->meshes) ids.push_back(id);
  for (auto& [id, _] : s_->textures) ids.push_back(id);
  for (auto& [id, _] : s_->targets) ids.push_back(id);
  for (auto id : ids) s_->Free(id);
  if (s_->program) glDeleteProgram(s_->program);
}

void GlRenderBackend::BeginFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, Screen::width(), Screen::height());
}

void GlRenderBackend::ClearScreen(const Color& color) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A scissor box would limit glClear, so it is switched off to reach the whole window.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, Screen::width(), Screen::height());
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::RenderPass(const CameraPass& pass, const std::vector<DrawItem>& items) {
  State& s = *s_;
  if (pass.target) {
    pass.target->lastClearColor = pass.background;
    // Target runs before the bind as its argument, so the framebuffer 0 it may leave bound is
    // replaced here.
    glBindFramebuffer(GL_FRAMEBUFFER, s.Target(*pass.target).fbo);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
  glScissor(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
  // The viewport doesn't limit glClear, only the scissor box does; without it a camera covering
  // half the screen would wipe the other half.
  glEnable(GL_SCISSOR_TEST);
  GLbitfield clear = 0;
  // Skybox clears to the background colour just as SolidColor does. Depth keeps the colours
  // already there, so this camera draws over them, and other flags clear nothing.
  if (pass.clearFlags == CameraClearFlags::SolidColor || pass.clearFlags == CameraClearFlags::Skybox)
    clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  else if (pass.clearFlags == CameraClearFlags::Depth) clear = GL_DEPTH_BUFFER_BIT;
  if (clear) {
    glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
    // glClear leaves depth untouched while depth writes are masked.
    glDepthMask(GL_TRUE);
    glClear(clear);
  }
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glUseProgram(s.program);
  // Vectors are columns, so the view applies first and the projection second.
  Matrix4x4 viewProj = pass.projection * pass.view;
  glUniformMatrix4fv(s.uViewProj, 1, GL_FALSE, viewProj.m);
  // The fragment shader doesn't normalize this direction, so a longer vector would brighten every
  // lit surface.
  Vector3 ld = pass.light.direction.normalized();
  glUniform3f(s.uLightDir, ld.x, ld.y, ld.z);
  Color lc = pass.light.color * pass.light.intensity;
  glUniform3f(s.uLightColor, lc.r, lc.g, lc.b);
  glUniform3f(s.uAmbient, pass.light.ambient.r, pass.light.ambient.g, pass.light.ambient.b);
  glUniform1i(s.uTex, 0);
  Vector4 zc = Shader::GetGlobalVector("_GlobalCenter");
  glUniform4f(s.uGlobalCenter, zc.x, zc.y, zc.z, zc.w);
  glUniform1f(s.uGlobalRadius, Shader::GetGlobalFloat("_GlobalRadius"));
  glActiveTexture(GL_TEXTURE0);
  // Nothing is sorted here: blended items look right only if the caller lists them after the
  // opaque ones and from back to front.
  for (const DrawItem& d : items) {
    if (!d.mesh || d.mesh->triangles.empty()) continue;
    const GpuMesh& g = s.Upload(*d.mesh);
    glUniformMatrix4fv(s.uModel, 1, GL_FALSE, d.model.m);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale: a
    // scale of (2, 1, 1) multiplies a normal's x by 0.5. The nine values picked are the upper 3x3
    // of a column-major matrix.
    Matrix4x4 nm = d.model.inverse().transpose();
    float n3[9] = {nm.m[0], nm.m[1], nm.m[2], nm.m[4], nm.m[5], nm.m[6], nm.m[8], nm.m[9], nm.m[10]};
    glUniformMatrix3fv(s.uNormalMat, 1, GL_FALSE, n3);
    const Material* m = d.material;
    // Without a material the item is drawn unlit and white, with its UVs unchanged.
    Color c = m ? m->color() : Color::white;
    glUniform4f(s.uColor, c.r, c.g, c.b, c.a);
    glUniform1i(s.uLit, m && Shader::IsLit(m->shader) ? 1 : 0);
    glUniform1i(s.uMode, m && m->shader == Shader::zoneWall ? 1 : 0);
    Vector2 scale = m ? m->mainTextureScale() : Vector2(1, 1), offset = m ? m->mainTextureOffset() : Vector2();
    glUniform4f(s.uUvST, scale.x, scale.y, offset.x, offset.y);
    TexturePtr tex = m ? m->mainTexture() : nullptr;
    // The shader samples a texture in either case; white multiplies to no change, leaving the
    // material and vertex colours.
    GLuint handle = tex ? static_cast<GLuint>(NativeTexture(*tex)) : s.Upload(*Texture2D::whiteTexture());
    glBindTexture(GL_TEXTURE_2D, handle);
    if (d.transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces are still tested against the depth of opaque ones but write none, so they
      // don't hide what is drawn behind them later.
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }
  // Puts back the state the pass changed. The depth mask matters most: after a blended last item,
  // ClearScreen couldn't clear depth without it.
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// `out` has width * height pixels, rows from the bottom up, and pixels outside the source keep the
// default Color32. With x = -2 and width = 4 on a source 10 wide, columns 0 and 1 are read and
// land in columns 2 and 3 of each row.
bool GlRenderBackend::ReadPixels(RenderTexture* source, int x, int y, int width, int height,
                                 std::vector<Color32>& out) {
  if (width <= 0 || height <= 0) return false;
  out.assign(static_cast<std::size_t>(width) * height, Color32());
  int tw = source ? source->width() : Screen::width();
  int th = source ? source->height() : Screen::height();
  int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + width, tw), y1 = std::min(y + height, th);
  // No overlap still counts as success, with `out` holding just default pixels.
  if (x1 <= x0 || y1 <= y0) return true;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source ? s_->Target(*source).fbo : 0);
  // The read buffer belongs to the bound framebuffer, so it is chosen after the bind.
  glReadBuffer(source ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<Color32> rect(static_cast<std::size_t>(x1 - x0) * (y1 - y0));
  glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rect.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  for (int row = y0; row < y1; ++row)
    for (int col = x0; col < x1; ++col)
      out[static_cast<std::size_t>(row - y) * width + (col - x)] =
          rect[static_cast<std::size_t>(row - y0) * (x1 - x0) + (col - x0)];
  return true;
}

// Makes or refreshes the GL texture before returning its name, so the call can upload. The name is
// still owned by the cache and ends with Forget; other kinds of texture give 0.
std::uintptr_t GlRenderBackend::NativeTexture(const Texture& texture) {
  if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) return s_->Target(*rt).color;
  if (auto* t2 = dynamic_cast<const Texture2D*>(&texture)) return s_->Upload(*t2);
  return 0;
}

void GlRenderBackend::Forget(std::uint64_t id) { s_->Free(id); }

}  // namespace engine
