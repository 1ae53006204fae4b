// Masks clip their children (drawing and pointer hits) to their rectangle's screen box: Mask
// (shows its own graphic unless showMaskGraphic is off) and RectMask2D. GraphicRaycaster:
// every root canvas takes pointer hits; a disabled GraphicRaycaster on it switches them off.
#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/detail/RoleMark.h"

namespace engine {

class TypeBuilder;

class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;
  static void Describe(TypeBuilder& t);

 private:
  ui_detail::RoleMark roleMark_;
};

class RectMask2D : public Behaviour {
  ui_detail::RoleMark roleMark_;
};

class GraphicRaycaster : public Behaviour {
 public:
  bool ignoreReversedGraphics = true;
  static void Describe(TypeBuilder& t);
};

}  // namespace engine
