// StatsWindow: the panel that shows the statistics record; StatsText: a text holder that does
// nothing on its own.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class StatsWindow : public engine::Behaviour {
 public:
  static StatsWindow* Instance() { return statsWindow.get(); }

  engine::Ref<engine::GameObject> window;
  engine::Ref<engine::GameObject> bestScoresUI;
  engine::Ref<engine::Text> firsts, seconds, thirds, easyWins, medWins, hardWins, proWins, totalKills_On,
      totalMatches_On, totalKills_Off, totalMatches_Off;

  // Asks the host for an interstitial, shows the panel and writes the eleven counters.
  void Open();

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<StatsWindow> statsWindow;
};

class StatsText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
