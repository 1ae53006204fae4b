// What the equipment slots share: fitting a 3D model into a box of the HUD, the stat arrows,
// the short image flashes and the local avatar's pick-up request.
#pragma once
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class NetworkedPlayer;
class WorldPickup;

// A box's markers: its centre, the model holder, the scaler and the four edges.
struct SlotFitSet {
  engine::Ref<engine::Transform> center, holder, scaler, left, right, bottom, top;
};

namespace SlotModelFit {

// The scale of a model whose bounds are boxW × boxH in a box W × H: shrunk to fit, and when
// `grow`, grown until it meets the box's width or height. An empty model keeps 1; a flat one is
// never divided by its zero side.
float Scale(float boxW, float boxH, float W, float H, bool grow, bool empty);

// Places the scaler and the holder, centres the holder on the box and scales the scaler. The
// bounds are those of the renderers whose objects are active. The armour slots place the scaler
// at the centre marker's world position (`scalerAtCenter`) and grow small models.
void Fit(const SlotFitSet& set, const std::vector<engine::MeshRenderer*>& renderers, bool scalerAtCenter, bool grow);

// The union of the world bounds of the renderers whose objects are active; `empty` when none is.
engine::Bounds ActiveBounds(const std::vector<engine::MeshRenderer*>& renderers, bool& empty);

// Parents a model under the holder with an identity local pose.
void Mount(const SlotFitSet& set, engine::Transform& model);

// Better (0), worse (1) or equal (2): exactly one of three images enabled; any other count of
// images is left as it was.
void SetStatVisual(const std::vector<engine::Ref<engine::Image>>& images, float oldStat, float newStat);

void SetLayerRecursively(engine::GameObject& object, int layer);

// The change flash fades toward 0 at 5 per second of frame time; close enough reads as 0.
void FadeFlash(engine::CanvasGroup* flash);

// Enables the image, waits 0.2 s, disables it.
engine::Routine Flash(engine::Ref<engine::Image> image);

// (v − a) / (b − a) clamped to 0..1, 0 when a = b.
float InverseLerp(float a, float b, float v);

// The local avatar when it exists (and its network view does).
NetworkedPlayer* LocalAvatar();
// Sends PickUp(local avatar's view id) to the master client on the pickup.
void RequestPickUp(WorldPickup& pickup);

}  // namespace SlotModelFit
}  // namespace game
