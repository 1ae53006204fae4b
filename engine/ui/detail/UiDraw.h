// Drawing helpers the UI graphics use inside a UI frame (engine-internal: holds ImGui types).
#pragma once
#include <imgui.h>

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;

struct UiDrawContext {
  ImDrawList* list = nullptr;
  float screenHeight = 720;
  float alpha = 1;           // the CanvasGroups' product
  Camera* camera = nullptr;  // world-space canvases project through it; nullptr: world units are pixels
  bool clipped = false;
  Rect clip;              // screen pixels, bottom-left origin
  std::size_t drawn = 0;  // graphics drawn this frame
  Matrix4x4 matrix;       // the graphic being drawn: its local-to-world matrix
  Rect rect;              // and its rectangle in local space

  // World position to screen pixels (bottom-left); false when it lies behind the camera.
  bool ToScreen(const Vector3& world, Vector2& out) const;
  ImU32 Color32Of(const Color& c) const;
  ImTextureID TextureId(const Texture* texture) const;  // nullptr texture: the white pixel
  ImVec2 WhiteUv() const;

  // A convex polygon in a graphic's local space with per-vertex UVs (bottom-left origin).
  void Polygon(const Matrix4x4& localToWorld, const Vector2* points, const Vector2* uvs, int count, const Color& color,
               const Texture* texture);
  void Quad(const Matrix4x4& localToWorld, const Rect& local, const Rect& uv, const Color& color,
            const Texture* texture);

  // Between these, drawing uses the material's custom UI shader when it has one (UiShader) and
  // the platform can draw it; the material is kept alive until the frame has been drawn.
  void BeginMaterial(const MaterialPtr& material);
  void EndMaterial();
  bool customShader = false;
};

}  // namespace engine
