// GraphicIgnoreRaycast: its graphic never takes a pointer; taps pass to what lies behind.
#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace game {

class GraphicIgnoreRaycast : public engine::Behaviour, public engine::ICanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(const engine::Vector2&, const engine::Camera*) override { return false; }
};

}  // namespace game
