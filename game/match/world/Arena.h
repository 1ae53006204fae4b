// Arena: the map of a match scene: normalised map points to walkable points and back, the loot
// drops, the pickup registries and the arena-wide remote calls of drops, crates and effects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/net/NetBehaviour.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/combat/body/SurfaceType.h"

namespace engine {
class GameObject;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class AIWanderLoop;
class AmmoPickup;
class ClothingPickup;
class CratePickup;
class GrenadePickup;
class GunPickup;
class HealthPickup;
class LootArea;
class WorldPickup;

class Arena : public engine::NetBehaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr int outdoorMask = 14736;
  static constexpr int indoorMask = 18016;

  // Scene data.
  SurfaceType defaultSurface = SurfaceType::Grass;
  engine::Color clearColor = engine::Color(0.19f, 0.30f, 0.47f, 1.0f);
  engine::Ref<AIWanderLoop> aiWanderLoop;
  // The map points (0, 0), (1, 0) and (0, 1).
  engine::Ref<engine::Transform> origin, right, forward;
  std::vector<engine::Ref<LootArea>> lootAreas;
  engine::TemplateRef grenadePrefab, grenadeSplashPrefab;

  // Registries, filled as pickups are set up; nothing removes entries.
  std::vector<engine::Ref<GunPickup>> defaultGunPickups, gunPickups;
  std::vector<engine::Ref<ClothingPickup>> clothingPickups;
  std::vector<engine::Ref<AmmoPickup>> ammoPickups;
  std::vector<engine::Ref<HealthPickup>> healthPickups;
  std::vector<engine::Ref<GrenadePickup>> grenadePickups;
  std::vector<engine::Ref<CratePickup>> cratePickups;

  // Measured at the first WorldPositionToNormalizedPosition.
  engine::Vector3 originToRight, originToForward;
  float width = 0, depth = 0;

  static inline engine::Ref<Arena> current;
  static Arena* Current() { return current.get(); }

  // Creates the local player's avatar.
  void Initialize();
  AIWanderLoop* AiWanderLoop() const;

  engine::Vector3 NormalizedPositionToWorldPosition(const engine::Vector2& normalizedPosition) const;
  // The nearest walkable point (outdoor floors only when asked, a door volume standing for its
  // start point); never fails: without a mesh point it is the map point itself.
  engine::Vector3 NormalizedPositionToWalkablePosition(const engine::Vector2& normalizedPosition,
                                                       engine::Vector2& correctedNormalizedPosition,
                                                       bool outdoorOnly) const;
  engine::Vector2 WorldPositionToNormalizedPosition(const engine::Vector3& worldPosition);
  // False when the arena lacks its map points; the walkable search otherwise.
  bool WalkablePoint(const engine::Vector2& normalised, bool outdoorOnly, engine::Vector3& point,
                     engine::Vector2* corrected = nullptr) const;
  // The markers' edges have no length (coinciding markers): the map has no extent to divide by.
  bool MarkersDegenerate() const;

  bool SpawnAreaLoot(std::int32_t index);
  void SpawnExtraLoot();
  // A random walkable point 0.5 up and a pose: weapons may lie upside down.
  void RandomDropPose(bool weapon, engine::Vector3& position, engine::Quaternion& rotation) const;
  // Drops `n` ammunition boxes of a type around `around`, each beside where the last way ended.
  static void DropAmmoBeside(engine::Vector3 around, int n, int gunType);
  // A rotation about the vertical axis by an angle drawn in 0..360.
  static engine::Quaternion RandomYaw();

  void RegisterGunPickup(GunPickup* p);
  void RegisterDefaultGunPickup(GunPickup* p);
  void RegisterClothingPickup(ClothingPickup* p);
  void RegisterAmmoPickup(AmmoPickup* p);
  void RegisterHealthPickup(HealthPickup* p);
  void RegisterGrenadePickup(GrenadePickup* p);
  void RegisterCratePickup(CratePickup* p);
  void MakeDefaultGunPickups(int numGuns);

  // Remote calls.
  void DropGunPickup(engine::Vector3 position, engine::Quaternion orientation, std::int32_t pickupId);
  void DropClothingPickup(engine::Vector3 position, engine::Quaternion orientation, std::int32_t pickupId);
  void DropAmmoPickup(engine::Vector3 position, engine::Quaternion orientation, std::int32_t pickupId);
  void DropHealthPickup(engine::Vector3 position, engine::Quaternion orientation, std::int32_t pickupId);
  void DropGrenadePickup(engine::Vector3 position, engine::Quaternion orientation, std::int32_t pickupId);
  void DropCratePickup(engine::Vector3 position, engine::Quaternion orientation, std::int32_t pickupId);
  void CrateAmmoPickup(std::int32_t pickupId, std::int32_t crateId, engine::Vector3 position);
  void GiveBonusGun(std::string descriptorJson, std::int32_t recipientId);
  void MakeCrate(std::int32_t recipientId);
  void DoGrenadeEffect(engine::Vector3 position);
  void DoGrenadeSplash(engine::Vector3 position);

  engine::Routine WaitThenDestroyPooled(engine::Ref<engine::GameObject> pooledObject, float waitTime);

  // Items this client has placed as loot since the arena was made (blocked boxes not counted).
  int itemsDropped = 0;

  void Awake() override;
  void OnDestroy() override;

 private:
  bool IsMasterClient() const;
  void DoEffect(const engine::TemplateRef& prefab, const engine::Vector3& position, float seconds, int sound);
};

}  // namespace game
