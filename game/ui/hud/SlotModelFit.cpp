/*
 * Fits 3D models into HUD boxes and holds the small helpers the slots share. A caller first mounts
 * a model under the holder, then calls Fit, which measures the active renderers, centres them on
 * the box and applies the factor from Scale. The functions keep no state of their own: they act on
 * the transforms, images and groups passed in, and the pick-up request reads the current local
 * avatar.
 */
#include "game/ui/hud/SlotModelFit.h"

#include <cstdint>

#include "engine/core/Time.h"
#include "engine/net/NetworkView.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/loot/WorldPickup.h"

namespace game::SlotModelFit {

using namespace engine;

float Scale(float boxW, float boxH, float W, float H, bool grow, bool empty) {
  if (empty) return 1;
  float s = 1;
  if (boxW > W && boxW > 0) s = W / boxW;
  if (s * boxH > H && boxH > 0) s = H / boxH;
  if (!grow || s != 1) return s;
  const float g = boxW > 0 && boxW < W && boxH * W / boxW <= H ? W / boxW : 1;
  return boxH > 0 && g * boxH < H && g * boxW * H / (g * boxH) <= W ? H / boxH : g;
}

void Mount(const SlotFitSet& set, Transform& model) {
  model.SetParent(set.holder.get(), false);
  model.SetLocalScale(Vector3::one);
  model.SetLocalRotation(Quaternion::identity);
  model.SetLocalPosition(Vector3::zero);
}

Bounds ActiveBounds(const std::vector<MeshRenderer*>& renderers, bool& empty) {
  Bounds box;
  empty = true;
  for (MeshRenderer* r : renderers) {
    if (!r || !r->gameObject().activeInHierarchy()) continue;
    // The first bounds replace the default box, which would otherwise take part in the union.
    if (empty) box = r->bounds();
    else box.Encapsulate(r->bounds());
    empty = false;
  }
  return box;
}

void Fit(const SlotFitSet& set, const std::vector<MeshRenderer*>& renderers, bool scalerAtCenter, bool grow) {
  if (!set.center || !set.holder || !set.scaler) return;
  Transform* parent = set.center->parent();
  Transform& scaler = *set.scaler;
  Transform& holder = *set.holder;
  scaler.SetParent(parent, true);
  // Reset while a holder from an earlier fit still hangs from the scaler, so the old factor is
  // gone before the bounds are measured.
  scaler.SetLocalScale(Vector3::one);
  scaler.SetLocalRotation(Quaternion::identity);
  if (scalerAtCenter) scaler.SetPosition(set.center->position());
  else scaler.SetLocalPosition(Vector3::zero);
  holder.SetParent(parent, true);
  holder.SetLocalPosition(Vector3::zero);

  bool empty = true;
  const Bounds box = ActiveBounds(renderers, empty);
  // Moves the holder by the gap between the marker and the measured centre, so a model with an
  // off-centre pivot still sits in the middle.
  holder.SetPosition(holder.position() + set.center->position() - box.center);

  const float W = set.left && set.right ? set.right->position().x - set.left->position().x : 0;
  const float H = set.bottom && set.top ? set.top->position().y - set.bottom->position().y : 0;
  const float s = Scale(box.size().x, box.size().y, W, H, grow, empty);
  // The holder joins the scaler with its world pose kept, and only then is the scale set, so it
  // acts on the centred model.
  holder.SetParent(&scaler, true);
  scaler.SetLocalScale(Vector3(s, s, s));
}

void SetStatVisual(const std::vector<Ref<Image>>& images, float oldStat, float newStat) {
  if (images.size() != 3) return;
  const std::size_t on = newStat > oldStat ? 0 : newStat < oldStat ? 1 : 2;
  for (std::size_t i = 0; i < 3; ++i)
    if (images[i]) images[i]->SetEnabled(i == on);
}

void SetLayerRecursively(GameObject& object, int layer) {
  object.SetLayer(layer);
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) SetLayerRecursively(t.GetChild(i)->gameObject(), layer);
}

void FadeFlash(CanvasGroup* flash) {
  if (!flash || flash->alpha == 0) return;
  // Capped at 1 so that a frame longer than 0.2 s lands on 0 instead of overshooting.
  const float k = 5 * Time::deltaTime < 1 ? 5 * Time::deltaTime : 1;
  flash->alpha += (0 - flash->alpha) * k;
  // A proportional fade only creeps toward 0; the snap lets the early return above take effect.
  if (flash->alpha < 1e-4f && flash->alpha > -1e-4f) flash->alpha = 0;
}

Routine Flash(Ref<Image> image) {
  if (image) image->SetEnabled(true);
  co_await Seconds{0.2f};
  // Tested again because the image may have gone during the wait.
  if (image) image->SetEnabled(false);
}

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0;
  const float t = (v - a) / (b - a);
  return t < 0 ? 0 : t > 1 ? 1 : t;
}

// Requiring the view here lets RequestPickUp read its id without a further check.
NetworkedPlayer* LocalAvatar() {
  NetworkedPlayer* p = NetworkedPlayer::myPlayer.get();
  return p && p->networkView() ? p : nullptr;
}

void RequestPickUp(WorldPickup& pickup) {
  NetworkedPlayer* me = LocalAvatar();
  NetworkView* view = pickup.networkView();
  if (!me || !view) return;
  view->Rpc("PickUp", RpcTarget::MasterClient, static_cast<std::int32_t>(me->networkView()->viewId()));
}

}  // namespace game::SlotModelFit
