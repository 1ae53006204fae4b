// The name tag's billboard, fills, blink and fades, and its set-up for a bot, the local human
// and another human.
#include "game/ui/hud/HealthBar.h"

#include <cstring>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/net/NetworkView.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/match/world/PlayAreaWall.h"

namespace game {

using namespace engine;

MF_COMPONENT(HealthBar);

namespace {
// Every tag faces one camera: its turn is worked out once while the camera has not moved.
struct Facing {
  const Transform* camera = nullptr;
  std::uint64_t at = 0;  // Transform::changeStamp() when worked out
  Quaternion turn;
};

Facing& LastFacing() {
  static Facing f;
  return f;
}

// The cached camera pointer and stamp outlive a scene, so a reset empties them before a new camera
// could be mistaken for the old one.
[[maybe_unused]] const bool kRegistered = FrameHooks::OnReset("name tag facing", [] { LastFacing() = {}; });

// Compares exactly, with no tolerance. Equal turns with different bits, such as 0 and -0, merely
// cost one more write.
bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

Quaternion FacingOf(const Transform& camera) {
  Facing& f = LastFacing();
  // With 20 tags and a still camera, the first tag works the turn out and the other 19 reuse it.
  // Another camera or a change since the stamp forces a new one.
  if (f.camera != &camera || camera.ChangedSince(f.at)) {
    f.camera = &camera;
    f.at = Transform::changeStamp();
    f.turn = Quaternion::LookRotation(camera.forward(), Vector3::up);
  }
  return f.turn;
}
}  // namespace

void HealthBar::Describe(TypeBuilder& t) {
  t.Field("canvasGroup", &HealthBar::canvasGroup)
      .Field("healthCanvasGroup", &HealthBar::healthCanvasGroup)
      .Field("healthBar", &HealthBar::healthBar)
      .Field("healthBarTarget", &HealthBar::healthBarTarget)
      .Field("healthBarBackground", &HealthBar::healthBarBackground)
      .Field("networkedPlayer", &HealthBar::networkedPlayer)
      .Field("animator", &HealthBar::animator)
      .Field("proximityCurve", &HealthBar::proximityCurve)
      .Field("playerName", &HealthBar::playerName)
      .Field("camera", &HealthBar::camera);
}

void HealthBar::Show() {
  if (canvasGroup) canvasGroup->alpha = 1;
}

void HealthBar::Hide() {
  if (canvasGroup) canvasGroup->alpha = 0;
}

// The name stays empty until SetUp has found its avatar, so this also tells whether that has
// happened.
bool HealthBar::IsReady() const { return playerName && !playerName->text.empty(); }

// With minProximity 5 and maxProximity 15, a distance of 10 reads the curve at 0.5. Equal limits
// never reach the division in InverseLerp, since one of the two tests above it catches every
// distance.
float HealthBar::ProximityTarget(float distance) const {
  if (distance <= minProximity) return 1;
  if (distance >= maxProximity) return 0;
  return proximityCurve.Evaluate(Mathf::InverseLerp(minProximity, maxProximity, distance));
}

void HealthBar::Start() {
  // A template cannot name the scene's camera: the main one stands in.
  if (!camera)
    if (Camera* cam = Camera::main()) camera = &cam->transform();
  if (healthCanvasGroup) defaultWidth = healthCanvasGroup->transform().localScale().x;
  StartCoroutine(SetUp());
}

void HealthBar::OnMasterClientSwitched(const NetPlayer&) {
  // An earlier SetUp may still be waiting for its avatar or name; it is stopped so that two do not
  // write to the same tag.
  StopAllCoroutines();
  StartCoroutine(SetUp());
}

void HealthBar::SetHeight() {
  Vector3 p = transform().localPosition();
  p.y = 3.55f;
  transform().SetLocalPosition(p);
}

void HealthBar::RemoteSetUp() {
  // Other avatars show no bars while the local one lives. Update switches the bar and its
  // background back on once the local avatar is dead.
  proximityFade = true;
  if (healthBar) healthBar->SetEnabled(false);
  if (healthBarTarget) healthBarTarget->SetEnabled(false);
  if (healthBarBackground) healthBarBackground->SetEnabled(false);
}

Routine HealthBar::SetUp() {
  NetworkedPlayer* avatar = nullptr;
  while (!(avatar = GetComponentInParent<NetworkedPlayer>(true))) co_await Seconds{3};
  if (dynamic_cast<AIPlayer*>(avatar)) {
    // The bot can be destroyed during the three-second waits, so it is held by a Ref and tested
    // again before its name is read.
    const Ref<AIPlayer> bot = static_cast<AIPlayer*>(avatar);
    while (bot && bot->fakeName.empty()) co_await Seconds{3};
    if (!bot) co_return;
    if (playerName) playerName->text = bot->fakeName;
    if (healthBarTarget) healthBarTarget->gameObject().SetActive(false);
    SetHeight();
    RemoteSetUp();
    co_return;
  }
  const NetworkView* view = avatar->networkView();
  if (playerName) playerName->text = view ? view->owner().name() : std::string();
  SetHeight();
  // Being mine is not enough: a room object takes the path for other avatars, with hidden bars and
  // the proximity fade.
  if (view && view->isMine() && !view->isRoomObject()) {
    if (playerName) playerName->color = Color(Color32(204, 255, 255, 255));
    proximityFade = false;
    co_return;
  }
  if (healthBarTarget) healthBarTarget->gameObject().SetActive(false);
  if (playerName) playerName->color = Color::white;
  RemoteSetUp();
}

void HealthBar::Face(const Quaternion& facing) {
  Transform& t = transform();
  const Transform* parent = t.parent();
  const Quaternion parentTurn = parent ? parent->rotation() : Quaternion::identity;
  // The same turns, bit for bit, would write the same local turn again: an avatar's root
  // seldom turns (its pivots do), so most frames leave the tag as it is.
  if (faced_ && SameBits(parentTurn, facedParent_) && SameBits(facing, facing_) &&
      SameBits(t.localRotation(), facedLocal_))
    return;
  t.SetRotation(facing);
  faced_ = true;
  facedParent_ = parentTurn;
  facing_ = facing;
  // Read back after the world turn is set, so that a later change of the local turn by other code
  // is noticed and the tag is turned again.
  facedLocal_ = t.localRotation();
}

void HealthBar::Update() {
  if (!camera) return;
  NetworkedPlayer* p = networkedPlayer.get();
  if (!p || !p->IsAlive()) {
    // The alpha is written only when it differs, not on each frame an avatar stays dead.
    if (canvasGroup && canvasGroup->alpha != 0) Hide();
    return;
  }
  Face(FacingOf(*camera));
  // A maximum of zero or less counts as 1, which keeps the divisions below defined.
  const float maxHealth = p->maxHealth > 0 ? p->maxHealth : 1;
  if (healthBar) healthBar->SetFillAmount(p->health / maxHealth);
  NetworkedPlayer* mine = NetworkedPlayer::myPlayer.get();
  // The target bar belongs to the local avatar's tag; SetUp switches it off for the others.
  if (p == mine && healthBarTarget) healthBarTarget->SetFillAmount(p->healthTarget / maxHealth);
  const bool low = p->health <= 0.25f;
  // The animator hears about a change only, not about the same state in each frame.
  if (low != blinking) {
    blinking = low;
    if (animator) animator->SetBool("blink", low);
  }
  if (showAll) return;
  if (!mine || mine->IsAlive()) {
    if (Time::time >= nextArCullCheck) {
      // The random gap keeps many tags from running their cull test in the same frame. The outer
      // group's alpha carries this result, while the proximity fade works on the health group.
      nextArCullCheck = Time::time + Random::Range(0.1f, 0.4f);
      if (canvasGroup) canvasGroup->alpha = PlayAreaWall::ArCullTest(transform().position()) ? 1.0f : 0.0f;
    }
    if (proximityFade) {
      if (Time::time >= nextProximityCheck) {
        nextProximityCheck = Time::time + Random::Range(0.05f, 0.06f);
        if (mine) {
          proximity = Vector3::Distance(transform().position(), mine->transform().position());
          proximityAlphaTarget = ProximityTarget(proximity);
        } else {
          // With no local avatar there is no distance to measure, so the tag fades out.
          proximityAlphaTarget = 0;
        }
      }
      // Closes part of the gap each frame: at 0.02 seconds per frame the factor is 0.1, so a fade
      // from 0 toward 1 goes 0.1, then 0.19. It runs between distance checks too, which keeps the
      // fade smooth.
      proximityAlpha = Mathf::Lerp(proximityAlpha, proximityAlphaTarget, 5 * Time::deltaTime);
      if (healthCanvasGroup) healthCanvasGroup->alpha = proximityAlpha;
    }
    return;
  }
  // Reached when the local avatar exists and is dead. The tag becomes fully visible, and showAll
  // then ends later updates before the cull test and fade, so neither can hide it again.
  if (healthCanvasGroup) healthCanvasGroup->alpha = 1;
  if (healthBar) healthBar->SetEnabled(true);
  if (healthBarBackground) healthBarBackground->SetEnabled(true);
  showAll = true;
}

}  // namespace game
