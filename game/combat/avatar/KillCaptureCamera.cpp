// The kill-capture camera's framing and its hand-over to the capture store.
#include "game/combat/avatar/KillCaptureCamera.h"

#include <cmath>

#include "engine/hooks/FrameHooks.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/ui/portraits/CaptureManager.h"

namespace game {

using namespace engine;

// Frames a kill with a secondary camera and renders it once, on request, into the capture store.
// Capture aims the parent pivot, turns it until the view is clear, renders and reports the
// quality; SaveCapture later passes on the target texture. Both do nothing without a registered
// camera.
MF_COMPONENT(KillCaptureCamera);

namespace {

[[maybe_unused]] const bool kReset = FrameHooks::OnReset("kill capture camera", [] { KillCaptureCamera::kcc.Reset(); });

constexpr int kBlockingMask = 1 << 10;
constexpr int kTurns = 12;
constexpr float kTurnDegrees = 30;
constexpr float kBackOff = 5;

}  // namespace

void KillCaptureCamera::Awake() {
  kcc = this;
  camera = GetComponent<Camera>();
}

void KillCaptureCamera::OnDestroy() {
  if (kcc.get() == this) kcc.Reset();
}

void KillCaptureCamera::Capture(const Vector3& position, const Vector3& target, bool good) {
  KillCaptureCamera* self = kcc.get();
  if (!self || !self->camera) return;
  if (!good && CaptureManager::HasGoodCapture()) return;
  Transform& view = self->camera->transform();
  Transform* pivot = view.parent();
  const Vector3 along = target - position;
  if (pivot) {
    pivot->SetPosition(target);
    // When both points coincide there is no direction to face, so the pivot keeps its old one.
    if (along.sqrMagnitude() > 0) pivot->SetForward(along.normalized());
  }
  view.SetLocalPosition(Vector3(0, 0, -along.magnitude()));
  for (int turn = 0;; ++turn) {
    const Vector3 forward = view.forward();
    // The ray starts 5 units behind the camera and ends at the target: with the camera 8 away it
    // runs 13, so a blocker just behind the camera counts too.
    const float length = std::abs(view.localPosition().z) + kBackOff;
    if (!Physics::Raycast(view.position() - forward * kBackOff, forward, length, kBlockingMask)) break;
    // Twelve turns of 30 degrees make a full circle, so a view blocked all round is rendered from
    // the starting angle instead of looping forever.
    if (turn == kTurns) break;
    if (pivot) pivot->Rotate(Vector3::up, kTurnDegrees, Space::World);
  }
  self->camera->Render();
  if (good)
    CaptureManager::CapturedGood();
  else
    CaptureManager::Captured();
}

void KillCaptureCamera::SaveCapture() {
  if (KillCaptureCamera* self = kcc.get())
    if (self->camera) CaptureManager::SaveCapture(self->camera->targetTexture);
}

}  // namespace game
