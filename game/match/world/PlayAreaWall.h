// PlayAreaWall: the shrinking play zone of a match scene: its stage machine (the owner of the
// zone's view advances it and sends the values), the circles as static state with their
// queries, the shader values of the wall, and the table-top culling.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"
#include "engine/net/NetBehaviour.h"
#include "engine/render/Material.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class SafeAreaLine;

class PlayAreaWall : public engine::NetBehaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr int visualTutorialCorrection = 2;
  // The first shrink starts from this radius (the tutorial's from its own).
  static constexpr float firstRadius = 175;
  static constexpr float firstRadiusTutorial = 80;

  // Scene data.
  std::vector<engine::Ref<engine::GameObject>> stages;
  std::vector<engine::Ref<SafeAreaLine>> safeLines;
  engine::Ref<engine::Transform> safeZoneTransform;
  engine::MaterialPtr wallMaterial;
  engine::Vector3 lastPosition;
  engine::Vector3 nextPosition;
  float lastRadius = 0;
  float nextRadius = 0;
  float interpolationParam = 0;
  std::int32_t stage = 0;
  float remainingTimeToStart = 0;
  float timeToShrink = 0;
  float remainingTimeToShrink = 0;
  float radiusMultiplier = 1;
  engine::Ref<engine::Transform> arFrameTransform;
  engine::Ref<engine::Transform> arPhysicalTransform;

  static inline bool safeZoneActive = false;
  static inline engine::Vector3 safeZoneCenter;
  static inline float safeZoneRadius = 0;
  static inline bool playZoneActive = false;
  static inline engine::Vector3 playZoneCenter;
  static inline float playZoneRadius = 0;
  static inline std::int32_t stage_static = 0;
  static inline engine::Ref<PlayAreaWall> _instance;
  // The scene's zone; none once it is gone.
  static PlayAreaWall* Instance() { return _instance.get(); }
  // Both flags false, centres zero, radii 0, stage 0.
  static void ResetStatics();

  static bool IsInArea(const engine::Vector3& position, bool safeZoneOnly);
  static engine::Vector3 ClosestInside(const engine::Vector3& position, bool safeZoneOnly);
  static void DamageAndVolume(const engine::Vector3& position, float& damage, float& volume);
  // The zone damage of a stage (the settings' table, or the built-in one when that is empty).
  static float ZoneDamage(int forStage);

  float TimeToStart(int forStage) const;
  float TimeToShrink(int forStage) const;
  float Radius(int forStage) const;
  float SafeZoneTextureScale(int forStage) const;

  // Whether a point is drawn; outside the table-top mode (or with no zone) every point is.
  static bool ArCullTest(const engine::Vector3& point);
  void UpdateArCulling(const engine::Vector3& playerPos, float viewSize, bool init);
  void UpdateArFrame(const engine::Vector4& position, float size);
  void SetMaterialProperties(const engine::Vector4& center, float radius);
  void SetMaterialArProperties(bool enable, const engine::Vector4& center, float size, bool force);
  void ShowTime();
  void HideTime();
  static bool DidCrossTime(float previous, float next, float value) { return previous >= value && next < value; }
  // The wall's current radius (the first circle's before the zone runs).
  float CurrentRadius() const { return xzScale_; }

  // Remote calls.
  void SyncValues(float interpolationParam, engine::Vector3 lastPosition, engine::Vector3 nextPosition,
                  float lastRadius, float nextRadius, std::int32_t stage, float remainingTimeToStart,
                  float timeToShrink, float remainingTimeToShrink);
  void PlayShrinkSound();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool IsOwner() const;
  bool ArMode();
  void SendSyncValues();
  void PostMessage(const char* messageId, const char* replacementText, float messageDuration);
  void HideSafeLines();
  void ShowStage(int i);
  void ShowSafeLine(int i);
  void DrawNextCenter();
  void UpdateTimer();

  bool arModeResolved_ = false;
  bool arMode_ = false;
  bool timeShowing_ = false;
  std::int32_t lastStage_ = -1;
  float lastInterpolationParam_ = 0;
  float xzScale_ = 0;
  float prevTime_ = 0;
  std::int32_t lastMinutes_ = -1, lastSeconds_ = -1;
  bool lastArEnable_ = false;
  engine::Vector4 lastArCenter_;
  float lastArSize_ = 1;
  float arViewSize_ = 1, arViewSizeTarget_ = 1;
  engine::Vector4 arViewCenter_;
};

}  // namespace game
