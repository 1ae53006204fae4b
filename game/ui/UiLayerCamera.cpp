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
  if (!image) return;
  auto* rt = dynamic_cast<RectTransform*>(&image->transform());
  if (!rt) return;
  Vector3 c[4];
  rt->GetWorldCorners(c);
  image->uvRect = Rect(c[0].x / w, c[0].y / h, (c[2].x - c[0].x) / w, (c[2].y - c[0].y) / h);
}

}  // namespace game
