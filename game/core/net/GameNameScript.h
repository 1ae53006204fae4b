// GameNameScript: when enabled, names the room the player is in ("Offline Mode" offline), or
// hides its object outside a room.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class GameNameScript : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;

  static void Describe(engine::TypeBuilder& t);
  void OnEnable() override;
};

}  // namespace game
