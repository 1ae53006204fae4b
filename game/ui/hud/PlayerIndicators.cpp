// The leader indicator's fades and its edge search.
#include "game/ui/hud/PlayerIndicators.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkView.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/util/Util.h"

namespace game {

using namespace engine;

MF_COMPONENT(PlayerIndicators);

void PlayerIndicators::Describe(TypeBuilder& t) {
  t.Field("fadeGroup", &PlayerIndicators::fadeGroup)
      .Field("indicator", &PlayerIndicators::indicator)
      .Field("crown", &PlayerIndicators::crown);
}

// The indicator begins fully transparent, and both sizes are kept at 1 or more because Update
// divides by them.
void PlayerIndicators::Start() {
  if (Camera* cam = Camera::main()) {
    pixelWidth = static_cast<float>(std::max(cam->pixelWidth(), 1));
    pixelHeight = static_cast<float>(std::max(cam->pixelHeight(), 1));
  }
  if (fadeGroup) fadeGroup->alpha = 0;
}

// Scales the direction from the centre until its first component reaches half the viewport. For
// farPt (1.5, 0.75) the offset is (1, 0.25), the x edge is met first, and edgePt becomes (1,
// 0.625).
bool PlayerIndicators::EdgePoint(const Vector3& farPt, Vector3& edgePt) {
  Vector3 d = farPt - Vector3(0.5f, 0.5f, 0);
  // Depth is dropped so that it neither counts in the length nor hides a zero direction on screen.
  d.z = 0;
  if (d.sqrMagnitude() == 0) return false;
  d = d.normalized();
  // The nearest edge the ray crosses; beyond a corner both agree on that corner.
  float t = 1e30f;
  if (d.x != 0) t = std::min(t, 0.5f / std::abs(d.x));
  if (d.y != 0) t = std::min(t, 0.5f / std::abs(d.y));
  edgePt = Vector3(Mathf::Clamp01(0.5f + d.x * t), Mathf::Clamp01(0.5f + d.y * t), 0);
  return true;
}

// Takes alpha down by fadeSpeed per second, so a full arrow needs about 0.1 s, and switches the
// object off only once alpha reaches 0. Without a fade group it goes off at once.
void PlayerIndicators::FadeOut() {
  if (!indicator) return;
  if (!indicator->gameObject().activeSelf()) {
    if (fadeGroup && fadeGroup->alpha != 0) fadeGroup->alpha = 0;
    return;
  }
  if (fadeGroup) fadeGroup->alpha = std::max(0.0f, fadeGroup->alpha - fadeSpeed * Time::deltaTime);
  if (!fadeGroup || fadeGroup->alpha <= 0) indicator->gameObject().SetActive(false);
}

void PlayerIndicators::Update() {
  NetworkedPlayer* me = myPlayer.get();
  NetworkedPlayer* leader = topDog.get();
  const NetworkView* v = leader ? leader->networkView() : nullptr;
  // True when this client owns the leader's view, the view is no room object and AiNetViewId is
  // negative: no arrow is shown for oneself.
  const bool ownHuman = leader && v && v->isMine() && !v->isRoomObject() && leader->AiNetViewId() < 0;
  Camera* cam = Camera::main();
  if (!me || !leader || ownHuman || !leader->IsAlive() || !cam || !indicator) {
    FadeOut();
    return;
  }
  if (indicator->gameObject().activeSelf()) {
    if (fadeGroup) fadeGroup->alpha = std::min(1.0f, fadeGroup->alpha + fadeSpeed * Time::deltaTime);
    newIndicator = false;
  } else {
    indicator->gameObject().SetActive(true);
    if (fadeGroup) fadeGroup->alpha = 0;
    // Remembered for the placement below, so an arrow that was hidden jumps to its spot instead of
    // gliding from its old one.
    newIndicator = true;
  }
  const Vector3 pixels = cam->WorldToScreenPoint(leader->transform().position() + Vector3::up);
  const Vector3 farPt(pixels.x / pixelWidth, pixels.y / pixelHeight, pixels.z);
  if (farPt.x > 0 && farPt.x < 1 && farPt.y > 0 && farPt.y < 1) {
    // A leader on screen hides the arrow at once, without a fade; the next activation starts again
    // from alpha 0.
    indicator->gameObject().SetActive(false);
    return;
  }
  Vector3 edgePt;
  invalid = !EdgePoint(farPt, edgePt);
  if (invalid) {
    FadeOut();
    lastTopDog.Reset();
    return;
  }
  targetAnchor = Vector3(edgePt.x, edgePt.y, 0);
  // The anchor is measured from the screen centre, but the rotation from the local player to the
  // leader. It uses pixels, since viewport fractions would skew the angle on a screen that is not
  // square.
  Vector3 d = pixels - cam->WorldToScreenPoint(me->transform().position() + Vector3::up);
  d.z = 0;
  targetRotation = Quaternion::AngleAxis(Util::AngleSigned(Vector3::right, d, Vector3::forward), Vector3::forward);
  const Vector2 anchor(targetAnchor.x, targetAnchor.y);
  if (newIndicator || leader != lastTopDog.get()) {
    indicator->SetAnchors(anchor, anchor);
    indicator->SetLocalRotation(targetRotation);
  } else {
    // Covers a share of the remaining way each frame: at 1/60 s, k is about 0.13.
    const float k = 8 * Time::deltaTime;
    const Vector2 a = Vector2::Lerp(indicator->anchorMax(), anchor, k);
    indicator->SetAnchors(a, a);
    indicator->SetLocalRotation(Quaternion::Slerp(indicator->localRotation(), targetRotation, k));
  }
  // Done after the arrow has turned, so that a crown parented under it stays upright.
  if (crown) crown->SetRotation(Quaternion::identity);
  lastTopDog = leader;
}

}  // namespace game
