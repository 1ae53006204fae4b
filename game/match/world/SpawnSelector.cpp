// The spawn map: a random first choice, taps, and the marker's slide.
#include "game/match/world/SpawnSelector.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/world/Arena.h"

namespace game {

using namespace engine;

MF_COMPONENT(SpawnSelector);

void SpawnSelector::Describe(TypeBuilder& t) {
  t.Field("origin", &SpawnSelector::origin)
      .Field("top", &SpawnSelector::top)
      .Field("right", &SpawnSelector::right)
      .Field("marker", &SpawnSelector::marker);
}

void SpawnSelector::Start() {
  // x is drawn into a local first because C++ leaves the evaluation order of arguments open; two
  // draws inside one call could swap between compilers.
  float x = Random::value();
  SetSpawn(Vector2(x, Random::value()));
}

// Projects the tap onto the map's two edges and divides by their lengths. With origin (100, 100),
// right (300, 100) and top (100, 500), a tap at (150, 200) gives (0.25, 0.25). A missing corner
// gives (0, 0), and an edge of no length gives a share of 0.
Vector2 SpawnSelector::NormalizedPosition(const Vector2& screenPoint) const {
  if (!origin || !top || !right) return Vector2();
  Vector2 o(origin->position().x, origin->position().y);
  Vector2 t(top->position().x, top->position().y);
  Vector2 r(right->position().x, right->position().y);
  auto share = [&](const Vector2& axis) {
    float len = axis.magnitude();
    if (len <= 0) return 0.0f;
    Vector2 d = screenPoint - o;
    return std::abs(Vector2::Dot(d, axis) / len) / len;
  };
  return Vector2(share(r - o), share(t - o));
}

// Works in the local space of the markers, unlike NormalizedPosition. It dereferences origin,
// right and top, so callers check them first.
Vector3 SpawnSelector::MarkerPoint(const Vector2& n) const {
  Vector3 o = origin->localPosition();
  return o + Vector3::Lerp(Vector3(), right->localPosition() - o, n.x) +
         Vector3::Lerp(Vector3(), top->localPosition() - o, n.y);
}

void SpawnSelector::SetSpawn(const Vector2& n) {
  Arena* arena = Arena::Current();
  if (!arena) return;
  Vector2 c;
  // The spawn is stored before the map's references are checked, so the choice counts even without
  // a marker to show it. c brings back the normalised place of the point found, which becomes the
  // slide's target.
  NetworkedPlayer::SetMySpawnPosition(arena->NormalizedPositionToWalkablePosition(n, c, true));
  if (!origin || !top || !right || !marker) return;
  markerTarget = MarkerPoint(c);
  marker->SetLocalPosition(MarkerPoint(n));
  if (!marker->gameObject().activeSelf()) marker->gameObject().SetActive(true);
}

void SpawnSelector::Update() {
  if (!marker || marker->localPosition() == markerTarget) return;
  // Covers a share of the remaining gap: about a sixth of it per frame at 60 frames a second, so
  // the marker slows as it arrives.
  marker->SetLocalPosition(Vector3::Lerp(marker->localPosition(), markerTarget, Time::deltaTime * markerSpeed));
}

void SpawnSelector::OnPointerClick(PointerEventData& e) {
  // SetSpawn comes first because it may activate the marker whose animator is triggered next.
  SetSpawn(NormalizedPosition(e.pressPosition));
  if (marker)
    if (Animator* a = marker->gameObject().GetComponent<Animator>()) a->SetTrigger("Tap");
  SoundManager::PlaySound2D(GameSound::Gameplay_Player_Spawn, 1);
}

}  // namespace game
