// CanvasGroup: fades (alpha) and switches off input (interactable, blocksRaycasts) for a whole
// subtree; nested groups multiply unless a group ignores its parents.
#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/detail/RoleMark.h"

namespace engine {

class TypeBuilder;

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // The product of the enabled groups from `object` up to the first that ignores its parents.
  static float GroupAlpha(const GameObject& object);
  static bool GroupInteractable(const GameObject& object);
  static bool GroupBlocksRaycasts(const GameObject& object);
  static void Describe(TypeBuilder& t);

 private:
  ui_detail::RoleMark roleMark_;
};

}  // namespace engine
