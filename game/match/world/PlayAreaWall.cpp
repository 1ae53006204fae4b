// The play zone's stage machine, its static queries and its shader values.
#include "game/match/world/PlayAreaWall.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/render/RenderCodecs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/MatchManager.h"
#include "game/match/world/SafeAreaLine.h"
#include "game/progression/tutorial/TutorialManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/hud/MiniMap.h"

namespace game {

using namespace engine;

MF_COMPONENT(PlayAreaWall);

namespace {

// The built-in tables are indexed by stage and differ in length; Entry repeats the last value
// beyond the end. Stage 6, for instance, waits 10 seconds, shrinks for 10 seconds from radius 6 to
// 3, and does 0.2 damage.
constexpr std::array<float, 6> kStartTimes{90, 60, 45, 30, 25, 10};
constexpr std::array<float, 5> kShrinkTimes{30, 25, 20, 15, 10};
// The closing 0 makes the last circle vanish. Once lastRadius is 0 too, Update posts no more
// messages and sounds no alarm.
constexpr std::array<float, 8> kRadii{120, 80, 60, 32, 12, 6, 3, 0};
constexpr std::array<float, 7> kDamages{0.01f, 0.018f, 0.025f, 0.04f, 0.08f, 0.12f, 0.2f};
constexpr std::array<float, 3> kTutorialStartTimes{1, 20, 10};
constexpr std::array<float, 3> kTutorialShrinkTimes{22, 18, 12};
constexpr std::array<float, 6> kTutorialRadii{50, 32, 12, 6, 3, 0};

// A stage's entry: below 0 or past the end gives the last one.
template <std::size_t N>
float Entry(const std::vector<float>* settings, const std::array<float, N>& builtIn, int i) {
  const float* table = builtIn.data();
  int n = static_cast<int>(N);
  // A settings table replaces the built-in one as a whole, its length included; entries are not
  // mixed. With the built-in shrink times, stage 7 is past the end of five entries and reads index
  // 4, which is 10.
  if (settings && !settings->empty()) {
    table = settings->data();
    n = static_cast<int>(settings->size());
  }
  return table[i < 0 || i >= n ? n - 1 : i];
}

// Height is left out, so both zones act as upright cylinders without top or bottom.
float Horizontal(const Vector3& a, const Vector3& b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// `time` is the value of remainingTimeToStart, in seconds, whose crossing posts the message;
// `duration` is passed on to the HUD.
struct Announcement {
  float time;
  const char* messageId;
  const char* replacementText;
  float duration;
};
// Kept from the longest time to the shortest, because Update posts the first crossed entry and
// stops. A long frame from 31 to 9 seconds crosses both 30 and 10 but announces only 30.
constexpr std::array<Announcement, 6> kAnnouncements{{{120, "mf_186", "2", 5},
                                                      {90, "mf_74", "90", 5},
                                                      {60, "mf_186", "1", 5},
                                                      {30, "mf_74", "30", 5},
                                                      {10, "mf_74", "10", 3},
                                                      {5, "mf_74", "5", 3}}};

}  // namespace

void PlayAreaWall::Describe(TypeBuilder& t) {
  t.Field("stages", &PlayAreaWall::stages)
      .Field("safeLines", &PlayAreaWall::safeLines)
      .Field("safeZoneTransform", &PlayAreaWall::safeZoneTransform)
      .Field("wallMaterial", &PlayAreaWall::wallMaterial)
      .Field("lastPosition", &PlayAreaWall::lastPosition)
      .Field("nextPosition", &PlayAreaWall::nextPosition)
      .Field("lastRadius", &PlayAreaWall::lastRadius)
      .Field("nextRadius", &PlayAreaWall::nextRadius)
      .Field("interpolationParam", &PlayAreaWall::interpolationParam)
      .Field("stage", &PlayAreaWall::stage)
      .Field("remainingTimeToStart", &PlayAreaWall::remainingTimeToStart)
      .Field("timeToShrink", &PlayAreaWall::timeToShrink)
      .Field("remainingTimeToShrink", &PlayAreaWall::remainingTimeToShrink)
      .Field("radiusMultiplier", &PlayAreaWall::radiusMultiplier)
      .Field("arFrameTransform", &PlayAreaWall::arFrameTransform)
      .Field("arPhysicalTransform", &PlayAreaWall::arPhysicalTransform);
  // These names are the strings given to NetworkView::Rpc below; a change to one needs the same
  // change to the other.
  net::Rpc(t, "SyncValues", &PlayAreaWall::SyncValues);
  net::Rpc(t, "PlayShrinkSound", &PlayAreaWall::PlayShrinkSound);
}

// The zone state is static and outlives the wall object. _instance is left alone here, since Awake
// and OnDestroy look after it.
void PlayAreaWall::ResetStatics() {
  safeZoneActive = playZoneActive = false;
  safeZoneCenter = playZoneCenter = Vector3();
  safeZoneRadius = playZoneRadius = 0;
  stage_static = 0;
}

// A query for the safe zone falls back to the play zone while no safe zone is shown, and with no
// play zone every point is inside. The comparison is strict: a point exactly on the circle is
// outside, and a circle of radius 0 holds nothing.
bool PlayAreaWall::IsInArea(const Vector3& position, bool safeZoneOnly) {
  if (safeZoneOnly && safeZoneActive) return Horizontal(position, safeZoneCenter) < safeZoneRadius;
  if (!playZoneActive) return true;
  return Horizontal(position, playZoneCenter) < playZoneRadius;
}

// Pulls an outside point along the line to the centre until it is 1 unit within the circle, and
// keeps its height. With radius 10 and a point 25 units out, r is 9, so the result lies 9 units
// from the centre.
Vector3 PlayAreaWall::ClosestInside(const Vector3& position, bool safeZoneOnly) {
  Vector3 center;
  float radius;
  if (safeZoneOnly && safeZoneActive) {
    center = safeZoneCenter;
    radius = safeZoneRadius;
  } else {
    if (!playZoneActive) return position;
    center = playZoneCenter;
    radius = playZoneRadius;
  }
  float d = Horizontal(position, center);
  // Past this line d is greater than a positive radius, so the division by d below is sound. A
  // circle of radius 0 leaves the point where it is.
  if (radius <= 0 || d <= radius) return position;
  // Never past the centre: a circle under 1 unit pulls to its centre.
  float r = std::max(radius - 1, 0.0f);
  Vector3 p = center + Vector3(position.x - center.x, 0, position.z - center.z) * (r / d);
  return Vector3(p.x, position.y, p.z);
}

float PlayAreaWall::ZoneDamage(int forStage) {
  auto s = ServerSideSettings::CurrentSettings();
  return Entry(s ? &s->zoneDamages : nullptr, kDamages, forStage);
}

void PlayAreaWall::DamageAndVolume(const Vector3& position, float& damage, float& volume) {
  damage = 0;
  volume = 0;
  if (!playZoneActive) return;
  float d = Horizontal(position, playZoneCenter);
  if (d > playZoneRadius) {
    // stage_static moves on only when a shrink begins, so during a countdown the damage is still
    // that of the previous shrink.
    damage = ZoneDamage(stage_static);
    volume = 1;
    return;
  }
  float t = Mathf::InverseLerp(playZoneRadius - 15, playZoneRadius, d);
  volume = t * t;
}

// The tutorial reads its own built-in tables here and in the two methods below, whatever the
// server settings say.
float PlayAreaWall::TimeToStart(int forStage) const {
  if (MatchManager::isInTutorial) return Entry(nullptr, kTutorialStartTimes, forStage);
  auto s = ServerSideSettings::CurrentSettings();
  return Entry(s ? &s->zoneStartTimes : nullptr, kStartTimes, forStage);
}

float PlayAreaWall::TimeToShrink(int forStage) const {
  if (MatchManager::isInTutorial) return Entry(nullptr, kTutorialShrinkTimes, forStage);
  auto s = ServerSideSettings::CurrentSettings();
  return Entry(s ? &s->zoneShrinkTimes : nullptr, kShrinkTimes, forStage);
}

float PlayAreaWall::Radius(int forStage) const {
  if (MatchManager::isInTutorial) return Entry(nullptr, kTutorialRadii, forStage) * radiusMultiplier;
  auto s = ServerSideSettings::CurrentSettings();
  return Entry(s ? &s->zoneRadii : nullptr, kRadii, forStage) * radiusMultiplier;
}

float PlayAreaWall::SafeZoneTextureScale(int forStage) const {
  static constexpr std::array<float, 7> scales{12, 8, 6, 3, 1, 0.5f, 0.25f};
  // The shift lines the tutorial's shorter run up with the normal stages of like size: tutorial
  // stage 1 and normal stage 3 both have radius 32, and both read index 3.
  int i = forStage + (MatchManager::isInTutorial ? visualTutorialCorrection : 0);
  return i >= 0 && i < static_cast<int>(scales.size()) ? scales[static_cast<std::size_t>(i)] : 0.25f;
}

// Without a network view the local wall counts as owner, so the stages still advance.
bool PlayAreaWall::IsOwner() const {
  NetworkView* v = networkView();
  return !v || v->isMine();
}

// The mode is read once and then kept, so a later change of GameController::arMode does not affect
// this wall.
bool PlayAreaWall::ArMode() {
  if (!arModeResolved_) {
    arMode_ = GameController::arMode;
    arModeResolved_ = true;
  }
  return arMode_;
}

void PlayAreaWall::Awake() {
  _instance = this;
  // The wall's own renderer carries the wall material unless the scene names another.
  if (Renderer* r = GetComponent<Renderer>()) {
    if (!wallMaterial) wallMaterial = r->sharedMaterial();
    else r->SetSharedMaterial(wallMaterial);
  }
  // This call also settles arMode_, which the static ArCullTest reads directly without resolving
  // it.
  if (!ArMode()) {
    if (arFrameTransform) Object::DestroyImmediate(&arFrameTransform->gameObject());
    if (arPhysicalTransform) Object::DestroyImmediate(&arPhysicalTransform->gameObject());
  }
}

void PlayAreaWall::Start() {
  const bool tutorial = MatchManager::isInTutorial;
  playZoneActive = false;
  safeZoneActive = false;
  stage = 0;
  interpolationParam = 0;
  // Outside the tutorial the match's start timer is added, so the first countdown covers both.
  remainingTimeToStart = TimeToStart(0) + (tutorial ? 0 : MatchManager::StartTimerLength());
  lastRadius = tutorial ? firstRadiusTutorial : firstRadius;
  nextRadius = Radius(0);
  if (TutorialManager* t = tutorial ? TutorialManager::Current() : nullptr; t && t->zoneStartPosition)
    nextPosition = t->zoneStartPosition->position();
  lastPosition = nextPosition;
  // The tutorial's first shrink keeps its centre. Otherwise the next one is moved by a quarter to
  // the whole of the difference in radius, which keeps the new circle within the old: from 175 to
  // 120 the shift is 13.75 to 55. A peer that is not the owner holds its own draw only until
  // SyncValues arrives.
  if (!tutorial) {
    float L = lastRadius - nextRadius;
    Vector3 h = Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up) * Vector3::forward;
    nextPosition = lastPosition + h * Random::Range(0.25f * L, L);
  }
  timeToShrink = remainingTimeToShrink = TimeToShrink(0);
  xzScale_ = lastRadius;
  // The wall stands on the first circle until the first shrink moves it.
  transform().SetPosition(lastPosition);
  Vector3 s = transform().localScale();
  // The x and z scale carry the diameter; the height stays as the scene set it.
  transform().SetLocalScale(Vector3(2 * xzScale_, s.y, 2 * xzScale_));
  SetMaterialProperties(Vector4(lastPosition.x, 0, lastPosition.z, 1), radiusMultiplier * firstRadius);
  SetMaterialArProperties(ArMode(), Vector4(), 1, true);
  HideTime();
}

// The shader values are global and would outlast the wall, so they are cleared here. _instance is
// reset only if it still names this wall, as the Awake of another may already have replaced it.
void PlayAreaWall::OnDestroy() {
  SetMaterialProperties(Vector4(), 0);
  SetMaterialArProperties(false, Vector4(), 1, true);
  if (_instance.get() == this) _instance.Reset();
}

// Every peer runs the countdown and the shrink on its own clock, but only the owner moves to the
// next stage and sends the values. A cycle is a countdown with interpolationParam at 0, then a
// shrink that takes it to 1, then the owner's step back to 0 with new circles.
void PlayAreaWall::Update() {
  const float dt = Time::deltaTime;
  // Two equal circles leave nothing to shrink, so Update then stays in the countdown branch with
  // the time held at 0.
  const bool changes = nextPosition != lastPosition || nextRadius != lastRadius;
  bool toStep4 = false;
  if (remainingTimeToStart <= 0 && changes) {
    // A shrink time of 0 or less would never finish; it shrinks at once instead.
    interpolationParam = timeToShrink > 0 ? Mathf::InverseLerp(timeToShrink, 0, remainingTimeToShrink) : 1;
    prevTime_ = remainingTimeToShrink;
    remainingTimeToShrink = std::max(remainingTimeToShrink - dt, 0.0f);
    // The spin slows as the circle grows, 3.5 degrees a second at radius 50, which keeps the speed
    // at the rim even. The test also prevents a division by 0 for the last circle.
    if (nextRadius > 0 && safeZoneTransform)
      safeZoneTransform->Rotate(Vector3::up, dt * 175 / nextRadius, Space::World);
  } else {
    prevTime_ = remainingTimeToStart;
    // The tutorial holds its first countdown until the fight begins.
    const TutorialManager* t = MatchManager::isInTutorial ? TutorialManager::Current() : nullptr;
    // Without a tutorial manager the countdown simply runs.
    if (!t || t->ShouldDoPlayZone()) remainingTimeToStart -= dt;
    if (remainingTimeToStart < 0) {
      remainingTimeToStart = 0;
      HideTime();
      toStep4 = true;
    } else if (IsOwner() && lastRadius > 0) {
      for (const Announcement& a : kAnnouncements) {
        // A time counts as crossed in the frame that leaves it, so each is met once. A countdown
        // that starts at exactly 60 announces that entry in its first frame.
        if (!DidCrossTime(prevTime_, remainingTimeToStart, a.time)) continue;
        PostMessage(a.messageId, a.replacementText, a.duration);
        // Each announcement also brings the other peers' clocks back in line with the owner's.
        SendSyncValues();
        break;
      }
    }
  }
  if (!toStep4) UpdateTimer();

  // The wall, the zone values and the shader are touched only when the parameter moves, so a
  // countdown leaves them as they are.
  if (interpolationParam != lastInterpolationParam_) {
    // Leaving 0 marks the start of a shrink. This block runs on every peer; the messages, the
    // alarm and the sync come from the owner alone.
    if (lastInterpolationParam_ == 0) {
      if (IsOwner() && lastRadius > 0) {
        PostMessage(nextRadius <= 0 ? "mf_187" : "mf_75", "", std::min(timeToShrink - 2, 5.0f));
        if (NetworkView* v = networkView()) v->Rpc("PlayShrinkSound", RpcTarget::All);
        SendSyncValues();
      }
      if (stage != lastStage_ || (stage == 0 && MatchManager::isInTutorial)) {
        stage_static = stage;
        int i = stage + (MatchManager::isInTutorial ? visualTutorialCorrection : 0);
        ShowStage(i);
        // Until the first shrink no point is outside. The flag then stays set through the later
        // countdowns.
        playZoneActive = true;
        ShowSafeLine(i);
        Vector3 c(nextPosition.x, 0, nextPosition.z);
        // The marker keeps its own height and takes only x and z from the target.
        if (safeZoneTransform) {
          safeZoneTransform->SetPosition(Vector3(nextPosition.x, safeZoneTransform->position().y, nextPosition.z));
          c = safeZoneTransform->position();
        }
        // The safe zone is the circle the wall is heading for, so it is fixed for the whole shrink
        // while the play zone closes in on it.
        safeZoneCenter = c;
        safeZoneRadius = nextRadius;
        if (MiniMap* m = MiniMap::Instance()) m->UpdateSafeZone(safeZoneCenter, safeZoneRadius);
      }
    }
    // The exact comparison works because remainingTimeToShrink is held at 0, where the parameter
    // comes out as exactly 1.
    if (interpolationParam == 1) {
      HideSafeLines();
      // The other peers stay at 1, with the wall on its target, until the owner's SyncValues
      // brings the next stage.
      if (IsOwner()) {
        lastStage_ = stage;
        stage += 1;
        // The order matters: the reached circle becomes the last one before the new radius and
        // centre are set, because DrawNextCenter reads all three. After stage 0 the built-in
        // values give 120 to 80, a wait of 60 and a shrink of 25.
        lastRadius = nextRadius;
        nextRadius = Radius(stage);
        lastPosition = nextPosition;
        DrawNextCenter();
        // Back at 0 the lerps below give the new last circle, which is the one just reached, so
        // the wall does not jump.
        interpolationParam = 0;
        remainingTimeToStart = TimeToStart(stage);
        timeToShrink = remainingTimeToShrink = TimeToShrink(stage);
        SendSyncValues();
      }
    }
    Transform& w = transform();
    w.SetPosition(Vector3::Lerp(lastPosition, nextPosition, interpolationParam));
    xzScale_ = Mathf::Lerp(lastRadius, nextRadius, interpolationParam);
    Vector3 s = w.localScale();
    w.SetLocalScale(Vector3(2 * xzScale_, s.y, 2 * xzScale_));
    // The statics follow the wall itself, so the queries agree with what is drawn.
    playZoneCenter = w.position();
    playZoneRadius = xzScale_;
    if (MiniMap* m = MiniMap::Instance()) m->UpdatePlayWall(playZoneCenter, playZoneRadius);
    SetMaterialProperties(Vector4(playZoneCenter.x, 0, playZoneCenter.z, 1), xzScale_);
    // The repeats grow with the radius, 5 at 44 and 10 at 88, so the pattern is not stretched as
    // the wall changes size.
    if (xzScale_ > 0 && wallMaterial) wallMaterial->SetTextureScale("_MainTex", Vector2(xzScale_ * 5 / 44, 0.9f));
  }
  // Stored after the owner's reset to 0, so that the next shrink is again seen as leaving 0.
  lastInterpolationParam_ = interpolationParam;

  if (ArMode()) {
    // Each frame closes a share dt * 5 of the gap to the target: at 0.02 seconds a size of 1
    // heading for 2 becomes 1.1.
    arViewSize_ = Mathf::Lerp(arViewSize_, arViewSizeTarget_, dt * 5);
    SetMaterialArProperties(true, arViewCenter_, arViewSize_, false);
    UpdateArFrame(arViewCenter_, arViewSize_);
  }
}

void PlayAreaWall::UpdateTimer() {
  if (remainingTimeToStart > 0) {
    ShowTime();
    // Fractions are cut off, so 75.9 seconds shows as 1:15, and the map is told only when a shown
    // digit changes.
    int whole = static_cast<int>(remainingTimeToStart);
    int minutes = whole / 60, seconds = whole % 60;
    if (minutes != lastMinutes_ || seconds != lastSeconds_) {
      lastMinutes_ = minutes;
      lastSeconds_ = seconds;
      if (MiniMap* m = MiniMap::Instance()) m->UpdateTime(minutes, seconds);
    }
  } else {
    HideTime();
  }
}

// Tries up to six random centres, a quarter to the whole of the radius difference away (10 to 40
// units from 120 to 80), and takes the first with walkable ground within 5 units. Needs
// lastPosition and both radii already set for the new stage.
void PlayAreaWall::DrawNextCenter() {
  const float L = lastRadius - nextRadius;
  for (int attempt = 0; attempt < 6; ++attempt) {
    Vector3 h = Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up) * Vector3::forward;
    Vector3 candidate = lastPosition + h * Random::Range(0.25f * L, L);
    NavMeshHit hit;
    if (NavMesh::SamplePosition(candidate, hit, 5, NavMesh::AllAreas)) {
      // Only x and z come from the ground point; the height stays, so the wall does not climb or
      // sink between stages.
      nextPosition = Vector3(hit.position.x, lastPosition.y, hit.position.z);
      return;
    }
  }
  // With no walkable centre found, the circle shrinks in place.
  nextPosition = lastPosition;
}

