// PlayerCount: a menu footer with the players on the service and those in rooms.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerCount : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;

  void Refresh();

  static void Describe(engine::TypeBuilder& t);
  void OnEnable() override { Refresh(); }
};

}  // namespace game
