// The UI frame: after the cameras have drawn, lay out the canvases and turn the graph into the
// ImGui background draw list (headless the layout still runs, so measurement and hit tests hold,
// and the list is drawn only when asked for).
#include <imgui.h>

#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/detail/ImGuiBridge.h"
#include "engine/ui/detail/UiDraw.h"
#include "engine/ui/detail/UiWalk.h"

namespace engine::ui_detail {

namespace {
struct FrameState {
  std::function<void()> platformNewFrame;
  std::function<void()> overlay;
  UiMaterialCallback materialCallback = nullptr;
  std::vector<MaterialPtr> frameMaterials;  // what this frame's callbacks point at
  bool rendered = false;
  bool drawPending = false;  // a headless frame laid out but not yet drawn
  std::vector<Graphic*> undrawn;
  // The last headless frame's graphics, those of them that asking again might change, and the
  // epochs when they were asked.
  std::vector<Graphic*> asked;
  std::vector<Graphic*> unsettled;
  std::uint64_t askedMaterials = 0, askedRoles = 0;
};

FrameState& FS() {
  static FrameState f;
  return f;
}

[[maybe_unused]] const bool kRegistered = [] {
  // Before Update, so behaviours read this frame's rectangles; after LateUpdate, to draw.
  FrameHooks::Add(
      FramePhase::PreUpdate, [] { UpdateLayout(); }, 100);
  FrameHooks::Add(
      FramePhase::Render, [] { RunFrame(); }, 100);
  return true;
}();
}  // namespace

void SetPlatformNewFrame(std::function<void()> fn) { FS().platformNewFrame = std::move(fn); }
void SetOverlay(std::function<void()> fn) { FS().overlay = std::move(fn); }
void SetMaterialCallback(UiMaterialCallback cb) { FS().materialCallback = cb; }
UiMaterialCallback MaterialCallback() { return FS().materialCallback; }
void KeepForFrame(const MaterialPtr& material) { FS().frameMaterials.push_back(material); }

namespace {
// The graph as it stands into ImGui's background draw list.
void Draw(bool layout) {
  FrameState& fs = FS();
  ImGuiIO& io = ImGui::GetIO();
  const float h = static_cast<float>(Screen::height());
  io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), h);
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.DeltaTime = std::max(Time::unscaledDeltaTime, 1e-4f);
  ImGui::NewFrame();
  if (layout) UpdateLayout();
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  UiDrawContext ctx;
  ctx.list = list;
  ctx.screenHeight = h;
  bool pushed = false;
  Rect current;
  WalkGraphics([&](const UiVisit& v) {
    if (!v.drawn) return;
    if (v.clipped && (!pushed || current != v.clip)) {
      if (pushed) list->PopClipRect();
      list->PushClipRect(ImVec2(v.clip.xMin(), h - v.clip.yMax()), ImVec2(v.clip.xMax(), h - v.clip.yMin()), true);
      pushed = true;
      current = v.clip;
    } else if (!v.clipped && pushed) {
      list->PopClipRect();
      pushed = false;
    }
    ctx.alpha = v.alpha;
    ctx.camera = v.camera;
    ctx.matrix = v.localToWorld;
    ctx.rect = v.rect;
    v.graphic->Draw(ctx);
  });
  if (pushed) list->PopClipRect();
  if (fs.overlay) fs.overlay();
  ImGui::Render();
  fs.rendered = true;
}
}  // namespace

void RunFrame() {
  FrameState& fs = FS();
  fs.frameMaterials.clear();
  RebuildFontsIfNeeded();
  if (!fs.platformNewFrame && !fs.materialCallback) {
    // Headless nothing shows the draw list: lay out now, draw only if someone asks for the list;
    // the graphics still get asked what a draw would ask of them.
    fs.undrawn.clear();
    UpdateLayout(&fs.undrawn);
    // The same graphics as last time, none made, destroyed or given a material since: asking
    // those that were settled then again would do nothing.
    if (fs.askedMaterials == gMaterialEpoch && fs.askedRoles == gRolesEpoch && fs.undrawn == fs.asked) {
      for (Graphic* g : fs.unsettled) g->Undrawn();
    } else {
      fs.askedMaterials = gMaterialEpoch;
      fs.askedRoles = gRolesEpoch;
      fs.unsettled.clear();
      for (Graphic* g : fs.undrawn) {
        g->Undrawn();
        if (!g->undrawnSettled()) fs.unsettled.push_back(g);
      }
      fs.asked = fs.undrawn;
    }
    fs.drawPending = true;
    return;
  }
  fs.drawPending = false;
  if (fs.platformNewFrame) fs.platformNewFrame();
  Draw(true);
}

ImDrawData* LastDrawData() {
  FrameState& fs = FS();
  if (fs.drawPending) {
    fs.drawPending = false;
    Draw(false);
  }
  return fs.rendered ? ImGui::GetDrawData() : nullptr;
}

}  // namespace engine::ui_detail
