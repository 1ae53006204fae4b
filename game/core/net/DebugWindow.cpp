/*
 * Builds a log of coloured, time-stamped lines by copying a prototype text object under a content
 * transform. The lines are tracked only as children of that transform, which is where Clear looks
 * for them. Awake stores the static reference and then asks for its own object's destruction, so
 * the reference does not stay usable.
 */
#include "game/core/net/DebugWindow.h"

#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/util/Util.h"

namespace game {

using namespace engine;

MF_COMPONENT(DebugWindow);

Ref<DebugWindow> DebugWindow::_instance;

void DebugWindow::Describe(TypeBuilder& t) {
  t.Field("objects", &DebugWindow::objects)
      .Field("scrollRect", &DebugWindow::scrollRect)
      .Field("content", &DebugWindow::content)
      .Field("window", &DebugWindow::window)
      .Field("prototypeMessage", &DebugWindow::prototypeMessage)
      .Method("Toggle", &DebugWindow::Toggle)
      .Method("Clear", &DebugWindow::Clear);
}

void DebugWindow::Awake() {
  _instance = this;
  Object::Destroy(&gameObject());
}

void DebugWindow::printMessage(const std::string& message, const Color& color) {
  Text* proto = prototypeMessage.get();
  Transform* parent = content.get();
  // Both the prototype and the parent are needed; without either, the message is dropped.
  if (!proto || !parent) return;
  GameObject* line = Instantiate(proto->gameObject(), Vector3(), Quaternion::identity, parent);
  if (!line) return;
  // A copy of an inactive prototype starts inactive too, so the line has to be switched on.
  line->SetActive(true);
  if (Text* t = line->GetComponent<Text>()) {
    t->color = color;
    t->text = Str(Util::TimeToString(Time::time, true), ": ", message);
  }
  if (ScrollRect* s = scrollRect.get()) s->SetVerticalNormalizedPosition(0);
}

void DebugWindow::Toggle() {
  // Reads the window's own flag, so the toggle does not depend on whether its parents are active.
  if (GameObject* w = window.get()) w->SetActive(!w->activeSelf());
}

void DebugWindow::Clear() {
  Transform* parent = content.get();
  if (!parent) return;
  // Inactive children are spared, so an inactive prototype kept under the content stays available
  // for later lines.
  for (Transform* child : parent->children())
    if (child->gameObject().activeSelf()) Object::Destroy(&child->gameObject());
}

Routine DebugWindow::Test() {
  for (;;) {
    printMessage("Test...", Color::white);
    // This wait hands control back in each round; without it the endless loop would never let the
    // frame finish.
    co_await Seconds{0.2};
  }
}

}  // namespace game
