// The bot's state machine: state entries, personality, targeting, perception, hits, berserk and
// the generic routines.
#include "game/bots/AIController.h"

#include <algorithm>

#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "game/bots/AIPlayer.h"
#include "game/core/profile/GameController.h"
#include "game/match/loot/WorldPickup.h"
#include "game/match/world/PlayAreaWall.h"

namespace game {

using namespace engine;

MF_COMPONENT(AIController);

void AIController::Describe(TypeBuilder& t) {
  t.Field("aiPlayer", &AIController::aiPlayer)
      .Field("targetMask", &AIController::targetMask)
      .Field("pickupsMask", &AIController::pickupsMask);
}

namespace {
float Now() { return Time::time; }
bool Heads() { return Random::Range(0, 2) == 1; }
}  // namespace

Vector3 AIController::Position() const { return transform().position(); }

Vector3 AIController::RandomHeading() {
  return Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up) * Vector3::forward;
}

Vector3 AIController::FilteredPosition(const Vector3& position, bool safeZoneOnly) {
  return PlayAreaWall::ClosestInside(position, safeZoneOnly);
}

bool AIController::NeedsGun() const {
  const AIPlayer* bot = aiPlayer.get();
  return bot && bot->NeedsGun();
}

float AIController::PostLootWait() {
  switch (GameController::difficulty) {
    case Difficulty::EASY: return 2.5f;
    case Difficulty::MEDIUM: return 2;
    case Difficulty::HARD: return 1;
    case Difficulty::PRO: return 0.2f;
  }
  return 2;
}

float AIController::HealPollPeriod() {
  switch (GameController::difficulty) {
    case Difficulty::EASY:
    case Difficulty::MEDIUM: return Random::Range(2.0f, 6.0f);
    case Difficulty::HARD: return Random::Range(1.0f, 3.0f);
    default: return 1;  // PRO, and a value out of range polls as PRO does
  }
}

void AIController::OnEnable() {
  SetState(&idleState);
  doesFlee = true;
  doesRetreat = true;
  definitionOfRecent = Random::Range(1.5f, 3.0f);
  fleeThreshold = Random::Range(0.3f, 0.6f);
  conservativeZonePlayer = Heads();
  lootiness = Random::Range(0.0f, 1.0f);
}

// Jobs run on the shared host, not on the bot: a bot that goes must take its jobs with it.
void AIController::OnDestroy() { KillAllJobs(); }

void AIController::KillAllJobs() {
  if (State* s = state()) s->ClearJobs();
}

void AIController::StartJob(Routine routine) {
  if (State* s = state()) s->AddJob(Job(std::move(routine)));
}

void AIController::ExitState(State* stateExited) { SimpleFSM::ExitState(stateExited); }

void AIController::EnterState(State* s) {
  AIPlayer* bot = aiPlayer.get();
  if (!bot || !s) return;
  if (s != &deadState && bot->isDead) {
    SetState(&deadState);
    return;
  }
  StartJob(MovementFailsafe());
  if (s == &idleState) {
    ClearTarget();
    StartJob(DoPeriodically(1, 1, [this] {
      if (AIPlayer* b = aiPlayer.get(); b && b->IsAlive()) SetState(&wanderState);
    }));
  } else if (s == &wanderState) {
    ClearTarget();
    StartJob(Wander());
    StartJob(WatchForTargets([this] { WanderSighting(); }));
    StartJob(LookForPickups(NeedsGun()));
    StartJob(KeepInPlayZone());
    StartJob(HealIfNecessary());
  } else if (s == &attackState) {
    if (!NearRealPeople()) {
      SetState(&retreatState);
      return;
    }
    lastHit = lastShootTime = Now();
    StartJob(AntiPosse());
    StartJob(KeepPreferredDistance());
    StartJob(DoPeriodically(1, 1, [this] {
      AIPlayer* b = aiPlayer.get();
      if (!b) return;
      NetworkedPlayer* t = target.get();
      if (!t || t->isDead || (t->transform().position() - Position()).magnitude() > 13) {
        SetState(&wanderState);
      } else if (b->IsFiring()) {
        lastShootTime = Now();
      }
    }));
    if (NeedsGun()) SetState(Now() < nextFlee ? &retreatState : &fleeState);
    PushWatcherRule();
  } else if (s == &pushState) {
    lastHit = lastShootTime = Now();
    StartJob(AntiPosse());
    StartJob(CloseDistance());
    StartJob(DoPeriodically(1, 1, [this] {
      NetworkedPlayer* t = target.get();
      if (!t || t->isDead) {
        SetState(&wanderState);
      } else if (AIPlayer* b = aiPlayer.get(); b && b->IsFiring()) {
        lastShootTime = Now();
      }
    }));
  } else if (s == &retreatState) {
    StartJob(KeepAwayFromTarget());
    StartJob(DoPeriodically(2, 5, [this] { SetState(Heads() && target ? &attackState : &wanderState); }));
    StartJob(HealIfNecessary());
    if (NeedsGun()) StartJob(LookForPickups(true));
    StartJob(WaitThenDo(Random::Range(2.0f, 5.0f), [this] {
      if (NeedsGun()) SetState(&fleeState);
    }));
    if (Now() >= nextFlee && NeedsGun()) SetState(&fleeState);
    PushWatcherRule();
  } else if (s == &fleeState) {
    ClearTarget();
    StartJob(Flee());
    if (NeedsGun()) StartJob(LookForPickups(true));
  } else if (s == &lootState) {
    StartJob(Loot());
    StartJob(WatchForTargets([this] { LootingSighting(); }));
  } else if (s == &healState) {
    StartJob(Heal());
  } else if (s == &lootGunState) {
    StartJob(Loot());
  } else if (s == &postLootState) {
    StartJob(WaitThenDo(PostLootWait(), [this] { SetState(returnState ? returnState : &wanderState); }));
    StartJob(WatchForTargets([this] { PostLootingSighting(); }));
  } else if (s == &centerState) {
    StartJob(Center());
    StartJob(WatchForTargets([this] { CenteringSighting(); }));
    StartJob(HealIfNecessary());
  } else if (s == &berzerkState) {
    StartJob(GoBerzerk());
  } else if (s == &deadState) {
    ClearTarget();
  }
}

