/*
 * Measures a label against its box at the end of a frame, then slides it back and forth in Update
 * while it is too wide. SetUp decides `inner`, and Update stands still while either that or
 * measuring_ is set.
 */
#include "game/ui/text/TextScroller.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(TextScroller);

void TextScroller::Describe(TypeBuilder& t) {
  t.Field("rectTransform", &TextScroller::rectTransform)
      .Field("leftEdge", &TextScroller::leftEdge)
      .Field("rightEdge", &TextScroller::rightEdge)
      .Field("leftLimit", &TextScroller::leftLimit)
      .Field("rightLimit", &TextScroller::rightLimit)
      .Method("Init", &TextScroller::Init);
}

void TextScroller::Start() {
  if (rectTransform) startX = rectTransform->localPosition().x;
  Init();
}

void TextScroller::Init() { StartCoroutine(SetUp()); }

Routine TextScroller::SetUp() {
  measuring_ = true;
  if (rectTransform) {
    Vector3 p = rectTransform->localPosition();
    p.x = startX;
    rectTransform->SetLocalPosition(p);
  }
  // The layout measures the new text by the end of the frame.
  co_await EndOfFrame{};
  measuring_ = false;
  // Without all four markers the widths can't be compared, so the label counts as fitting and
  // stays still.
  if (!leftEdge || !rightEdge || !leftLimit || !rightLimit) {
    inner = true;
    co_return;
  }
  inner = rightEdge->position().x - leftEdge->position().x <= rightLimit->position().x - leftLimit->position().x;
}

void TextScroller::Update() {
  if (inner || measuring_ || !rectTransform || !leftEdge || !rightEdge || !leftLimit || !rightLimit) return;
  if (pause > 0) {
    // The rest stops at exactly 0, and movement resumes on the frame after.
    pause = pause - Time::deltaTime > 0 ? pause - Time::deltaTime : 0;
    return;
  }
  Vector3 p = rectTransform->localPosition();
  p.x += scrollSpeed * direction * Time::deltaTime;
  rectTransform->SetLocalPosition(p);
  if (direction < 0) {
    // Only the edge for the current direction is tested, so overshooting the limit doesn't turn
    // the label round again on its way back.
    if (rightEdge->position().x < rightLimit->position().x) {
      direction = 1;
      pause = restSeconds;
    }
  } else if (leftEdge->position().x > leftLimit->position().x) {
    direction = -1;
    pause = restSeconds;
  }
}

}  // namespace game
