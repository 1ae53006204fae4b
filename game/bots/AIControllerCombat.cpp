// The bot's combat routines: holding a fighting distance, pressing, backing off, fleeing and
// going berserk. Every destination is clamped into the current play circle.
#include <limits>

#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Transform.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"

namespace game {

using namespace engine;

namespace {
// Steers the bot around its target with coroutines that loop: read the target afresh, choose a
// point, pass it through FilteredPosition, hand it to GoTo, then sleep for a random time. The
// distance loops simply end when the target is gone, while fleeing, keeping away, pushing and
// going berserk move the bot on through SetState. Every wait may outlast the bot or its target, so
// references are fetched again after it.
float Now() { return Time::time; }
Vector3 TurnedAboutUp(const Vector3& v, float degrees) { return Quaternion::AngleAxis(degrees, Vector3::up) * v; }
// health ÷ max health; a max of 0 or less reads as full, so no flight is kept up on it.
float HealthFraction(const NetworkedPlayer& p) { return p.maxHealth > 0 ? p.health / p.maxHealth : 1; }
}  // namespace

Routine AIController::HoldDistance(bool fixedDistance) {
  while (true) {
    NetworkedPlayer* t = target.get();
    if (!aiPlayer || !t) co_return;
    const float now = Now();
    const Vector3 targetAt = t->transform().position();
    // Only when both the last hit and the last shot are over 5 seconds old does the bot close in.
    // At time 100, a hit at 94 and a shot at 97 still keep it at its distance.
    if (now - lastHit > 5 && now > lastShootTime + 5) {
      GoTo(FilteredPosition(targetAt + RandomHeading() * 2.5f, false));
    } else {
      const float distance = fixedDistance ? 2.0f : preferredDistance;
      Vector3 d = Position() - targetAt;
      const float m = d.magnitude();
      // Inside this band no new destination is given: for a distance of 10, the bot is left alone
      // between 7 and 12.
      if (m < 0.7f * distance || m > 1.2f * distance) {
        // This close, the direction away from the target says little, so a random one replaces it.
        if (m <= 0.8f) d = RandomHeading();
        const Vector3 offset = TurnedAboutUp(d.normalized(), Random::Range(-15.0f, 15.0f)) * distance;
        GoTo(FilteredPosition(targetAt + offset, false));
      }
    }
    co_await Seconds{Random::Range(0.5f, 1.0f)};
  }
}

Routine AIController::KeepPreferredDistance() { return HoldDistance(false); }

Routine AIController::CloseDistance() { return HoldDistance(true); }

Routine AIController::KeepAwayFromTarget() {
  while (true) {
    if (!aiPlayer) co_return;
    NetworkedPlayer* t = target.get();
    if (!t || !t->IsAlive()) {
      SetState(&wanderState);
      co_return;
    }
    const Vector3 targetAt = t->transform().position();
    Vector3 d = Position() - targetAt;
    // What normalising would turn to zero counts as standing on the target.
    if (d.magnitude() <= 1e-5f) d = RandomHeading();
    // Measured from the target, not the bot: from 5 units away this asks for 10 more.
    GoTo(FilteredPosition(targetAt + d.normalized() * 15, false));
    co_await Seconds{Random::Range(0.5f, 1.0f)};
  }
}

Routine AIController::PushIfNecessary() {
  while (true) {
    co_await Seconds{Random::Range(1.0f, 2.0f)};
    NetworkedPlayer* t = target.get();
    AIPlayer* bot = aiPlayer.get();
    // These are raw health values, not HealthFraction.
    if (t && t->health <= 0.3f && bot && bot->health >= 0.5f && !NeedsGun()) {
      SetState(&pushState);
      co_return;
    }
  }
}

Routine AIController::Flee() {
  const float endTime = Now() + Random::Range(6.0f, 10.0f);
  float lastDangerousTime = Now();
  while (true) {
    AIPlayer* bot = aiPlayer.get();
    if (!bot || HealthFraction(*bot) > fleeThreshold || Now() >= endTime) break;
    const Vector3 at = Position();
    Vector3 sum;
    int count = 0;
    for (NetworkedPlayer* p : AvatarsInView()) {
      sum += p->transform().position() - at;
      ++count;
    }
    if (count == 0) {
      if (Now() - lastDangerousTime > 5) {
        // Nobody seen for 5 seconds ends the flight early, with a shorter pause before the next
        // one than the 3 to 5 seconds below.
        nextFlee = Now() + Random::Range(1.0f, 3.0f);
        SetState(&wanderState);
        co_return;
      }
    } else {
      const Vector3 u = sum.normalized();
      const Vector3 away = at - u * 20;
      Vector3 destination = away;
      NavMeshHit hit;
      // If the nearest walkable point is more than 15 units from the wanted one, that way is taken
      // as blocked and a random direction is tried. A point 18 units off triggers this, one 4
      // units off does not.
      if (NavMesh::SamplePosition(FilteredPosition(away, false), hit, std::numeric_limits<float>::infinity(),
                                  NavMesh::AllAreas) &&
          (hit.position - away).magnitude() > 15)
        destination = at + TurnedAboutUp(u, Random::Range(0.0f, 360.0f)) * 20;
      GoTo(FilteredPosition(destination, false));
      lastDangerousTime = Now();
    }
    co_await Seconds{Random::Range(0.5f, 1.5f)};
  }
  nextFlee = Now() + Random::Range(3.0f, 5.0f);
  SetState(&wanderState);
}

Routine AIController::GoBerzerk() {
  // Remembers who the rage is aimed at, so that a change of target ends it as surely as a death.
  Ref<NetworkedPlayer> berzerkTarget = target;
  if (AIPlayer* bot = aiPlayer.get(); bot && bot->UseGrenade()) co_await Seconds{2};
  // Runs beside this routine, which goes on checking the target at the end of each frame.
  StartJob(BerzerkDistance());
  while (true) {
    co_await EndOfFrame{};
    NetworkedPlayer* b = berzerkTarget.get();
    if (!b || b != target.get() || !b->IsAlive()) {
      SetState(&wanderState);
      co_return;
    }
  }
}

Routine AIController::BerzerkDistance() {
  while (true) {
    NetworkedPlayer* t = target.get();
    if (!aiPlayer || !t) co_return;
    GoTo(FilteredPosition(t->transform().position() + RandomHeading() * 2, false));
    co_await Seconds{Random::Range(1.0f, 2.0f)};
  }
}

}  // namespace game