// The push watcher joins whichever state the entry left current, a diversion's included.
void AIController::PushWatcherRule() {
  const Difficulty d = GameController::difficulty;
  if (d == Difficulty::HARD || d == Difficulty::PRO) StartJob(PushIfNecessary());
}

bool AIController::FlightTest() const {
  const AIPlayer* bot = aiPlayer.get();
  const NetworkedPlayer* t = target.get();
  if (!bot || !t) return false;
  return bot->health < fleeThreshold * bot->maxHealth && t->health >= 2 * bot->health && doesFlee && NeedsGun();
}

void AIController::WanderSighting() {
  const AIPlayer* bot = aiPlayer.get();
  if (!bot) return;
  if (FlightTest()) {
    if (Now() >= nextFlee) SetState(&fleeState);
    else if (bot->health < 0.4f) SetState(&retreatState);
    return;
  }
  SetState(bot->health >= 0.4f * bot->maxHealth || !doesRetreat ? &attackState : &retreatState);
}

void AIController::LootingSighting() {
  const AIPlayer* bot = aiPlayer.get();
  if (!bot || pickingUp) return;
  if (FlightTest()) {
    SetState(Now() >= nextFlee ? &fleeState : &retreatState);
    return;
  }
  SetState(bot->health >= 0.75f * bot->maxHealth || !doesRetreat ? &attackState : &retreatState);
}

void AIController::CenteringSighting() {
  const AIPlayer* bot = aiPlayer.get();
  if (!bot) return;
  if (FlightTest()) {
    SetState(Now() >= nextFlee ? &fleeState : &retreatState);
    return;
  }
  SetState(bot->health >= 0.4f * bot->maxHealth || !doesRetreat ? &attackState : &retreatState);
}

void AIController::PostLootingSighting() {
  if (!aiPlayer) return;
  SetState(Heads() ? &retreatState : &attackState);
}

void AIController::SetTarget(NetworkedPlayer* newTarget, bool force) {
  if (newTarget == target.get()) return;
  if (!newTarget) {
    target.Reset();
  } else if (force || Now() > lastTargetChange + 3) {
    target = newTarget;
    lastTargetChange = Now();
    preferredDistance = Random::Range(3.0f, 8.0f);
  }
  // Also after a refusal: the aim point starts again either way.
  if (aiPlayer) ResetAim();
}

void AIController::Hit(NetworkedPlayer* hitter) {
  AIPlayer* bot = aiPlayer.get();
  if (!bot) return;
  const float now = Now();
  recentHitTimes[static_cast<std::size_t>(hitTimeIndex)] = now;
  hitTimeIndex = (hitTimeIndex + 1) % recentHitCount;
  State* s = state();
  if (s != &fleeState && s != &healState && s != &pushState && s != &lootGunState) {
    SetTarget(hitter, false);
    if (doesFlee && hitter && bot->health < fleeThreshold * bot->maxHealth && hitter->health >= 2 * bot->health) {
      if (now < nextFlee) SetState(&retreatState);
      else SetState(NeedsGun() ? &fleeState : &retreatState);
    } else if (doesRetreat && state() != &retreatState) {
      const auto recent = std::count_if(recentHitTimes.begin(), recentHitTimes.end(),
                                        [&](float t) { return now - t <= definitionOfRecent; });
      if (recent >= 4) {
        if (NeedsGun()) SetState(&fleeState);
        else if (bot->health > 0.4f) {
          if (state() != &attackState) SetState(&attackState);
        } else {
          SetState(&retreatState);
        }
      }
    }
  }
  lastHit = now;
}

