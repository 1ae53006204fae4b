// MenuArSetup: the table-top setup menu. While open, the tracking looks for surfaces; a tap
// shows the frame with the dressed character, swipes turn it, and closing hands the frame's
// place and turn to the match. Where the mode is not offered it never opens.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/input/Gesture.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "game/ui/ar/ArAnchorManager.h"
#include "game/ui/menus/Menu.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class ArPlane;
class Body;

// What a hit test may hit, tried in this order on a tap.
enum class ArHitTestResultType {
  ExistingPlaneUsingExtent,
  EstimatedHorizontalPlane,
  FeaturePoint,
};

class MenuArSetup : public Menu {
 public:
  engine::Ref<engine::Camera> arSetupCamera;
  engine::TemplateRef planePrefab;
  engine::Ref<engine::Transform> arFrameTransform;
  engine::Ref<engine::GameObject> warningMessage;
  engine::Ref<engine::Transform> bodyParent;
  std::vector<engine::Ref<ArPlane>> planes;
  std::unique_ptr<ArAnchorManager> arAnchorManager;
  bool isOpen = false;
  float twistAngle = 0;
  float openTime = 0;
  static inline engine::Ref<MenuArSetup> _instance;
  bool isRotating = false;

  // Seconds without a surface before the warning shows.
  static constexpr float kWarningDelay = 3;

  static MenuArSetup* Instance() { return _instance.get(); }

  void OpenMenu() override;
  void CloseMenu() override;
  void RegisterPlane(ArPlane* plane);
  void DeregisterPlane(ArPlane* plane);
  void RepopulateArFrame();
  bool HitTestWithResultType(const engine::Vector2& viewportPoint, ArHitTestResultType resultType) const;

  void OnPosition(const engine::Gesture& gesture);
  void OnRotate(const engine::Gesture& gesture);
  void OnRotateEnd(const engine::Gesture& gesture);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  engine::Routine RigGunAtEndOfFrame(engine::Ref<Body> forBody);
  std::vector<int> gestureHandlers_;
};

}  // namespace game
