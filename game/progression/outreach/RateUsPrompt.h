// RateUsPrompt: counts launches and asks the player to rate the game on the 4th, 9th, 14th...
// counted launch until the player goes to rate it.
#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class RateUsPrompt : public engine::Behaviour {
 public:
  std::string appStoreLinkAnd;
  engine::Ref<engine::GameObject> prompt;
  std::int32_t gameLaunchesRateUs = 1;
  std::string link;

  // Whether the prompt comes on this counted launch (before "DidRateUs" exists).
  static bool IsPromptLaunch(std::int32_t count) { return count > 2 && (std::int64_t{count} + 1) % 5 == 0; }

  void PressedYes();
  void PressedNo();

  void Start() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
