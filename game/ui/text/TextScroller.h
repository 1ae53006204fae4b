// TextScroller: a marquee for a label wider than its box: it slides left until its right end
// shows, rests, slides back until its left end shows, rests, and so on.
#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
class TypeBuilder;
}  // namespace engine

namespace game {

class TextScroller : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static constexpr float scrollSpeed = 40;
  static constexpr float restSeconds = 3;

  float direction = -1;
  bool inner = false;
  engine::Ref<engine::Transform> rectTransform;
  engine::Ref<engine::Transform> leftEdge, rightEdge;
  engine::Ref<engine::Transform> leftLimit, rightLimit;
  float startX = 0;
  float pause = 0;

  // Back to the start and measured again (after the label's text changed).
  void Init();

  void Start() override;
  void Update() override;

 private:
  engine::Routine SetUp();
  // Until the label is measured it does not move: a label that fits never moves at all.
  bool measuring_ = false;
};

}  // namespace game
