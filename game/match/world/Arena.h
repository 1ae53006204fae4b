// Arena: the map of a match scene. This holds what the avatar and the match controller call of
// it: the current arena, its initialisation (the local avatar), the outdoor and indoor floor
// masks, the walkable search from a normalised map point, and its loot drops at their least (one
// item per loot area at the area's point, extra items at random walkable points).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetBehaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class Arena : public engine::NetBehaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr int outdoorMask = 14736;
  static constexpr int indoorMask = 18016;

  // Scene data: the map points (0, 0), (1, 0) and (0, 1).
  engine::Ref<engine::Transform> origin, right, forward;
  // Scene data: one point per loot area.
  std::vector<engine::Ref<engine::Transform>> lootAreas;

  static inline engine::Ref<Arena> current;
  static Arena* Current() { return current.get(); }

  // Creates the local player's avatar.
  void Initialize();
  // One item dropped in loot area `index` (nothing for an index it lacks), or anywhere
  // walkable; master client only.
  void SpawnAreaLoot(int index);
  void SpawnExtraLoot();
  // The world point of a normalised map point, moved to the nearest walkable point (outdoor
  // floors only when asked); `corrected` is that point's normalised map point. False when the
  // arena has no mesh there.
  bool WalkablePoint(const engine::Vector2& normalised, bool outdoorOnly, engine::Vector3& point,
                     engine::Vector2* corrected = nullptr) const;

  // Remote calls of the avatars' drops and crates, for the master client. The pickups that
  // answer them are still to come: the calls arrive and are dropped.
  void DropGunPickup(engine::Vector3, engine::Quaternion, std::int32_t) {}
  void DropClothingPickup(engine::Vector3, engine::Quaternion, std::int32_t) {}
  void DropAmmoPickup(engine::Vector3, engine::Quaternion, std::int32_t) {}
  void DropHealthPickup(engine::Vector3, engine::Quaternion, std::int32_t) {}
  void DropGrenadePickup(engine::Vector3, engine::Quaternion, std::int32_t) {}
  // The grenade's effects everywhere: the splash and the explosion, each with its sound.
  void DoGrenadeSplash(engine::Vector3 position);
  void DoGrenadeEffect(engine::Vector3 position);
  void GiveBonusGun(std::string, std::int32_t) {}
  void CrateAmmoPickup(std::int32_t, std::int32_t, engine::Vector3) {}
  void DropCratePickup(engine::Vector3, engine::Quaternion, std::int32_t) {}

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