void AIController::Berzerk() {
  State* s = state();
  if ((s == &attackState || s == &retreatState || s == &pushState) &&
      static_cast<std::int32_t>(GameController::difficulty) > static_cast<std::int32_t>(Difficulty::EASY))
    SetState(&berzerkState);
}

std::vector<NetworkedPlayer*> AIController::AvatarsInView() const {
  std::vector<NetworkedPlayer*> seen;
  const AIPlayer* self = aiPlayer.get();
  for (Collider* c : Physics::OverlapBox(Position(), Vector3(perceptionX, perceptionY, perceptionZ),
                                         Quaternion::identity, targetMask)) {
    NetworkedPlayer* p = c ? c->gameObject().GetComponentInParent<NetworkedPlayer>() : nullptr;
    if (!p || p == self || !p->IsAlive() || p->isDead) continue;
    if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
  }
  return seen;
}

std::vector<WorldPickup*> AIController::PickupsInView() const {
  std::vector<WorldPickup*> seen;
  for (Collider* c : Physics::OverlapBox(Position(), Vector3(perceptionX, perceptionY, perceptionZ),
                                         Quaternion::identity, pickupsMask)) {
    WorldPickup* p = c ? c->gameObject().GetComponentInParent<WorldPickup>() : nullptr;
    if (p && std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
  }
  return seen;
}

Routine AIController::DoPeriodically(float minPeriod, float maxPeriod, std::function<void()> onPeriod) {
  while (true) {
    co_await Seconds{minPeriod == maxPeriod ? minPeriod : Random::Range(minPeriod, maxPeriod)};
    if (onPeriod) onPeriod();
  }
}

Routine AIController::WaitThenDo(float waitTime, std::function<void()> action) {
  co_await Seconds{waitTime};
  if (action) action();
}

Routine AIController::MovementFailsafe() {
  Vector3 recorded = Position();
  while (true) {
    co_await Seconds{3};
    AIPlayer* bot = aiPlayer.get();
    if (!bot) co_return;
    if (Position() == recorded && bot->IsAlive()) SetState(target ? &retreatState : &wanderState);
    recorded = Position();
  }
}

Routine AIController::WatchForTargets(std::function<void()> onComplete) {
  while (true) {
    NetworkedPlayer* best = nullptr;
    float bestSqr = 0;
    const Vector3 at = Position();
    for (NetworkedPlayer* p : AvatarsInView()) {
      const float sqr = (p->transform().position() - at).sqrMagnitude();
      if (!best || sqr < bestSqr) {
        best = p;
        bestSqr = sqr;
      }
    }
    if (best) {
      SetTarget(best, true);
      if (onComplete) onComplete();
    }
    co_await Seconds{Random::Range(0.5f, 1.5f)};
  }
}

Routine AIController::AntiPosse() {
  while (true) {
    co_await Seconds{Random::Range(3.0f, 5.0f)};
    AIPlayer* bot = aiPlayer.get();
    if (!bot) co_return;
    NetworkedPlayer* t = target.get();
    if (!t || !t->IsAlive()) continue;
    const Vector3 at = Position();
    const float targetDistance = (t->transform().position() - at).magnitude();
    for (Collider* c : Physics::OverlapSphere(at, 2, targetMask, QueryTriggerInteraction::Ignore)) {
      NetworkedPlayer* p = c ? c->gameObject().GetComponentInParent<NetworkedPlayer>() : nullptr;
      if (!p || p == bot || !p->IsAlive()) continue;
      if ((p->transform().position() - at).magnitude() < 0.5f * targetDistance) {
        SetTarget(p, false);
        break;
      }
    }
  }
}

void AIController::GoTo(const Vector3& destination) {
  if (AIPlayer* bot = aiPlayer.get()) bot->SetDestination(destination);
}

void AIController::ResetAim() {
  if (AIPlayer* bot = aiPlayer.get()) bot->ZeroSmoothedTarget();
}

bool AIController::NearRealPeople() const {
  const AIPlayer* bot = aiPlayer.get();
  return bot && bot->nearRealPeople;
}

float AIController::HealThreshold() const {
  const AIPlayer* bot = aiPlayer.get();
  return bot ? bot->healThreshold : 0;
}

bool AIController::AgentFree() const {
  const AIPlayer* bot = aiPlayer.get();
  const NavMeshAgent* agent = bot ? bot->navAgent.get() : nullptr;
  return agent && !agent->isOnOffMeshLink();
}

}  // namespace game
