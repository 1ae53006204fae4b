// The bot's peaceful routines: the patrol loop, the zone centre, the zone check, spotting and
// taking pickups, and healing.
#include "engine/core/Random.h"
#include "engine/net/NetworkView.h"
#include "engine/scene/Transform.h"
#include "game/bots/AIController.h"
#include "game/bots/AIPlayer.h"
#include "game/bots/AIWanderLoop.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/world/Arena.h"
#include "game/match/world/PlayAreaWall.h"

namespace game {

using namespace engine;

namespace {
// Runs the bot while it is not fighting, as coroutines that hand over to each other through
// SetState. LookForPickups stores its find in targetPickup and the state to resume in returnState;
// Loot reads both, walks there and asks the master client for the item. HealIfNecessary and Heal
// share returnState in the same way. Wander follows the arena's node loop and gives way to the
// centre state when the loop offers no further node.
float SqrDistance(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude(); }
bool InPlayZone(const Vector3& p) { return PlayAreaWall::IsInArea(p, false); }
}  // namespace

Routine AIController::Wander() {
  if (!aiPlayer) co_return;
  // Drawn once per run, so the bot keeps going round the loop in one direction.
  const bool backwards = Random::Range(0, 2) == 1;
  Arena* arena = Arena::Current();
  Ref<AIWanderLoop> loop = arena ? arena->aiWanderLoop : Ref<AIWanderLoop>();
  if (!loop) co_return;
  Ref<Transform> node = loop->NearestNode(Position(), conservativeZonePlayer);
  if (!node) co_return;
  GoTo(node->position());
  while (true) {
    if (!aiPlayer) co_return;
    // The distance is squared, so 100 means within 10 units: the next node is chosen before the
    // bot stands on this one.
    if (node && loop && SqrDistance(node->position(), Position()) <= 100 && AgentFree()) {
      node = backwards ? loop->PreviousNode(node.get(), conservativeZonePlayer)
                       : loop->NextNode(node.get(), conservativeZonePlayer);
      if (node) GoTo(node->position());
    }
    if (!node) {
      SetState(&centerState);
      co_return;
    }
    co_await Seconds{Random::Range(2.0f, 2.25f)};
  }
}

// Has no exit of its own; the centre is read again on each pass, so a moved zone is followed.
Routine AIController::Center() {
  while (true) {
    if (aiPlayer) GoTo(PlayAreaWall::playZoneCenter);
    co_await Seconds{Random::Range(2.0f, 5.0f)};
  }
}

Routine AIController::KeepInPlayZone() {
  while (true) {
    co_await Seconds{Random::Range(1.0f, 2.0f)};
    if (!aiPlayer) co_return;
    if (!InPlayZone(Position())) {
      SetState(&wanderState);
      co_return;
    }
  }
}

Routine AIController::LookForPickups(bool findGun) {
  while (true) {
    AIPlayer* bot = aiPlayer.get();
    if (!bot) co_return;
    WorldPickup* best = nullptr;
    float bestSqr = 0;
    const Vector3 at = Position();
    for (WorldPickup* p : PickupsInView()) {
      const Vector3 where = p->transform().position();
      bool candidate = false;
      // A gun search accepts no pistols, in line with NeedsGun, which does not count one as a gun.
      if (findGun) {
        // Tested against the zone too, or Loot would refuse what this keeps choosing.
        if (auto* gun = dynamic_cast<GunPickup*>(p))
          candidate = !gun->IsHidden() && gun->GetGunType() != Gun::Type::PISTOL && InPlayZone(where);
        else if (auto* crate = dynamic_cast<CratePickup*>(p))
          candidate = !crate->IsHidden() && crate->HasGun() && InPlayZone(where);
      } else {
        candidate = !p->IsHidden() && bot->IsPickupWorthwhile(p, lootiness) && InPlayZone(where);
      }
      if (!candidate) continue;
      const float sqr = SqrDistance(where, at);
      // Testing best first lets the initial bestSqr of 0 stand for nothing found; on equal
      // distances the earlier pickup stays.
      if (!best || sqr < bestSqr) {
        best = p;
        bestSqr = sqr;
      }
    }
    if (best) {
      targetPickup = best;
      if (findGun) {
        returnState = &wanderState;
        SetState(&lootGunState);
      } else {
        // Has to be read before SetState, which would make the loot state the current one.
        returnState = state();
        SetState(&lootState);
      }
      co_return;
    }
    co_await Seconds{Random::Range(2.0f, 3.0f)};
  }
}

namespace {
// The crate item a bot asks for: a real gun first when it needs one, else the first item.
WorldPickup* CrateItemToTake(const CratePickup& crate, bool needsGun) {
  // With a pistol followed by a rifle, a bot in need gets the rifle and any other bot the pistol.
  // If no real gun is found, the first item is used after all. An empty reference is passed over,
  // since dynamic_cast of null gives null.
  if (needsGun)
    for (const Ref<WorldPickup>& item : crate.contents)
      if (auto* gun = dynamic_cast<GunPickup*>(item.get());
          gun && gun->gunDescriptor && gun->gunDescriptor->type != Gun::Type::PISTOL)
        return gun;
  return crate.contents.empty() ? nullptr : crate.contents.front().get();
}
}  // namespace

Routine AIController::Loot() {
  State* const fallback = &wanderState;
  {
    WorldPickup* p = targetPickup.get();
    // The pickup may have been taken or left outside the zone since it was chosen; the reference
    // is dropped and the earlier state resumed.
    if (!p || p->IsHidden() || !InPlayZone(p->transform().position())) {
      targetPickup.Reset();
      SetState(returnState ? returnState : fallback);
      co_return;
    }
    if (!aiPlayer) co_return;
    GoTo(p->transform().position());
  }
  while (true) {
    WorldPickup* p = targetPickup.get();
    // Farther than 1 unit, the bot polls every 0.1 seconds for as long as the pickup stays visible
    // and in the zone.
    if (!p || SqrDistance(p->transform().position(), Position()) > 1) {
      if (p && !p->IsHidden() && InPlayZone(p->transform().position())) {
        co_await Seconds{0.1};
        continue;
      }
      SetState(returnState ? returnState : fallback);
      co_return;
    }
    // Reached, but already hidden: this goes to wandering, not to returnState.
    if (p->IsHidden()) {
      SetState(fallback);
      co_return;
    }
    break;
  }
  pickingUp = true;
  // Its own position as the destination makes the bot stop.
  GoTo(Position());
  co_await Seconds{Random::Range(0.5f, 1.0f)};
  if (AIPlayer* bot = aiPlayer.get(); bot && bot->networkView())
    bot->networkView()->Rpc(dynamic_cast<GunPickup*>(targetPickup.get()) ? "PickupGunAnim" : "PickupOtherAnim",
                            RpcTarget::All);
  co_await Seconds{0.5};
  // Both are fetched again because either can vanish during the waits.
  AIPlayer* bot = aiPlayer.get();
  WorldPickup* p = targetPickup.get();
  if (bot && p && p->networkView()) {
    WorldPickup* taken = p;
    // For a crate, the request goes to one of the items inside, not to the crate.
    if (auto* crate = dynamic_cast<CratePickup*>(p)) taken = CrateItemToTake(*crate, NeedsGun());
    NetworkView* botView = bot->networkView();
    // The master client decides on the pickup; the view id tells it which avatar is asking.
    if (taken && taken->networkView() && botView)
      taken->networkView()->Rpc("PickUp", RpcTarget::MasterClient, botView->viewId());
  }
  co_await Seconds{0.5};
  SetState(&postLootState);
  pickingUp = false;
}

Routine AIController::HealIfNecessary() {
  while (true) {
    co_await Seconds{HealPollPeriod()};
    AIPlayer* bot = aiPlayer.get();
    // Tests healthTarget, not health, and needs at least one pack.
    if (bot && bot->healthTarget <= HealThreshold() && bot->healthPacks >= 1) {
      returnState = state();
      SetState(&healState);
      co_return;
    }
  }
}

Routine AIController::Heal() {
  if (aiPlayer) GoTo(Position());
  co_await Seconds{0.5};
  // The bot resumes its earlier state whether or not this healed it.
  if (AIPlayer* bot = aiPlayer.get()) bot->UseHealth();
  co_await Seconds{1};
  SetState(returnState ? returnState : &wanderState);
}

}  // namespace game
