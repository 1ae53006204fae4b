// Camera: a perspective or orthographic view of the layers in its culling mask, into the screen
// (its viewport rect) or a render texture. Conversions between world, viewport (0..1) and screen
// pixels (bottom-left origin, z = distance along the view) work the same with or without a GPU.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ray.h"
#include "engine/core/Rect.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace engine {

class TypeBuilder;

// Behaviours on a camera's object that want to hear about its renders implement this.
class ICameraRenderCallbacks {
 public:
  virtual ~ICameraRenderCallbacks() = default;
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
};

class Camera : public Behaviour {
 public:
  Camera();

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  Rect rect = Rect(0, 0, 1, 1);   // viewport in 0..1 of the target
  LayerMask cullingMask{Layers::AllLayers};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 0.0f);
  float depth = 0;  // lower draws first
  RenderTexturePtr targetTexture;

  // The viewport in pixels of the target (the screen or targetTexture), clamped to it.
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // z is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // From the near plane through the point.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  // Draws this camera now, enabled or not.
  void Render();

  // The first enabled camera on an active object tagged "MainCamera"; nullptr when none.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  // Whether a component of this camera's object takes the render callbacks (looked at again
  // after any object gains or loses a component).
  bool hasRenderCallbacks() const;

  static void Describe(TypeBuilder& t);

 private:
  mutable std::uint64_t callbacksSeenAt_ = 0;  // GameObject::componentsStamp() of the last look
  mutable bool hasCallbacks_ = false;
};

}  // namespace engine