// The arguments must keep the order of SyncValues' parameters. The call is buffered, so a peer
// that joins later receives it too; the callers in Update check IsOwner first.
void PlayAreaWall::SendSyncValues() {
  if (NetworkView* v = networkView())
    v->Rpc("SyncValues", RpcTarget::OthersBuffered, interpolationParam, lastPosition, nextPosition, lastRadius,
           nextRadius, stage, remainingTimeToStart, timeToShrink, remainingTimeToShrink);
}

// The message travels over the HUD's own network view, not the wall's; without either nothing is
// posted.
void PlayAreaWall::PostMessage(const char* messageId, const char* replacementText, float messageDuration) {
  UIManager* hud = UIManager::Instance();
  if (NetworkView* v = hud ? hud->networkView() : nullptr)
    v->Rpc("PostMessage", RpcTarget::All, std::string(messageId), std::string(replacementText), messageDuration);
}

// Replaces the whole stage state at once. lastInterpolationParam_ is left alone, so the next
// Update still notices the change and moves the wall or starts the shrink display.
void PlayAreaWall::SyncValues(float interpolationParam_, Vector3 lastPosition_, Vector3 nextPosition_,
                              float lastRadius_, float nextRadius_, std::int32_t stage_, float remainingTimeToStart_,
                              float timeToShrink_, float remainingTimeToShrink_) {
  interpolationParam = interpolationParam_;
  lastPosition = lastPosition_;
  nextPosition = nextPosition_;
  lastRadius = lastRadius_;
  nextRadius = nextRadius_;
  stage = stage_;
  remainingTimeToStart = remainingTimeToStart_;
  timeToShrink = timeToShrink_;
  remainingTimeToShrink = remainingTimeToShrink_;
  // A running countdown means the previous shrink is over, even if this peer had not finished it.
  if (remainingTimeToStart > 0 || timeToShrink == 0) HideSafeLines();
}

