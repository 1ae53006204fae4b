// AmmoPickupUI: the floating "+n" text shown where the local player took ammunition, with the
// icon of what was taken; it returns itself to the pool after a while.
#pragma once
#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

enum class PickupIndicatorType : std::int32_t { HEALTH = 0, GRENADE = 1, SMG = 2, SHOTGUN = 3, RIFLE = 4 };

class AmmoPickupUI : public engine::Behaviour {
 public:
  using IndicatorType = PickupIndicatorType;
  static void Describe(engine::TypeBuilder& t);
  static constexpr float showSeconds = 3;

  engine::Ref<engine::GameObject> health, grenade, smg, shotgun, rifle;

  // Shows the icon of `type` (none for a value outside the five) and "+amount" in every active text.
  void Indicate(IndicatorType type, int amount);

 private:
  void HideIcons();
  engine::Routine ReturnLater();
};

}  // namespace game
