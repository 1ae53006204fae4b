/*
 * Mounts the head under the entry's model parent with a fixed pose and, whenever the entry has
 * moved sideways, decides whether it is near enough to the scroll view to keep its contents on. An
 * entry at rest costs one comparison a frame.
 */
#include "game/progression/wardrobe/HeadPanelEntry.h"

#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/body/Head.h"
#include "game/core/util/Util.h"

namespace game {

using namespace engine;

MF_COMPONENT(HeadPanel);
MF_COMPONENT(HeadPanelEntry);

void HeadPanelEntry::Describe(TypeBuilder& t) {
  t.Field("headModelParent", &HeadPanelEntry::headModelParent).Field("headPanel", &HeadPanelEntry::headPanel);
  HeadListEntry::Describe(t);
}

bool HeadPanelEntry::MountPreview(Head& head) {
  Transform& t = head.transform();
  t.SetParent(headModelParent.get(), false);
  t.SetLocalPosition(Vector3::zero);
  t.SetLocalRotation(Quaternion::Euler(0, 15, 0));
  t.SetLocalScale(Vector3::one);
  Util::SetLayerRecursively(&head.gameObject(), Layers::UI);
  return true;
}

void HeadPanelEntry::Update() {
  const float x = transform().position().x;
  if (x == lastX) return;
  if (scrollRect) {
    const Vector3 local = scrollRect->InverseTransformPoint(transform().position());
    // Measured in the scroll rect's own space from its pivot: with a width of 1000 the contents
    // stay on while local.x lies within -600 to 600, so with a centred pivot they appear 100 units
    // before the edge.
    shouldShow = std::fabs(local.x) <= 0.6f * scrollRect->rect().width;
    if (contents && shouldShow != contents->activeSelf()) {
      contents->SetActive(shouldShow);
      if (mainImage) mainImage->SetEnabled(shouldShow);
    }
  }
  lastX = x;
}

}  // namespace game
