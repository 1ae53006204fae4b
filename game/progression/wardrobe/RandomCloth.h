// RandomCloth: dresses a figure in one of the first nine outfit sets, drawn at its first frame.
#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class RandomCloth : public engine::Behaviour {
 public:
  static inline engine::Ref<RandomCloth> _instances;
  int a = 0;
  std::vector<engine::Ref<engine::GameObject>> hair, upClothes, downClothes;

  void Awake() override;
  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
