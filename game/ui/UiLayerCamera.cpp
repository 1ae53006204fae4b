#include "game/ui/UiLayerCamera.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

using namespace engine;

MF_COMPONENT(UiLayerCamera);

namespace {
// Whether no UI stamp on the way to the root is newer than `stamp`: a rectangle there changes
// only with one (its size, anchors, pivot, place or children).
bool UiQuietSince(const Transform& t, std::uint64_t stamp) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p->uiStamp() > stamp) return false;
  return true;
}
}  // namespace

void UiLayerCamera::Describe(TypeBuilder& t) {
  t.Field("uiCamera", &UiLayerCamera::uiCamera).Field("image", &UiLayerCamera::image);
}

void UiLayerCamera::LateUpdate() {
  if (!uiCamera) return;
  const float w = static_cast<float>(std::max(Screen::width(), 1));
  const float h = static_cast<float>(std::max(Screen::height(), 1));
  Camera& cam = *uiCamera;
  cam.orthographic = true;
  cam.orthographicSize = h / 2;
  Transform& ct = cam.transform();
  const Vector3 at(w / 2, h / 2, -cam.farClipPlane / 2);
  if (placed_.key() != Ref<Transform>(ct).key() || std::memcmp(&placedAt_, &at, sizeof at) != 0 ||
      ct.ChangedSince(placedStamp_)) {
    ct.SetPositionAndRotation(at, Quaternion::identity);
    placed_ = &ct;
    placedAt_ = at;
    placedStamp_ = Transform::changeStamp();
  }
  if (cam.targetTexture &&
      (cam.targetTexture->width() != Screen::width() || cam.targetTexture->height() != Screen::height()))
    cam.targetTexture->SetSize(Screen::width(), Screen::height());
  RawImage* img = image.get();
  if (!img) return;
  Transform& it = img->transform();
  if (framed_.key() == Ref<Transform>(it).key() && framedW_ == w && framedH_ == h &&
      std::memcmp(&img->uvRect, &framedUv_, sizeof framedUv_) == 0 && !it.ChangedSince(framedStamp_) &&
      UiQuietSince(it, framedUi_))
    return;
  auto* rt = dynamic_cast<RectTransform*>(&it);
  if (!rt) return;
  Vector3 c[4];
  rt->GetWorldCorners(c);
  img->uvRect = Rect(c[0].x / w, c[0].y / h, (c[2].x - c[0].x) / w, (c[2].y - c[0].y) / h);
  // As of after the corners: syncing the rectangles on the way may have stamped them.
  framed_ = &it;
  framedW_ = w;
  framedH_ = h;
  framedUv_ = img->uvRect;
  framedStamp_ = Transform::changeStamp();
  framedUi_ = Transform::uiCounter();
}

}  // namespace game
