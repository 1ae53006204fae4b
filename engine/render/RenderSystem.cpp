/*
 * Draws the scene once per frame through the current backend. A hook registered during static
 * initialisation runs RenderFrame, which clears the visibility marks, orders the cameras and gives
 * each to RenderCamera. That calls the camera's pre-render callbacks, builds the pass and draw
 * list, hands both to the backend and then calls the post-render callbacks.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/hooks/FrameHooks.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// The constant exists for its initialiser, which adds the hooks before the first frame.
[[maybe_unused]] const bool kRegistered = [] {
  FrameHooks::Add(
      FramePhase::Render, [] { RenderSystem::RenderFrame(); }, 0);
  // A new test world starts with the default screen, no shader globals and no active target.
  FrameHooks::OnReset("render", [] {
    Shader::ClearGlobals();
    RenderTexture::SetActive(nullptr);
    // With a backend that draws pixels the screen keeps its current size.
    if (!RenderBackend::Current().drawsPixels()) Screen::Reset();
  });
  return true;
}();
}  // namespace

CameraPass RenderSystem::PassFor(const Camera& camera) {
  CameraPass pass;
  pass.view = camera.worldToCameraMatrix();
  pass.projection = camera.projectionMatrix();
  Rect r = camera.pixelRect();
  pass.viewportX = static_cast<int>(r.x);
  pass.viewportY = static_cast<int>(r.y);
  // Sizes round to the nearest pixel, 99.6 giving 100, and never fall below 1; the position above
  // is truncated.
  pass.viewportWidth = std::max(1, static_cast<int>(r.width + 0.5f));
  pass.viewportHeight = std::max(1, static_cast<int>(r.height + 0.5f));
  pass.clearFlags = camera.clearFlags;
  pass.background = camera.backgroundColor;
  pass.target = camera.targetTexture.get();
  pass.cameraPosition = camera.transform().position();
  // Without a directional light the LightInfo defaults stay. Ambient keeps its default in both
  // cases.
  if (Light* l = Light::FirstDirectional()) {
    pass.light.direction = l->transform().forward();
    pass.light.color = l->color;
    pass.light.intensity = l->intensity;
  }
  return pass;
}

std::vector<DrawItem> RenderSystem::CollectFor(Camera& camera) {
  std::vector<DrawItem> items;
  for (Renderer* r : Renderer::All()) {
    if (!r->isActiveAndEnabled() || r->destroyPending()) continue;
    if (!camera.cullingMask.Contains(r->gameObject().layer())) continue;
    // A renderer counts as visible only if its Collect added an item, so the list size is compared
    // before and after.
    std::size_t before = items.size();
    r->Collect(camera, items);
    if (items.size() > before) r->visible_ = anyVisible_ = true;
  }
  // Blended items mix with what is already drawn, so they follow the opaque ones, farthest first:
  // distances 2, 9, 5 draw as 9, 5, 2. The stable algorithms keep renderer order among opaque
  // items and among equal distances.
  std::stable_partition(items.begin(), items.end(), [](const DrawItem& d) { return !d.transparent; });
  auto firstBlended = std::find_if(items.begin(), items.end(), [](const DrawItem& d) { return d.transparent; });
  std::stable_sort(firstBlended, items.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  return items;
}

// Also usable outside RenderFrame; it then adds visibility marks without clearing the earlier
// ones.
void RenderSystem::RenderCamera(Camera& camera) {
  auto callbacks = [&](bool pre) {
    if (!camera.hasRenderCallbacks()) return;
    for (auto& c : camera.gameObject().components())
      if (auto* cb = dynamic_cast<ICameraRenderCallbacks*>(c.get())) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        // Disabled behaviours are skipped, but a component that is not a Behaviour has no enabled
        // state and is called regardless.
        if (b && !b->isActiveAndEnabled()) continue;
        if (pre) cb->OnPreRender();
        else cb->OnPostRender();
      }
  };
  callbacks(true);
  RenderBackend& backend = RenderBackend::Current();
  // A backend that makes no pixels would throw the draw list and the matrices away: headless
  // frames hand it the clear and the target only.
  std::vector<DrawItem> items;
  if (backend.drawsPixels()) {
    items = CollectFor(camera);
    backend.RenderPass(PassFor(camera), items);
  } else {
    CameraPass pass;
    pass.clearFlags = camera.clearFlags;
    pass.background = camera.backgroundColor;
    pass.target = camera.targetTexture.get();
    backend.RenderPass(pass, items);
  }
  callbacks(false);
}

void RenderSystem::RenderFrame() {
  ++frames_;
  RenderBackend& backend = RenderBackend::Current();
  backend.BeginFrame();
  // Headless frames mark nothing: the walk over every renderer is needed only after one that did.
  if (anyVisible_)
    for (Renderer* r : Renderer::All()) r->visible_ = false;
  anyVisible_ = false;
  std::vector<Camera*> cams = Camera::allCameras();
  // Texture cameras go first, so screen cameras can show what was drawn this frame. Cameras of
  // equal depth keep the order of allCameras.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
    bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
    if (ta != tb) return ta;
    return a->depth < b->depth;
  });
  bool screenDrawn = std::any_of(cams.begin(), cams.end(), [](const Camera* c) { return !c->targetTexture; });
  // With no camera on the screen nothing else would clear it, and the last image could remain.
  if (!screenDrawn) backend.ClearScreen(Color::black);
  for (Camera* c : cams) {
    Ref<Camera> keep(c);
    if (keep) RenderCamera(*c);
  }
}

}  // namespace engine
