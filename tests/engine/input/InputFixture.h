// A headless world with clean input state, and a recorder of every gesture event.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/DesktopControls.h"
#include "engine/input/Gestures.h"
#include "engine/input/Input.h"
#include "engine/testing/TestWorld.h"

namespace engine::testing {

// Gives each test a world to step and a static Input that is reset before and after, so that held
// keys or touches do not leak between tests. Members are built before the constructor body runs,
// so the reset happens once the world exists. GestureRecorder subscribes to every gesture type and
// stores a flat record of each event for tests to compare.
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    Input::Reset();
    DesktopControls::SetEnabled(false);
  }
  ~InputTest() override { Input::Reset(); }
  TestWorld world{1};
};

struct GestureRecord {
  GestureType type;
  int finger;
  Vector2 position;
  Vector2 normalized;
  bool overUi;
  int frame;
};

// The handlers capture this object's address, so a recorder must not be copied or moved. It sees
// only what is dispatched during its lifetime.
class GestureRecorder {
 public:
  GestureRecorder() {
    for (int t = 0; t < kGestureTypeCount; ++t)
      ids_.push_back(Gestures::Subscribe(static_cast<GestureType>(t), [this](const Gesture& g) {
        events.push_back({g.type, g.fingerIndex, g.position, g.normalizedPosition, g.isOverGui, Time::frameCount});
      }));
  }
  ~GestureRecorder() {
    for (int id : ids_) Gestures::Unsubscribe(id);
  }
  // The types seen, without the every-frame TouchDown noise.
  std::vector<GestureType> Types(bool withTouchDown = false) const {
    std::vector<GestureType> out;
    for (auto& e : events)
      if (withTouchDown || e.type != GestureType::TouchDown) out.push_back(e.type);
    return out;
  }
  int Count(GestureType t) const {
    int n = 0;
    for (auto& e : events) n += e.type == t;
    return n;
  }
  void Clear() { events.clear(); }
  std::vector<GestureRecord> events;

 private:
  std::vector<int> ids_;
};

}  // namespace engine::testing