void PlayAreaWall::PlayShrinkSound() { SoundManager::PlaySound2D(GameSound::Gameplay_Gas_Alarm, 0.5f); }

void PlayAreaWall::HideSafeLines() {
  for (auto& l : safeLines)
    if (l) l->gameObject().SetActive(false);
  if (MiniMap* m = MiniMap::Instance()) m->HideSafeZone();
  // From here the safe-zone queries fall back to the play zone.
  safeZoneActive = false;
}

void PlayAreaWall::ShowStage(int i) {
  if (stages.empty()) return;
  // Stages beyond the list keep its last object shown; empty entries are skipped.
  i = std::clamp(i, 0, static_cast<int>(stages.size()) - 1);
  for (int k = 0; k < static_cast<int>(stages.size()); ++k)
    if (auto& s = stages[static_cast<std::size_t>(k)]) s->SetActive(k == i);
}

void PlayAreaWall::ShowSafeLine(int i) {
  if (!safeLines.empty()) {
    i = std::clamp(i, 0, static_cast<int>(safeLines.size()) - 1);
    for (int k = 0; k < static_cast<int>(safeLines.size()); ++k)
      if (auto& l = safeLines[static_cast<std::size_t>(k)]) l->gameObject().SetActive(k == i);
  }
  // Set even when the scene has no line objects, because the queries and the map depend on it.
  safeZoneActive = true;
  if (MiniMap* m = MiniMap::Instance()) m->ShowSafeZone();
}

