/*
 * Captures one object as a picture in a single routine begun by Start. The routine borrows the
 * main camera through a CameraLoan, frames the object's bounds, waits for the frame to be drawn,
 * then copies the pixels and hands the camera back. The pixels then pass through background
 * keying, PNG encoding and file writing, with the file name derived from the object's name. The
 * static helpers hold no state and can be called on their own.
 */
#include "game/core/effects/ObjectToBillboard.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Utf8.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(ObjectToBillboard);

namespace {

// What the routine changes on the camera it borrows, put back when it is destroyed.
class CameraLoan {
 public:
  // Must be built before the first change to the camera, since the values copied here are the ones
  // put back.
  explicit CameraLoan(Camera& cam)
      : camera_(&cam), orthographic_(cam.orthographic), rect_(cam.rect), near_(cam.nearClipPlane),
        far_(cam.farClipPlane), size_(cam.orthographicSize), position_(cam.transform().position()),
        rotation_(cam.transform().rotation()) {}
  CameraLoan(const CameraLoan&) = delete;
  CameraLoan& operator=(const CameraLoan&) = delete;
  ~CameraLoan() { Return(); }

  void Return() {
    Camera* cam = camera_.get();
    // Clearing the reference makes a second call harmless: the routine returns the camera early
    // and the destructor then finds nothing to restore.
    camera_ = nullptr;
    if (!cam) return;
    cam->orthographic = orthographic_;
    cam->rect = rect_;
    cam->nearClipPlane = near_;
    cam->farClipPlane = far_;
    cam->orthographicSize = size_;
    cam->transform().SetPositionAndRotation(position_, rotation_);
  }

 private:
  Ref<Camera> camera_;
  bool orthographic_;
  Rect rect_;
  float near_, far_, size_;
  Vector3 position_;
  Quaternion rotation_;
};

bool Unsafe(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == Utf8::Replacement) return true;
  switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    default: return false;
  }
}

}  // namespace

void ObjectToBillboard::Describe(TypeBuilder& t) {
  t.Field("objectToRender", &ObjectToBillboard::objectToRender)
      .Field("imageWidth", &ObjectToBillboard::imageWidth)
      .Field("imageHeight", &ObjectToBillboard::imageHeight);
}

void ObjectToBillboard::Start() {
  if (objectToRender) StartCoroutine(ConvertToImage());
}

Routine ObjectToBillboard::ConvertToImage() {
  Camera* cam = Camera::main();
  GameObject* target = objectToRender.get();
  Renderer* renderer = target ? target->GetComponent<Renderer>() : nullptr;
  if (!cam || !renderer) co_return;
  const int width = std::clamp(imageWidth, 1, Screen::width());
  const int height = std::clamp(imageHeight, 1, Screen::height());
  // Copied before the wait, because the object may be destroyed by the time the routine resumes.
  std::string name = target->name;

  CameraLoan loan(*cam);
  cam->orthographic = true;
  // The viewport is a fraction of the screen, so the drawn area matches the pixels read later: 128
  // pixels on a 1280-pixel-wide screen give a width of 0.1.
  cam->rect = Rect(0, 0, static_cast<float>(width) / static_cast<float>(Screen::width()),
                   static_cast<float>(height) / static_cast<float>(Screen::height()));

  const Bounds bounds = renderer->bounds();
  Transform& view = cam->transform();
  view.SetPosition(bounds.center);
  // The rotation's x component taken as an angle in radians: the framing was tuned to it.
  const float r = view.rotation().x;
  const Vector3 c = view.position();
  // With r = 0 the camera ends up 10 units from the centre towards negative z, at the same height.
  view.SetPosition(Vector3(c.x, c.y + 20.0f * std::sin(r), c.z - 10.0f * std::cos(r)));
  cam->nearClipPlane = 0.1f;
  // Reaches past the back of the bounds: with r = 0, centre z 0 and max z 1, the camera is at z
  // -10 and the far plane at 21, while the back lies 11 away.
  cam->farClipPlane = 10.0f - view.position().z + bounds.max().z;
  // Orthographic size is half the view height and extents are half sizes, so the larger extent
  // fits with a one percent margin: extents of 1 by 2 give 2.02.
  cam->orthographicSize = 1.01f * std::max(bounds.extents.y, bounds.extents.x);

  // The pixels exist only after the camera has drawn with the borrowed settings, so reading must
  // wait for the end of the frame.
  co_await EndOfFrame{};

  Texture2D image(width, height, TextureFormat::RGBA32, false);
  image.ReadPixels(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), 0, 0);
  const Color background = cam->backgroundColor;
  loan.Return();

  std::vector<Color32> pixels = image.GetPixels32();
  KeyOutBackground(pixels, background);
  image.SetPixels32(pixels);
  image.Apply();
  // Picks up a rename made during the wait; otherwise the earlier copy serves.
  if (GameObject* still = objectToRender.get()) name = still->name;
  WriteImage(ImagePath(name), image.EncodeToPNG());
}

void ObjectToBillboard::KeyOutBackground(std::vector<Color32>& pixels, const Color& background) {
  Color32 key(background);
  key.a = 0;
  for (Color32& p : pixels)
    if (p.r == key.r) p = key;
}

std::string ObjectToBillboard::SafeFileName(std::string_view objectName) {
  constexpr std::size_t kMaxChars = 100;
  std::string out;
  std::size_t chars = 0;
  for (char32_t c : Utf8::Decode(objectName)) {
    if (chars == kMaxChars) break;
    // A dot is replaced only in first place, so "..a:b" becomes "_.a_b".
    if (Unsafe(c) || (c == '.' && chars == 0)) c = '_';
    Utf8::Append(out, c);
    ++chars;
  }
  return out.empty() ? "billboard" : out;
}

std::filesystem::path ObjectToBillboard::ImagePath(std::string_view objectName) {
  return Paths::AssetDir() / ".." / (SafeFileName(objectName) + ".png");
}

bool ObjectToBillboard::WriteImage(const std::filesystem::path& path, const std::vector<std::uint8_t>& png) {
  if (png.empty()) {
    Debug::LogWarning("billboard: the image could not be encoded");
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes buffered data, so the check below also catches a write that fails late, as
  // well as a failed open.
  file.close();
  if (!file) {
    Debug::LogWarning(Str("billboard: could not write ", path.string()));
    return false;
  }
  Debug::Log(Str("billboard written to ", path.string()));
  return true;
}

}  // namespace game
