// A headless world with a clean screen and event system, UI trees from scene data, and a probe
// behaviour that records the pointer events and the operations called on it.
#pragma once
#include <gtest/gtest.h>

#include "engine/json/Value.h"
#include <string>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace uitest {

// Being a static local of an inline function, the list is one and the same for every source file
// that includes this header. Probes anywhere append to it, so it keeps the order of events across
// objects.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Entries read label, colon, event, so one list can tell several probes apart: Choose(3) on a
// probe labelled "A" logs "A:Choose 3". The label, OnClicked and Choose are registered by name in
// Describe, which lets scene data refer to them.
class UiProbe : public engine::Behaviour,
                public engine::IPointerDownHandler,
                public engine::IPointerUpHandler,
                public engine::IPointerClickHandler,
                public engine::IBeginDragHandler,
                public engine::IDragHandler,
                public engine::IEndDragHandler,
                public engine::IDropHandler {
 public:
  std::string label;
  void OnClicked() { Log().push_back(label + ":OnClicked"); }
  void Choose(int i) { Log().push_back(label + ":Choose " + std::to_string(i)); }
  void OnPointerDown(engine::PointerEventData&) override { Log().push_back(label + ":down"); }
  void OnPointerUp(engine::PointerEventData&) override { Log().push_back(label + ":up"); }
  void OnPointerClick(engine::PointerEventData&) override { Log().push_back(label + ":click"); }
  void OnBeginDrag(engine::PointerEventData&) override { Log().push_back(label + ":begin"); }
  void OnDrag(engine::PointerEventData&) override { Log().push_back(label + ":drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Log().push_back(label + ":end"); }
  void OnDrop(engine::PointerEventData&) override { Log().push_back(label + ":drop"); }
  static void Describe(engine::TypeBuilder& t);
};

// Only drags (no click or press handling), like a joystick area.
class DragProbe : public engine::Behaviour,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData&) override { Log().push_back("drag:begin"); }
  void OnDrag(engine::PointerEventData&) override { Log().push_back("drag:drag"); }
  void OnEndDrag(engine::PointerEventData&) override { Log().push_back("drag:end"); }
};

// Empties the log after copying it, so each call gives only what was recorded since the one
// before.
inline std::vector<std::string> Take() {
  auto l = Log();
  Log().clear();
  return l;
}

class UiTest : public ::testing::Test {
 protected:
  // Members are built before this body runs and destroyed after the destructor's body, so both
  // rounds of resetting happen while `world` exists. Tests in one process share the screen, the
  // event system and the log, and would otherwise see each other's leftovers.
  UiTest() {
    engine::Screen::Reset();
    engine::EventSystem::Reset();
    Log().clear();
  }
  ~UiTest() override {
    engine::EventSystem::Reset();
    engine::Screen::Reset();
  }
  // The text must be valid JSON, as the parsed value is dereferenced straight away. `errors` is
  // replaced on each call, so it speaks of the latest load only.
  std::vector<engine::GameObject*> Load(const char* json) {
    engine::LoadContext ctx;
    auto roots = engine::SceneLoader::Load(*engine::Json::Parse(json), ctx);
    errors = ctx.errors;
    return roots;
  }
  // By path from a root, through inactive objects too.
  static engine::GameObject* Obj(std::string_view path) {
    // "Canvas/Row/Button" is split into the root "Canvas" and the rest, "Row/Button", which is
    // looked up below it. Without a slash the whole path is the root's name. The result is null
    // when either part is not found.
    auto slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    engine::Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  }
  static engine::RectTransform& Rt(const char* path) {
    engine::GameObject* g = engine::GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    // The cast is to a reference, so an object with a plain Transform throws std::bad_cast instead
    // of giving null.
    return dynamic_cast<engine::RectTransform&>(g->transform());
  }
  static engine::Rect ScreenRect(const char* path) {
    return engine::RectTransformUtility::ScreenRect(Rt(path), nullptr);
  }
  static engine::Vector2 Center(const char* path) { return ScreenRect(path).center(); }
  engine::testing::TestWorld world;
  std::vector<std::string> errors;
};

}  // namespace uitest
