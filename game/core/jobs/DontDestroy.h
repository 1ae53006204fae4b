// DontDest and DontDestroy: keep their object's root across scene loads from its first frame.
#pragma once
#include "engine/scene/Component.h"

namespace game {

class DontDestroy : public engine::Behaviour {
 public:
  void Start() override;
};

// The same behaviour under the other name that scene data uses.
class DontDest : public engine::Behaviour {
 public:
  void Start() override;
};

}  // namespace game
