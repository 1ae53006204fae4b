// OffMeshLink: a way between two points of the mesh that the mesh itself does not connect (a
// jump over a gap, a drop from a ledge). Its ends are baked into the mesh when the scene's mesh
// is built (moving them later takes effect at the next build); `activated` and the component's
// enabled state switch it on and off at run time. The ends must lie on a floor, within half a
// step (agentClimb / 2) of it.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Transform;
class TypeBuilder;

class OffMeshLink : public Behaviour {
 public:
  Ref<Transform> startTransform;
  Ref<Transform> endTransform;
  bool biDirectional = true;
  int area = 2;             // "Jump"
  float costOverride = -1;  // kept for data: a link costs what its area costs, per unit length

  bool activated() const { return activated_; }
  void SetActivated(bool value);
  // Active, enabled and activated: agents may plan across it.
  bool IsUsable() const { return activated_ && live_; }

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder& t);

 private:
  bool activated_ = true;
  bool live_ = false;  // between OnEnable and OnDisable
};

}  // namespace engine
