// Arrow: the 3D arrow in front of the camera that points the local avatar toward the play zone
// when it stands outside it (flashing), toward the next safe zone when it stands outside that,
// and hides otherwise.
#pragma once
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class Arrow : public engine::Behaviour {
 public:
  enum class Mode { OFF = 0, SAFE = 1, PLAY = 2 };

  engine::Ref<engine::Text> arrowMessageText;
  engine::Ref<engine::GameObject> visual;
  engine::MaterialPtr pointerMat;
  engine::Vector3 targetPoint;
  float targetRadius = 0;
  Mode mode = Mode::OFF;
  engine::Vector3 desiredScreenPoint;
  float desiredScreenDist = 0;
  engine::Vector3 targetVector;
  Mode lastMode = Mode::OFF;

  static inline engine::Ref<Arrow> _instance;
  static Arrow* Instance() { return _instance.get(); }

  // The mode for an avatar standing at `at`, with the zone it points at (the play zone wins).
  static Mode ModeFor(const engine::Vector3& at, engine::Vector3& target, float& radius);

  void FixScreenPositioning();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  void SetFlash(int on);
};

}  // namespace game
