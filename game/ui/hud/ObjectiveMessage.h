// ObjectiveMessage: an objective banner that hides itself 3 s after it is shown.
#pragma once
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class ObjectiveMessage : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;

  void SetText(const std::string& msg);

  void OnEnable() override;
  static void Describe(engine::TypeBuilder& t);

 private:
  engine::Routine HideLater();
};

}  // namespace game
