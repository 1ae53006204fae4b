// TextSwitcher: a label that keeps its first text as a prefix and cycles suffixes after it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class TextSwitcher : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  std::vector<std::string> texts;
  float period = 1;
  engine::Ref<engine::Text> text;
  float nextSwitch = 0;
  std::int32_t ind = 0;
  std::string originalString;

  void Update() override;
};

}  // namespace game
