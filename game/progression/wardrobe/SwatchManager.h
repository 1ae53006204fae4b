// SwatchManager: the swatch panel: rows of head and body colour swatches that scene bindings
// colour one by one.
#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class TypeBuilder;
}  // namespace engine

namespace game {

class SwatchManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Image>> headColors, bodyColors;
  engine::Ref<engine::Image> headHighlight, bodyHighlight;
  static inline engine::Ref<SwatchManager> swatchManager;

  static SwatchManager* Instance() { return swatchManager.get(); }
  // A swatch number outside the row is ignored.
  void SetHeadColor(int colNum, const engine::Color& color);
  void SetBodyColor(int colNum, const engine::Color& color);

  void Awake() override { swatchManager = this; }
  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
