// VersionAndPlayers: a menu footer that fades the game version in and, online with ten or more
// players on the service, alternates it with the number of players online.
#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/jobs/Job.h"

namespace engine {
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class VersionAndPlayers : public engine::Behaviour {
 public:
  static constexpr float fadeRate = 5;
  static constexpr float holdSeconds = 5;
  static constexpr int minPlayersShown = 10;
  // A fade ends once every channel is this close to its target (then takes the target).
  static constexpr float fadeTolerance = 1e-4f;

  engine::Ref<engine::Text> text;
  Job cycleJob;
  engine::Color textOpaqueColor;
  engine::Color textClearColor;
  std::int32_t step = 0;
  float timeout = 0;
  std::int32_t playerCount = 0;
  float lastDebug = 0;

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void Update() override;

 private:
  // One frame of the fade to the opaque or the clear colour; true once it is done.
  bool FadeIn();
  bool FadeOut();
};

}  // namespace game
