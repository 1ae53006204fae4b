// The HUD canvas of the arena laid out at 16:9, 4:3 and 21:9: every control stays on the screen
// and none covers another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/match/MatchFixture.h"

namespace {

using namespace matchtest;

class HudLayout : public MatchWorld {};

// Gives the upright box around the control's four corners. A missing object is reported here; a
// missing RectTransform only yields an empty Rect, which the caller's width check then fails.
Rect ScreenRect(const char* path) {
  GameObject* g = GameObject::Find(path);
  EXPECT_NE(g, nullptr) << path;
  auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
  if (!rt) return Rect();
  rt->SyncChain();
  Vector3 c[4];
  rt->GetWorldCorners(c);
  // Taking the extremes of all four corners keeps the width and height from going negative,
  // whatever order the corners come in.
  const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
  const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

TEST_F(HudLayout, ControlsStayOnScreenAndApartAtThreeAspects) {
  Arena();
  world.Step();
  // The feed and the banner shrink to nothing while idle: measure them as they show.
  for (const char* path : {"Hud/Gameplay/KillFeed", "Hud/Gameplay/Banner"}) {
    GameObject* g = GameObject::Find(path);
    ASSERT_NE(g, nullptr);
    // A running animator would write its idle scale again on the next step and undo the scale set
    // below.
    g->GetComponent<Animator>()->SetEnabled(false);
    g->transform().SetLocalScale(Vector3::one);
  }
  // The two count labels are children of the Health and Grenade slots but are listed beside them,
  // so a label must not overlap even its own slot.
  const std::vector<std::string> controls = {
      "Hud/Gameplay/PlayersLeft",     "Hud/Gameplay/LeaveButton",  "Hud/Gameplay/MiniMapFrame",
      "Hud/Gameplay/ZoneTimer",       "Hud/Gameplay/KillFeed",     "Hud/Gameplay/Banner",
      "Hud/Gameplay/FireButton",      "Hud/Gameplay/Slots/Pistol", "Hud/Gameplay/Slots/Smg",
      "Hud/Gameplay/Slots/Rifle",     "Hud/Gameplay/Slots/Shotgun", "Hud/Gameplay/Slots/Head",
      "Hud/Gameplay/Slots/Face",      "Hud/Gameplay/Slots/Body",   "Hud/Gameplay/Slots/Backpack",
      "Hud/Gameplay/Slots/Leg",       "Hud/Gameplay/Slots/Foot",   "Hud/Gameplay/Slots/Health",
      "Hud/Gameplay/Slots/Grenade",   "Hud/Gameplay/Slots/Health/HealthCount",
      "Hud/Gameplay/Slots/Grenade/GrenadeCount"};
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}, std::pair{2560, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    // The step after the resize lets the canvas lay itself out for the new size before anything is
    // measured.
    world.Step();
    std::vector<Rect> rects;
    for (const std::string& path : controls) {
      const Rect r = ScreenRect(path.c_str());
      EXPECT_GE(r.xMin(), 0) << path;
      EXPECT_GE(r.yMin(), 0) << path;
      EXPECT_LE(r.xMax(), w) << path;
      EXPECT_LE(r.yMax(), h) << path;
      // An empty Rect at the origin would pass the four edge checks above; this one catches it,
      // along with controls that have collapsed.
      EXPECT_GT(r.width, 20) << path;
      rects.push_back(r);
    }
    // Starting b after a compares each pair once and never a control with itself.
    for (std::size_t a = 0; a < rects.size(); ++a)
      for (std::size_t b = a + 1; b < rects.size(); ++b) {
        const Rect& p = rects[a];
        const Rect& q = rects[b];
        // Two boxes are apart if they are separated on either axis. Shared edges are allowed: one
        // ending at x = 100 and another starting at 100 pass.
        const bool apart = p.xMax() <= q.xMin() || q.xMax() <= p.xMin() || p.yMax() <= q.yMin() || q.yMax() <= p.yMin();
        EXPECT_TRUE(apart) << controls[a] << " covers " << controls[b];
      }
  }
}

}  // namespace
