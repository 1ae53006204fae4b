/*
 * Turns pointer positions into handler calls on UI objects. Each frame a hook in the Input phase
 * hands the touches to Process, which maps their phases to PointerDown, PointerMove, PointerUp and
 * PointerCancel; these keep one PointerState per id and run Press, Move or Release on it. Those
 * steps raycast for the topmost graphic and search upwards from it for an object that handles the
 * event. Handlers may destroy objects or change the selection, so shared state holds Refs that are
 * checked again before use. Raycasts need a current layout: Process and Click update it first, the
 * other direct calls do not.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/detail/UiWalk.h"

namespace engine {

MF_COMPONENT(EventSystem);

namespace {
// Lives from the press to the release. `hovered` holds the hit object first, then its parents up
// to the root, as UpdateHover left it.
struct PointerState {
  PointerEventData data;
  std::vector<Ref<GameObject>> hovered;
  bool fromInput = false;  // Input's touches end it; a direct caller's pointer ends when it says
};

// The unpressed mouse has no entry in `pointers`, so its hover chain is kept apart in mouseHover.
// lastMouse starts off the screen, so a first position of (0, 0) still counts as a move.
struct State {
  std::map<int, PointerState> pointers;
  std::vector<Ref<GameObject>> mouseHover;
  Vector2 lastMouse{-1, -1};
  Ref<GameObject> selected;
};

State& S() {
  static State s;
  return s;
}

template <class I>
bool HasHandler(GameObject& g) {
  // A component that is no Behaviour has no enabled state and counts as long as it is not being
  // destroyed; a Behaviour must also be active and enabled.
  for (auto& c : g.components()) {
    if (!dynamic_cast<I*>(c.get()) || c->destroyPending()) continue;
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || b->isActiveAndEnabled()) return true;
  }
  return false;
}

// The first object, from `start` up through its parents, with a handler of that kind.
template <class I>
GameObject* FindHandler(GameObject* start) {
  // An inactive object or one with only disabled handlers is passed over, and the search goes on
  // with its parent.
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
    if (t->gameObject().activeInHierarchy() && HasHandler<I>(t->gameObject())) return &t->gameObject();
  return nullptr;
}

template <class I, class Fn>
bool Execute(GameObject* target, Fn fn) {
  if (!target) return false;
  // The matching components are gathered as Refs before any call, because a handler may add or
  // remove components and upset a loop over the live list.
  std::vector<Ref<Component>> comps;
  for (auto& c : target->components())
    if (dynamic_cast<I*>(c.get())) comps.emplace_back(c.get());
  bool any = false;
  for (auto& r : comps) {
    // Checked again just before each call: an earlier handler in this loop may have destroyed or
    // disabled this one.
    Component* c = r.get();
    if (!c || c->destroyPending()) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<I*>(c));
    any = true;
  }
  return any;
}

// The event goes to every matching component of the one object found and climbs no further.
template <class I, class Fn>
GameObject* ExecuteHierarchy(GameObject* start, Fn fn) {
  GameObject* h = FindHandler<I>(start);
  if (h) Execute<I>(h, fn);
  return h;
}

// One disabled raycaster turns the whole canvas off for pointers; a canvas without any raycaster
// still takes them.
bool RaycastEnabled(Canvas& c) {
  for (auto* r : c.gameObject().GetComponents<GraphicRaycaster>())
    if (!r->enabled()) return false;
  return true;
}

// Asks the filters on the graphic and on its parents up to the nearest canvas; the first refusal
// decides.
bool FiltersPass(Graphic& g, const Vector2& p, Camera* camera) {
  for (Transform* t = &g.transform(); t; t = t->parent()) {
    GameObject& o = t->gameObject();
    for (auto& c : o.components()) {
      auto* f = dynamic_cast<ICanvasRaycastFilter*>(c.get());
      if (!f) continue;
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isActiveAndEnabled()) continue;
      if (!f->IsRaycastLocationValid(p, camera)) return false;
    }
    // Tested after the object's own filters, so those beside the canvas still count while those
    // above it do not.
    if (o.GetComponent<Canvas>()) break;
  }
  return true;
}

// Whether the pixel lies on the graphic's rectangle as drawn (its four corners on the screen).
bool OnGraphic(const UiVisit& v, const Vector2& p) {
  const Rect& r = v.rect;
  // Written as negated comparisons so that a NaN size is refused too.
  if (!(r.width > 0) || !(r.height > 0)) return false;
  const Vector3 corners[4] = {{r.xMin(), r.yMin(), 0},
                              {r.xMax(), r.yMin(), 0},
                              {r.xMax(), r.yMax(), 0},
                              {r.xMin(), r.yMax(), 0}};
  Vector2 s[4];
  for (int i = 0; i < 4; ++i) {
    Vector3 w = v.localToWorld.MultiplyPoint3x4(corners[i]);
    if (v.camera) {
      Vector3 sp = v.camera->WorldToScreenPoint(w);
      // A corner at or behind the camera has no usable screen position, so the whole graphic
      // counts as missed.
      if (sp.z <= 0) return false;
      s[i] = Vector2(sp.x, sp.y);
    } else {
      s[i] = Vector2(w.x, w.y);
    }
  }
  // A graphic scaled to nothing (a closed panel) covers no point, though every side test of a
  // point against it would come out even.
  float area = 0;
  // The shoelace sum, twice the signed area: a 100 by 50 rectangle gives 10000, or -10000 when
  // mirrored, hence the fabs below.
  for (int i = 0; i < 4; ++i) area += s[i].x * s[(i + 1) % 4].y - s[(i + 1) % 4].x * s[i].y;
  if (!(std::fabs(area) > 1e-6f)) return false;
  bool pos = false, neg = false;
  // The sign of d tells on which side of an edge the point lies. Inside, no two signs differ,
  // whichever way the corners wind, and a point on an edge (d = 0) counts as inside. For corners
  // (0,0) to (100,50), point (120,25) gives 2500 on the first edge and -1000 on the second: a
  // miss.
  for (int i = 0; i < 4; ++i) {
    Vector2 a = s[i], b = s[(i + 1) % 4];
    float d = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    pos = pos || d > 0;
    neg = neg || d < 0;
  }
  return !(pos && neg);
}

GameObject* TopHit(const Vector2& p) {
  auto hits = EventSystem::RaycastAll(p);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

// Enter for objects newly under the pointer, exit for those it left (the hit object and its parents).
void UpdateHover(std::vector<Ref<GameObject>>& hovered, GameObject* now, PointerEventData& e) {
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = now ? &now->transform() : nullptr; t; t = t->parent()) chain.emplace_back(&t->gameObject());
  auto contains = [](const std::vector<Ref<GameObject>>& v, const Ref<GameObject>& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  e.pointerEnter = now;
  // The new chain is stored before any handler runs, and the loops work on copies, so a handler
  // that changes the hover list cannot disturb them.
  std::vector<Ref<GameObject>> old = hovered;
  hovered = chain;
  for (auto& o : old)
    if (o && !contains(chain, o))
      Execute<IPointerExitHandler>(o.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
  // Backwards, so parents are entered before children, while exits above run from child to parent.
  // Moving from one button to its sibling in a panel exits the first and enters the second; the
  // panel hears nothing.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (*it && !contains(old, *it))
      Execute<IPointerEnterHandler>(it->get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void Press(PointerState& ps, const Vector2& pos) {
  PointerEventData& e = ps.data;
  e.position = pos;
  e.pressPosition = pos;
  e.delta = Vector2::zero;
  e.eligibleForClick = true;
  e.dragging = false;
  e.used = false;
  GameObject* hit = TopHit(pos);
  e.pointerCurrentRaycast = hit;
  UpdateHover(ps.hovered, hit, e);
  GameObject* selectable = FindHandler<ISelectHandler>(hit);
  // A press outside the selected object clears the selection before the down event, so a down
  // handler that selects its own object is not undone.
  if (selectable != S().selected.get()) EventSystem::SetSelectedGameObject(nullptr);
  GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  // An object that handles clicks but not downs must still be remembered here, or Release would
  // find nothing to click.
  if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
  e.pointerPress = pressed;
  e.rawPointerPress = hit;
  e.clickTime = Time::unscaledTime;
  // Found separately from the press, so a button can hold the press while a scroll view around it
  // holds the drag.
  e.pointerDrag = FindHandler<IDragHandler>(hit);
  if (e.pointerDrag)
    Execute<IInitializePotentialDragHandler>(e.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) {
      h.OnInitializePotentialDrag(e);
    });
}

void Move(PointerState& ps, const Vector2& pos) {
  PointerEventData& e = ps.data;
  e.delta = pos - e.position;
  e.position = pos;
  // A resting finger raycasts nothing and sends no drag, but can still pass the threshold test
  // below.
  const bool moved = e.delta.sqrMagnitude() > 0;
  if (moved) UpdateHover(ps.hovered, TopHit(pos), e);
  if (e.pointerDrag && !e.dragging) {
    float threshold = static_cast<float>(EventSystem::dragThreshold());
    // Measured from the press, not the last event, and squared to spare a root: with a threshold
    // of 10, a move of (6, 8) gives 100 >= 100 and starts the drag.
    if ((pos - e.pressPosition).sqrMagnitude() >= threshold * threshold) {
      Execute<IBeginDragHandler>(e.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
      // Set after OnBeginDrag, which therefore still sees false. When the same object holds press
      // and drag, the press survives and can still end in a click.
      e.dragging = true;
      // A drag taken by another object (a scroll view around a button) ends the press: no click.
      if (e.pointerPress != e.pointerDrag) {
        Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
      }
    }
  }
  // The move that starts the drag also sends the first OnDrag, right after OnBeginDrag.
  if (e.dragging && moved && e.pointerDrag)
    Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

// Sends up, click, drop, end drag and the hover exits, in that order. A canceled pointer gets no
// click or drop, but its handlers still hear up and end drag, so they can finish.
void Release(PointerState& ps, bool canceled) {
  PointerEventData& e = ps.data;
  GameObject* hit = canceled ? nullptr : TopHit(e.position);
  e.pointerCurrentRaycast = hit;
  Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  // A click needs the release to lead to the same object as the press: down on one button and up
  // over another clicks neither.
  GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit);
  if (!canceled && e.pointerPress && e.pointerPress.get() == clickHandler && e.eligibleForClick) {
    e.clickCount = 1;
    Execute<IPointerClickHandler>(e.pointerPress.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (!canceled && e.dragging && e.pointerDrag)
    ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(e); });
  if (e.dragging && e.pointerDrag)
    Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  e.dragging = false;
  e.pointerPress = nullptr;
  e.pointerDrag = nullptr;
  // With no object under the pointer, everything it hovered gets its exit.
  UpdateHover(ps.hovered, nullptr, e);
}

void InstallIntoInput() {
  Gestures::SetOverUiTest([](const Vector2& p) { return EventSystem::IsOverUi(p); });
  Input::SetScreenSizeSource(
      [] { return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())); });
}

[[maybe_unused]] const bool kRegistered = [] {
  InstallIntoInput();
  // After Input's own update (order 0): this frame's touches, and the gestures' over-UI test.
  FrameHooks::Add(
      FramePhase::Input,
      [] {
        InstallIntoInput();  // again each frame: Input's reset for a new test world forgets them
        EventSystem::Process(Input::touches());
        // The mouse over the UI without a press (highlights), and its wheel for scroll views.
        Vector3 m = Input::mousePosition();
        Vector2 mouse(m.x, m.y);
        // A mouse at rest costs no raycast. While its button is down, Process tracks the mouse as
        // a touch instead.
        if (!Input::FindTouch(FingerIds::Mouse) && mouse != S().lastMouse) EventSystem::Hover(mouse);
        if (Vector2 wheel = Input::mouseScrollDelta(); wheel != Vector2::zero) {
          PointerEventData e;
          e.pointerId = -1;
          e.position = mouse;
          e.delta = wheel * 20.0f;  // pixels per notch
          ExecuteHierarchy<IScrollHandler>(TopHit(mouse), [&](IScrollHandler& h) { h.OnScroll(e); });
        }
      },
      100);
  FrameHooks::OnReset("ui events", [] { EventSystem::Reset(); });
  return true;
}();
}  // namespace

EventSystem* EventSystem::current() { return FindObjectOfType<EventSystem>(); }

int EventSystem::dragThreshold() {
  EventSystem* es = current();
  // Without an enabled EventSystem the threshold is 10; a negative setting counts as 0.
  return es && es->enabled() ? std::max(0, es->pixelDragThreshold) : 10;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& p) {
  std::vector<RaycastResult> hits;
  // The answer for the last canvas is remembered, so a run of graphics on one canvas looks up its
  // raycasters once.
  Canvas* skip = nullptr;
  Canvas* checked = nullptr;
  ui_detail::WalkGraphics([&](const UiVisit& v) {
    if (v.canvas != checked) {
      checked = v.canvas;
      skip = RaycastEnabled(*v.canvas) ? nullptr : v.canvas;
    }
    if (v.canvas == skip) return;
    Graphic* g = v.graphic;
    if (!g->raycastTarget || !v.blocksRaycasts || !g->isActiveAndEnabled()) return;
    if (v.clipped && !(p.x >= v.clip.xMin() && p.x <= v.clip.xMax() && p.y >= v.clip.yMin() && p.y <= v.clip.yMax()))
      return;
    if (!OnGraphic(v, p)) return;
    if (!FiltersPass(*g, p, v.camera)) return;
    hits.push_back({&g->gameObject(), g, v.canvas, p});
  });
  // The walk meets graphics from back to front, so reversing puts the topmost first.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

bool EventSystem::IsOverUi(const Vector2& p) { return !RaycastAll(p).empty(); }

bool EventSystem::IsPointerOverGameObject(int pointerId) {
  auto& ps = S().pointers;
  // A pointer that is down answers from its last known position; only id 0 falls back to the
  // mouse.
  if (auto it = ps.find(pointerId); it != ps.end()) return IsOverUi(it->second.data.position);
  if (pointerId == 0) {
    Vector3 m = Input::mousePosition();
    return IsOverUi(Vector2(m.x, m.y));
  }
  return false;
}

GameObject* EventSystem::currentSelectedGameObject() { return S().selected.get(); }

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  State& s = S();
  if (s.selected.get() == selected) return;
  Ref<GameObject> old = s.selected;
  // Stored before OnDeselect runs. If that handler selects something else, the test below fails
  // and the overtaken object gets no OnSelect.
  s.selected = selected;
  Execute<IDeselectHandler>(old.get(), [](IDeselectHandler& h) { h.OnDeselect(); });
  if (s.selected.get() == selected) Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::PointerDown(int id, const Vector2& position) {
  auto& ps = S().pointers;
  // A second down on an id that is still down cancels the first press, so its handlers get their
  // up and exits.
  if (ps.count(id)) Release(ps[id], true);
  PointerState& st = ps[id];
  st.data = PointerEventData{};
  st.data.pointerId = id;
  Press(st, position);
}

void EventSystem::PointerMove(int id, const Vector2& position) {
  auto& ps = S().pointers;
  auto it = ps.find(id);
  // A move for an unknown id, such as a finger held across a Reset, starts a new press.
  if (it == ps.end()) return PointerDown(id, position);
  Move(it->second, position);
}

void EventSystem::PointerUp(int id, const Vector2& position) {
  auto& ps = S().pointers;
  auto it = ps.find(id);
  if (it == ps.end()) return;
  Move(it->second, position);
  // Taken out of the map before Release, so a handler that presses the same id again or calls
  // Reset cannot touch the state in use.
  PointerState st = std::move(it->second);
  ps.erase(id);
  Release(st, false);
}

void EventSystem::PointerCancel(int id) {
  auto& ps = S().pointers;
  auto it = ps.find(id);
  if (it == ps.end()) return;
  PointerState st = std::move(it->second);
  ps.erase(id);
  Release(st, true);
}

void EventSystem::Click(const Vector2& position, int pointerId) {
  ui_detail::UpdateLayout();
  PointerDown(pointerId, position);
  PointerUp(pointerId, position);
}

void EventSystem::Hover(const Vector2& position) {
  State& s = S();
  // Recorded so that the frame hook does not repeat the hover for this position.
  s.lastMouse = position;
  PointerEventData e;
  e.pointerId = -1;
  e.position = position;
  UpdateHover(s.mouseHover, TopHit(position), e);
}

void EventSystem::Process(const std::vector<Touch>& touches) {
  State& s = S();
  const bool anyFromInput = std::any_of(s.pointers.begin(), s.pointers.end(),
                                        [](auto& p) { return p.second.fromInput; });
  if (touches.empty() && !anyFromInput) return;
  ui_detail::UpdateLayout();
  std::vector<int> seen;
  for (const Touch& t : touches) {
    seen.push_back(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: PointerMove(t.fingerId, t.position); break;
      case TouchPhase::Ended: PointerUp(t.fingerId, t.position); break;
      case TouchPhase::Canceled: PointerCancel(t.fingerId); break;
    }
    // Looked up again because an ended or canceled touch has already left the map.
    if (auto it = s.pointers.find(t.fingerId); it != s.pointers.end()) it->second.fromInput = true;
  }
  // A finger that vanished from the touches without an end is canceled. The ids are collected
  // first, since PointerCancel erases from the map being walked.
  std::vector<int> gone;
  for (auto& [id, p] : s.pointers)
    if (p.fromInput && std::find(seen.begin(), seen.end(), id) == seen.end()) gone.push_back(id);
  for (int id : gone) PointerCancel(id);
}

void EventSystem::SubmitText(std::string_view utf8) {
  // Text is dropped unless the selected object has a focused input field.
  if (GameObject* g = S().selected.get())
    if (auto* field = g->GetComponent<InputField>(); field && field->isFocused()) field->AppendText(utf8);
}

// Drops the state silently: no up, exit or deselect events are sent.
void EventSystem::Reset() {
  State& s = S();
  s.pointers.clear();
  s.mouseHover.clear();
  s.selected = nullptr;
  s.lastMouse = Vector2(-1, -1);
}

void EventSystem::Describe(TypeBuilder& t) { t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold); }

}  // namespace engine
