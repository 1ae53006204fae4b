// DifficultySelect: the difficulty panel shown before an offline match. A choice stores the
// difficulty, hides the panel and plays: again through the results screen when it was opened
// there, otherwise by joining a random room.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class DifficultySelect : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);
  static inline engine::Ref<DifficultySelect> instance;
  static DifficultySelect* Instance() { return instance.get(); }

  engine::Ref<engine::GameObject> canvas;
  // The results screen's object; it is asked to play again by its operation "PlayAgain".
  engine::Ref<engine::GameObject> deathMenu;
  bool inDM = false;

  void Show(bool inDM);
  void Hide();
  void SelectDifficulty(int difficulty);

  void Awake() override;
};

}  // namespace game
