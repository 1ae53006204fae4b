// PickupIndicator: a progress ring of five bar segments that shrink one after another over the
// time it is shown, then the ring hides.
#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class TypeBuilder;
}  // namespace engine

namespace game {

class PickupIndicator : public engine::Behaviour {
 public:
  struct ProgressBarInfo {
    engine::Ref<engine::GameObject> gameObject;
    engine::Vector3 defaultLocalScale;
  };
  static void Describe(engine::TypeBuilder& t);

  std::vector<ProgressBarInfo> progressBars;
  float timeShown = 0;
  float showTime = 1;

  void Show(float t);
  void Hide();

  void Start() override;
  void Update() override;
};

}  // namespace game

namespace engine {
// Template data: {"gameObject": "<path>"}; the scale is recorded at the start.
template <>
struct FieldCodec<game::PickupIndicator::ProgressBarInfo> {
  static bool Read(const json::Value& j, game::PickupIndicator::ProgressBarInfo& v, LoadContext& ctx, std::string& err);
  static json::Value Write(const game::PickupIndicator::ProgressBarInfo& v, SaveContext& ctx);
};
}  // namespace engine
