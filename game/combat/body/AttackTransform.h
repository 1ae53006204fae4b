// AttackTransform: a marker inside a gun model; the one of highest priority under a body is
// where its shots start.
#pragma once
#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace game {

class AttackTransform : public engine::Behaviour {
 public:
  std::int32_t priority = 0;

  static void Describe(engine::TypeBuilder& t);
};

}  // namespace game