void PlayAreaWall::ShowTime() {
  // Update gets here every frame of a countdown; the flag limits the map calls to real changes.
  if (timeShowing_) return;
  timeShowing_ = true;
  if (MiniMap* m = MiniMap::Instance()) m->ShowTime();
}

void PlayAreaWall::HideTime() {
  if (!timeShowing_) return;
  timeShowing_ = false;
  if (MiniMap* m = MiniMap::Instance()) m->HideTime();
}

void PlayAreaWall::SetMaterialProperties(const Vector4& center, float radius) {
  Shader::SetGlobalVector("_GlobalCenter", center);
  Shader::SetGlobalFloat("_GlobalRadius", radius);
  if (PrefabFactory* f = PrefabFactory::Instance())
    f->SetSkinMaterialProperties(Vector3(center.x, center.y, center.z), radius);
}

// Writes only the values that differ from the last ones sent. `force` is for the moments when the
// stored copies may not match the global shader state, such as Start.
void PlayAreaWall::SetMaterialArProperties(bool enable, const Vector4& center, float size, bool force) {
  if (force || enable != lastArEnable_) Shader::SetGlobalInt("_GlobalArViewCulling", enable ? 1 : 0);
  if (force || center != lastArCenter_) Shader::SetGlobalVector("_GlobalArViewCenter", center);
  if (force || size != lastArSize_) Shader::SetGlobalFloat("_GlobalArViewSize", size);
  lastArEnable_ = enable;
  lastArCenter_ = center;
  lastArSize_ = size;
}

