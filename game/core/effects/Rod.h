// Rod: at start, dresses the skinned mesh of its object in one of nine authored materials,
// drawn at random.
#pragma once
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class Rod : public engine::Behaviour {
 public:
  std::vector<engine::MaterialPtr> materials;

  // The draw is over nine values whatever the list holds; a draw past the end of the list (or
  // onto an empty entry) keeps the current material.
  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
