// RagdollSplash and RagdollSplashTrigger: a dead body falling into water splashes once; the
// ragdoll's parts forward their trigger contacts to the ragdoll's splash.
#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

namespace engine {
class Collider;
class TypeBuilder;
}  // namespace engine

namespace game {

class RagdollSplash : public engine::Behaviour {
 public:
  engine::TemplateRef splashEffect;
  bool splashed = false;

  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder& t);
};

class RagdollSplashTrigger : public engine::Behaviour {
 public:
  engine::Ref<RagdollSplash> ragdollSplash;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  static void Describe(engine::TypeBuilder&) {}
};

}  // namespace game