bool PlayAreaWall::ArCullTest(const Vector3& point) {
  PlayAreaWall* z = Instance();
  if (!z || !z->arMode_) return true;
  Vector3 d(point.x - z->arViewCenter_.x, 0, point.z - z->arViewCenter_.z);
  // The turn by 45 degrees makes the view an 18-unit square standing on its corner. A point 12
  // units off along x turns to about 8.5 on both axes and is drawn; one at 9 on both x and z lands
  // about 12.7 out on one axis and is not.
  Vector3 r = Quaternion::AngleAxis(45, Vector3::up) * d;
  return std::fabs(r.x) < 9 && std::fabs(r.z) < 9;
}

// In table-top mode this only sets the centre and the target size, and Update eases towards them;
// `init` skips the easing. Outside that mode only an `init` call does anything, and it turns the
// culling off.
void PlayAreaWall::UpdateArCulling(const Vector3& playerPos, float viewSize, bool init) {
  Vector4 c(playerPos.x, playerPos.y, playerPos.z, 0);
  if (ArMode()) {
    arViewCenter_ = c;
    arViewSizeTarget_ = viewSize;
    if (init) {
      arViewSize_ = viewSize;
      SetMaterialArProperties(true, arViewCenter_, arViewSize_, true);
    }
  } else if (init) {
    SetMaterialArProperties(false, c, viewSize, true);
  }
}

void PlayAreaWall::UpdateArFrame(const Vector4& position, float size) {
  if (!arFrameTransform) return;
  arFrameTransform->SetPosition(Vector3(position.x, arFrameTransform->position().y, position.z));
  // At size 1 the frame is 18 units wide, the same width that ArCullTest uses.
  arFrameTransform->SetLocalScale(Vector3(size * 18, 1, size * 18));
  if (arPhysicalTransform) arPhysicalTransform->SetPosition(arFrameTransform->position());
}

}  // namespace game
