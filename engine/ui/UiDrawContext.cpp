// The helpers graphics draw with: projection to pixels, colours and textures as ImGui wants them.
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UiShader.h"
#include "engine/ui/detail/ImGuiBridge.h"
#include "engine/ui/detail/UiDraw.h"

namespace engine {

// Without a camera, world x and y already are pixels. With one, false means the point is not in
// front of it, and callers then skip what they were drawing. The y result grows upwards, so
// callers flip it for ImGui.
bool UiDrawContext::ToScreen(const Vector3& world, Vector2& out) const {
  if (!camera) {
    out = Vector2(world.x, world.y);
    return true;
  }
  Vector3 s = camera->WorldToScreenPoint(world);
  out = Vector2(s.x, s.y);
  return s.z > 0;
}

// The context's alpha scales only the colour's alpha; callers skip drawing when the packed alpha
// is 0.
ImU32 UiDrawContext::Color32Of(const Color& c) const {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, Mathf::Clamp01(c.a * alpha)));
}

ImTextureID UiDrawContext::TextureId(const Texture* texture) const {
  std::uintptr_t h = texture ? RenderBackend::Current().NativeTexture(*texture) : 0;
  // The font atlas stands in when there is no usable texture; its white pixel, from WhiteUv, then
  // gives a plain colour.
  return h ? reinterpret_cast<ImTextureID>(h) : ImGui::GetIO().Fonts->TexID;
}

ImVec2 UiDrawContext::WhiteUv() const { return ImGui::GetFontTexUvWhitePixel(); }

// Draws a triangle fan around the first point, so the points must go round a convex outline in
// order. Four points give triangles 0,1,2 and 0,2,3. If any point fails to project, nothing is
// drawn. uvs is read only when the texture has a native handle.
void UiDrawContext::Polygon(const Matrix4x4& m, const Vector2* points, const Vector2* uvs, int n, const Color& color,
                            const Texture* texture) {
  constexpr int kMax = 64;
  // The screen points sit in a fixed array, so larger outlines are dropped, not split.
  if (n < 3 || n > kMax) return;
  ImU32 col = Color32Of(color);
  if ((col & IM_COL32_A_MASK) == 0) return;
  ImVec2 screen[kMax];
  for (int i = 0; i < n; ++i) {
    Vector2 s;
    if (!ToScreen(m.MultiplyPoint3x4(Vector3(points[i].x, points[i].y, 0)), s)) return;
    screen[i] = ImVec2(s.x, screenHeight - s.y);
  }
  std::uintptr_t handle = texture ? RenderBackend::Current().NativeTexture(*texture) : 0;
  ImTextureID tex = handle ? reinterpret_cast<ImTextureID>(handle) : ImGui::GetIO().Fonts->TexID;
  const ImVec2 white = WhiteUv();
  list->PushTextureID(tex);
  // The reserved counts must match the writes below exactly: for n = 4, 6 indices and 4 vertices.
  list->PrimReserve((n - 2) * 3, n);
  // Read after PrimReserve, which can restart the vertex numbering, and before PrimWriteVtx, which
  // advances it.
  auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
  for (int i = 0; i < n; ++i) list->PrimWriteVtx(screen[i], handle ? ImVec2(uvs[i].x, uvs[i].y) : white, col);
  for (int i = 1; i + 1 < n; ++i) {
    list->PrimWriteIdx(base);
    list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
  }
  list->PopTextureID();
  ++drawn;
}

void UiDrawContext::Quad(const Matrix4x4& m, const Rect& r, const Rect& uv, const Color& color,
                         const Texture* texture) {
  // Both arrays go round the corners in the same order, so each point keeps its own texture
  // coordinate.
  const Vector2 pts[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
  const Vector2 uvs[4] = {{uv.xMin(), uv.yMin()},
                          {uv.xMax(), uv.yMin()},
                          {uv.xMax(), uv.yMax()},
                          {uv.xMin(), uv.yMax()}};
  Polygon(m, pts, uvs, 4, color, texture);
}

namespace ui_detail {
void KeepForFrame(const MaterialPtr& material);
}

void UiDrawContext::BeginMaterial(const MaterialPtr& material) {
  customShader = false;
  ui_detail::UiMaterialCallback cb = ui_detail::MaterialCallback();
  if (!cb || !material || !UiShader::Find(material->shader)) return;
  // The draw list stores only a raw pointer and runs the callback later, at rendering, so the
  // material has to outlive this call.
  ui_detail::KeepForFrame(material);
  list->AddCallback(cb, material.get());
  customShader = true;
}

void UiDrawContext::EndMaterial() {
  // Adds a reset only if BeginMaterial really installed a callback; otherwise the render state was
  // never changed.
  if (!customShader) return;
  list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
  customShader = false;
}

}  // namespace engine
