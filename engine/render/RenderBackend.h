// The drawing seam between the scene's cameras and renderers and a graphics API.
//
// Every backend implements this list, on the main thread, inside the render phase or a
// Camera::Render call:
//   name(), drawsPixels()      which backend, and whether it produces real pixels
//   BeginFrame()               start of a frame's drawing; the screen is Screen::width/height
//   RenderPass(pass, items)    one camera: clear its viewport as asked, draw the items into the
//                              screen or into pass.target
//   ClearScreen(colour)        a frame in which no camera draws to the screen
//   ReadPixels(source, ...)    copies a rectangle (bottom-left origin) of a render texture or of
//                              the screen (source nullptr) into RGBA8, bottom row first
//   NativeTexture(texture)     the handle the UI draw lists use for a texture, uploading changed
//                              pixels first; 0 when the backend has none
//   Forget(id)                 a mesh or texture with that id is gone; free its GPU copy
//
// Backends:
//   null (NullRenderBackend.h)  headless, the default: keeps no GPU state and draws nothing
//       (its passes come without draw items, matrices, viewport or light: cameras hand a backend
//       without pixels only the clear and the target).
//       A clear is remembered, so reading a render texture or the screen back gives a blank
//       image of the right size in the clear colour of the last camera that drew there.
//   gl (GlRenderBackend.h)      OpenGL 3.3 core in the context the platform module made current
//       when it opened the window: one lit shader (a directional light and ambient) and one
//       unlit shader; render textures are framebuffers; meshes and textures are uploaded on
//       first use and again when their version changes. No shadows: shadow flags are kept as
//       state only. A feature the gl backend lacks logs one warning and draws without it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace engine {

class Mesh;
class Material;
class Texture;
class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct DrawItem {
  const Mesh* mesh = nullptr;
  Matrix4x4 model = Matrix4x4::identity;
  const Material* material = nullptr;  // nullptr: white, unlit
  bool transparent = false;            // blended, drawn after the opaque items, far to near
  float distance = 0;                  // from the camera, for the transparent order
};

struct LightInfo {
  Vector3 direction = Vector3(0.32f, -0.77f, 0.55f);  // the way the light travels
  Color color = Color::white;
  float intensity = 1.0f;
  Color ambient = Color(0.4f, 0.4f, 0.4f, 1.0f);
};

struct CameraPass {
  Matrix4x4 view = Matrix4x4::identity;  // world to camera, camera looking down -z
  Matrix4x4 projection = Matrix4x4::identity;
  int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;  // pixels of the target
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color background = Color::black;
  RenderTexture* target = nullptr;  // nullptr: the screen
  Vector3 cameraPosition;
  LightInfo light;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  virtual bool drawsPixels() const = 0;
  virtual void BeginFrame() {}
  virtual void RenderPass(const CameraPass& pass, const std::vector<DrawItem>& items) = 0;
  virtual void ClearScreen(const Color& color) = 0;
  virtual bool ReadPixels(RenderTexture* source, int x, int y, int width, int height, std::vector<Color32>& out) = 0;
  virtual std::uintptr_t NativeTexture(const Texture& texture) = 0;
  virtual void Forget(std::uint64_t id) = 0;

  static RenderBackend& Current();
  // Replaces the backend; nullptr goes back to the null backend.
  static void Install(std::unique_ptr<RenderBackend> backend);
  // Safe at any time, also while the program exits.
  static void ForgetResource(std::uint64_t id);
};

}  // namespace engine
