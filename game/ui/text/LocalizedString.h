// LocalizedString: fills its object's label from the string table once, at its first frame.
#pragma once
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class LocalizedString : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  std::string id;
  bool allCaps = true;

  void Start() override;
};

}  // namespace game
