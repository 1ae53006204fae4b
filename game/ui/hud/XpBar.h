// XpBar: the experience bar; it refreshes the HUD's level label.
#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class XpBar : public engine::Behaviour {
 public:
  void ChangeLevelText();
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
