// ClothingTester: the driver of a clothing test scene: walking bodies, each with its head, that
// keep putting on random items and switching faces.
#pragma once
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class Body;
class Head;

class ClothingTester : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Head>> heads;
  std::vector<engine::Ref<Body>> bodies;
  // Clothing item templates.
  std::vector<engine::TemplateRef> clothing;

  void Start() override;
  void Update() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  engine::Routine DressBodies();
  engine::Routine SwitchHeads();
};

}  // namespace game
