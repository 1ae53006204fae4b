// DifficultySelect, as far as the start menu needs it: the difficulty panel shown before an
// offline match; a choice stores the difficulty, hides the panel and joins a random room.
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
  static inline engine::Ref<DifficultySelect> instance;
  static DifficultySelect* Instance() { return instance.get(); }

  engine::Ref<engine::GameObject> canvas;
  bool inDM = false;

  void Show(bool inDM);
  void Hide();
  void SelectDifficulty(int difficulty);

  void Awake() override;
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
