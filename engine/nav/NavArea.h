// NavArea: marks the colliders of its object and of its children as navigation surface of one
// area (0..15), or as blocking geometry that never carries the mesh ("walkable": false).
#pragma once
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

class NavArea : public Component {
 public:
  int area = 0;
  bool walkable = true;

  // The area the builder uses: -1 (blocking) when not walkable, "Not Walkable" or out of range.
  int EffectiveArea() const;
  static void Describe(TypeBuilder& t);
};

}  // namespace engine
