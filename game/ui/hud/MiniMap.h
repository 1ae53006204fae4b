// MiniMap: the map in the HUD's corner. A dot follows the local avatar over the arena's picture,
// the picture shifts with it, the next safe zone and the play zone are circles drawn through the
// picture's material, and the label shows the zone's countdown.
#pragma once
#include <string>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
class RectTransform;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class MinimapImage;

class MiniMap : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Transform> dot;
  engine::Ref<engine::Transform> origin, right, forward;
  engine::Ref<engine::Transform> uv_origin, uv_right, uv_forward;
  engine::Ref<MinimapImage> minimapImage;
  engine::Ref<engine::Text> timerText;
  engine::MaterialPtr globalMiniMapMaterial;
  float referenceRadius = 195;
  engine::MaterialPtr minimapMaterial;
  engine::Ref<engine::Transform> me;
  engine::Ref<engine::RectTransform> rectTransform;
  bool initialized = false;
  engine::Vector2 rawPosition;
  engine::Vector3 rightVector, forwardVector;
  engine::Ref<engine::Transform> gameCamera;
  engine::Vector3 cameraForward;

  static inline engine::Ref<MiniMap> _instance;
  static MiniMap* Instance() { return _instance.get(); }

  void RegisterMinimapMaterial(engine::MaterialPtr m);
  void ShowSafeZone();
  void HideSafeZone();
  void HidePlayZone();
  void UpdateSafeZone(const engine::Vector3& position, float radius);
  void UpdatePlayWall(const engine::Vector3& position, float radius);
  void ShowTime();
  void HideTime();
  // "{0}:{1}": the minutes as they are, the seconds as two digits.
  void UpdateTime(int minutes, int seconds);
  engine::Vector3 UVCorrectedPosition(const engine::Vector2& position) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // The name of the UI shader that draws the circles over the picture.
  static constexpr const char* kShader = "UI/MiniMap";
  static void RegisterShader();

 private:
  void MeasureVectors();
  void MarkDirty();
  engine::Routine HideCirclesLater();
};

}  // namespace game
