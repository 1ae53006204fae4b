// SoldierStand as the wardrobe lists use it until the portraits bring the real stand: one
// figure under `bodyParent` dressed in the selected head and the worn wardrobe items, kept
// across scene loads. Only the figure's dressing is here.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class SoldierStand : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> bodyParent;

  static SoldierStand* Instance() { return instance_.get(); }
  // Dresses the figure again in what is selected and worn now.
  void Repopulate();

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnEnable() override { Repopulate(); }

 private:
  static engine::Ref<SoldierStand> instance_;
};

}  // namespace game
