// SoldierStand: the menu character stand: a figure in the selected head and worn clothing with
// the default gun, rebuilt whenever the stand is shown and whenever what is worn changes.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class SoldierStand : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> bodyParent;

  static SoldierStand* Instance() { return instance_.get(); }

  void Repopulate();
  // The figure built last (its body), or null.
  engine::GameObject* Figure() const { return figure_.get(); }

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  static void ResetStatics() { instance_.Reset(); }

 private:
  engine::Routine LayerAtEndOfFrame(engine::Ref<engine::GameObject> figure);

  engine::Ref<engine::GameObject> figure_;
  static inline engine::Ref<SoldierStand> instance_;
};

}  // namespace game
