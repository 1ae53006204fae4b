// IgnoreUiRaycastWhenInactive: its graphic takes pointers only while its object is active in
// the hierarchy.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class IgnoreUiRaycastWhenInactive : public engine::Behaviour, public engine::ICanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(const engine::Vector2&, const engine::Camera*) override {
    return gameObject().activeInHierarchy();
  }
};

}  // namespace game
