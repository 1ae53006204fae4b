/*
 * Slides two door leaves along their local x according to a sphere overlap test made at the
 * object's position each frame. Start records where the leaves stand, and Update moves them
 * between those places and their open ends. isMoving carries a travel over several frames; once it
 * is cleared, a frame costs only the overlap test until the result changes.
 */
#include "game/match/world/SlidingDoor.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(SlidingDoor);

void SlidingDoor::Describe(TypeBuilder& t) {
  t.Field("triggerMask", &SlidingDoor::triggerMask)
      .Field("triggerRadius", &SlidingDoor::triggerRadius)
      .Field("rightDoor", &SlidingDoor::rightDoor)
      .Field("leftDoor", &SlidingDoor::leftDoor)
      .Field("moveAmount", &SlidingDoor::moveAmount)
      .Field("moveTime", &SlidingDoor::moveTime);
}

namespace {
void SetLocalX(GameObject* leaf, float x) {
  if (!leaf) return;
  Vector3 p = leaf->transform().localPosition();
  p.x = x;
  leaf->transform().SetLocalPosition(p);
}
float LocalX(GameObject* leaf) { return leaf ? leaf->transform().localPosition().x : 0.0f; }
}  // namespace

// The leaves' positions at this moment count as closed, so the level must place them shut. A
// missing leaf records 0.
void SlidingDoor::Start() {
  rPos = LocalX(rightDoor.get());
  lPos = LocalX(leftDoor.get());
}

void SlidingDoor::Update() {
  const bool was = isTriggered;
  isTriggered = Physics::CheckSphere(transform().position(), triggerRadius, triggerMask.value);
  // A change in mid-travel simply reverses it: steps start from the leaves' current x, so nothing
  // jumps.
  if (isTriggered != was) isMoving = true;
  else if (!isMoving) return;

  // A travel time of zero or less opens and closes at once.
  const float step = moveTime > 0 ? Time::deltaTime * moveAmount / moveTime : std::abs(moveAmount);
  GameObject* right = rightDoor.get();
  GameObject* left = leftDoor.get();
  float rightEnd, leftEnd;
  if (isTriggered) {
    rightEnd = rPos - moveAmount;
    leftEnd = lPos + moveAmount;
    // With moveAmount 1 and both leaves closed at 0, the right one stops at -1 and the left one at
    // 1. The clamp lands exactly on the end value, which the float equality test below needs to
    // finish the travel.
    SetLocalX(right, std::max(LocalX(right) - step, rightEnd));
    SetLocalX(left, std::min(LocalX(left) + step, leftEnd));
  } else {
    rightEnd = rPos;
    leftEnd = lPos;
    SetLocalX(right, std::min(LocalX(right) + step, rightEnd));
    SetLocalX(left, std::max(LocalX(left) - step, leftEnd));
  }
  // Without a left leaf the right one tells when the travel ends.
  if (left ? LocalX(left) == leftEnd : (!right || LocalX(right) == rightEnd)) isMoving = false;
}

}  // namespace game
