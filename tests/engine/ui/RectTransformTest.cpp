// Rectangles against their parents: anchors, pivot, size, the canvas and its scaler.
#include <cstring>
#include <functional>
#include <string>

#include "engine/ui/Canvas.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using uitest::UiTest;

class RectLayout : public UiTest {};

// Each side is checked on its own with a tolerance of 1e-3, so float rounding in the layout sums
// passes and a failure names the side that is off. The origin is the lower-left corner, with y
// counting upwards.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(RectLayout, AnchorsPivotAndSizePlaceRectanglesInPixels) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [
      {"name": "TopRight", "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "sizeDelta": [200, 50], "anchoredPosition": [-10, -20]}},
      {"name": "Stretch", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5],
        "sizeDelta": [-40, -20], "anchoredPosition": [0, 0]},
        "children": [{"name": "Centre", "transform": {"type": "RectTransform", "sizeDelta": [100, 100]}}]}
    ]}])");
  ASSERT_TRUE(errors.empty()) << errors[0];
  ExpectRect(ScreenRect("Canvas"), 0, 0, 1280, 720);
  // Both anchors and the pivot are the upper right corner, so the offset (-10, -20) puts that
  // corner at (1270, 700). Taking off the size gives the lower-left corner, (1070, 650).
  ExpectRect(ScreenRect("Canvas/TopRight"), 1280 - 10 - 200, 720 - 20 - 50, 200, 50);
  // Between its anchors the rectangle spans 1280 by 360. A negative sizeDelta shrinks that span to
  // 1240 by 340, and the centred pivot shares the loss between opposite sides, leaving 20 left and
  // right, 10 above and below.
  ExpectRect(ScreenRect("Canvas/Stretch"), 20, 10, 1240, 340);
  // The parent's centre is (20 + 620, 10 + 170) = (640, 180). A child with no anchors or pivot
  // given is centred there, so its corner lies half its size lower and to the left.
  ExpectRect(ScreenRect("Canvas/Stretch/Centre"), 640 - 50, 180 - 50, 100, 100);
  EXPECT_EQ(Rt("Canvas/Stretch").rect().size(), Vector2(1240, 340));
}

TEST_F(RectLayout, LocalPositionAndAnchoredPositionStayInStep) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "Box", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
      "pivot": [0, 0], "anchoredPosition": [30, 40]}},
      {"name": "Other", "transform": {"type": "RectTransform"}, "position": [5, 6, 0]}]}])");
  world.Step();
  RectTransform& box = Rt("Canvas/Box");
  // The canvas's pivot is its centre, so the lower-left anchor sits at (-640, -360) locally.
  EXPECT_EQ(box.localPosition(), Vector3(-610, -320, 0));
  // Ten to the right and twenty up from (-610, -320), so the anchored position has to go from (30,
  // 40) to (40, 60) by the same step.
  box.SetLocalPosition(Vector3(-600, -300, 0));
  EXPECT_EQ(box.anchoredPosition(), Vector2(40, 60));
  box.SetAnchoredPosition(Vector2(1, 2));
  // With anchors and pivot all at the lower-left corner of an unscaled canvas, the anchored
  // position and the screen position are the same numbers.
  EXPECT_EQ(ScreenRect("Canvas/Box").position(), Vector2(1, 2));
  EXPECT_EQ(Rt("Canvas/Other").anchoredPosition(), Vector2(5, 6)) << "an authored position places the rectangle";
  // Reparenting keeps the world place; the anchored position follows the new parent.
  box.SetParent(&Rt("Canvas/Other"), true);
  EXPECT_EQ(ScreenRect("Canvas/Other/Box").position(), Vector2(1, 2));
  // Other's centre is at (645, 366) on the screen and it is 100 by 100, so the corner Box is
  // anchored to lies at (595, 316). Staying at (1, 2) therefore takes an anchored position of
  // (-594, -314).
  EXPECT_EQ(box.anchoredPosition(), Vector2(1 - 645 + 50, 2 - 366 + 50));
}

TEST_F(RectLayout, OffsetsAndEdgesMoveTheRightSides) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "Box", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "sizeDelta": [0, 0]}}]}])");
  RectTransform& box = Rt("Canvas/Box");
  // With the anchors on the parent's opposite corners, the offsets are the distances from those
  // corners. A negative offsetMax pulls the upper right corner inwards, so the width becomes 1280
  // - 10 - 30 and the height 720 - 20 - 40.
  box.SetOffsetMin(Vector2(10, 20));
  box.SetOffsetMax(Vector2(-30, -40));
  ExpectRect(ScreenRect("Canvas/Box"), 10, 20, 1280 - 40, 720 - 60);
  // Each call settles one axis and replaces the stretch set up above. The top edge ends at 720 - 5
  // = 715 with the bottom at 615; the right edge ends at 1265 with the left at 1065.
  box.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 100);
  box.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 15, 200);
  ExpectRect(ScreenRect("Canvas/Box"), 1280 - 15 - 200, 720 - 5 - 100, 200, 100);
}

TEST_F(RectLayout, ScalerKeepsTheReferenceLayoutOnAnyScreen) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"},
    "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1920, 1080],
      "matchWidthOrHeight": 0.5}],
    "children": [{"name": "Corner", "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
      "pivot": [1, 0], "sizeDelta": [300, 150]}}]}])");
  world.Step();
  // 1280 / 1920 and 720 / 1080 are both 2/3, so the blend between matching width and matching
  // height gives the same factor whatever its weight.
  EXPECT_NEAR(GameObject::Find("Canvas")->GetComponent<Canvas>()->scaleFactor(), 2.0f / 3.0f, 1e-4f);
  // The canvas measures itself in reference units around its central pivot, hence the corner at
  // half of 1920 by 1080. On the screen those units shrink by the factor, so the corner box of 300
  // by 150 covers 200 by 100 pixels.
  ExpectRect(Rt("Canvas").rect(), -960, -540, 1920, 1080);
  ExpectRect(ScreenRect("Canvas/Corner"), 1280 - 200, 0, 200, 100);
  // Half the former screen makes the factor 1/3, and 300 by 150 units become 100 by 50 pixels. The
  // step comes before the check so that the scaler can take up the new size.
  Screen::SetSize(640, 360);
  world.Step();
  ExpectRect(ScreenRect("Canvas/Corner"), 640 - 100, 0, 100, 50);
  // A change of screen alters the scale only; positions in reference units stay as they were
  // authored.
  EXPECT_EQ(Rt("Canvas/Corner").anchoredPosition(), Vector2::zero);
}

TEST_F(RectLayout, LayoutGroupsStackTheirChildren) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "List", "transform": {"type": "RectTransform", "sizeDelta": [200, 0]},
      "components": [{"type": "VerticalLayoutGroup", "padding": [5, 5, 10, 10], "spacing": 4,
        "childControlWidth": true, "childControlHeight": true, "childForceExpandHeight": false},
        {"type": "ContentSizeFitter", "verticalFit": 2}],
      "children": [
        {"name": "A", "transform": {"type": "RectTransform"}, "components": [{"type": "LayoutElement", "preferredHeight": 30}]},
        {"name": "Off", "active": false, "transform": {"type": "RectTransform"}},
        {"name": "B", "transform": {"type": "RectTransform"}, "components": [{"type": "LayoutElement", "preferredHeight": 50}]},
        {"name": "Free", "transform": {"type": "RectTransform", "sizeDelta": [10, 10]}, "components": [{"type": "LayoutElement", "ignoreLayout": true}]}
      ]}]}])");
  ASSERT_TRUE(errors.empty()) << errors[0];
  world.Step();
  Rect list = ScreenRect("Canvas/List");
  // The fitter replaces the authored height of 0 with that of the content: padding, A, one gap, B
  // and padding, 104 in all. Off is inactive and Free ignores the layout, so neither adds height
  // or a gap.
  EXPECT_NEAR(list.height, 10 + 30 + 4 + 50 + 10, 1e-3f);
  Rect a = ScreenRect("Canvas/List/A"), b = ScreenRect("Canvas/List/B");
  // Children stack downwards while y counts upwards, so the first child hangs from the list's yMax
  // and the next one from the first child's yMin.
  EXPECT_NEAR(a.yMax(), list.yMax() - 10, 1e-3f);
  EXPECT_NEAR(a.height, 30, 1e-3f);
  // The group controls the width, so the child fills the 200 of the list less 5 of padding on
  // either side.
  EXPECT_NEAR(a.width, 190, 1e-3f);
  EXPECT_NEAR(a.xMin(), list.xMin() + 5, 1e-3f);
  EXPECT_NEAR(b.yMax(), a.yMin() - 4, 1e-3f);
  EXPECT_NEAR(b.height, 50, 1e-3f);
  EXPECT_EQ(ScreenRect("Canvas/List/Free").size(), Vector2(10, 10));
}

TEST_F(RectLayout, GridPlacesCellsThreeToARowFromTheTopLeft) {
  Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
    "children": [{"name": "Grid", "transform": {"type": "RectTransform", "sizeDelta": [400, 0]},
      "components": [{"type": "GridLayoutGroup", "cellSize": [100, 80], "cellSpacing": [10, 6], "constraintCount": 3,
        "padding": [5, 5, 8, 8]}, {"type": "ContentSizeFitter", "verticalFit": 2}],
      "children": [
        {"name": "C0", "transform": {"type": "RectTransform"}}, {"name": "C1", "transform": {"type": "RectTransform"}},
        {"name": "Off", "active": false, "transform": {"type": "RectTransform"}},
        {"name": "C2", "transform": {"type": "RectTransform"}}, {"name": "C3", "transform": {"type": "RectTransform"}}
      ]}]}])");
  ASSERT_TRUE(errors.empty()) << errors[0];
  world.Step();
  const Rect grid = ScreenRect("Canvas/Grid");
  // Four active children at three to a row need two rows, so the height is 80 twice, one gap of 6
  // and 8 of padding at both ends: 182.
  EXPECT_NEAR(grid.height, 8 + 80 + 6 + 80 + 8, 1e-3f) << "two rows";
  const Rect c0 = ScreenRect("Canvas/Grid/C0"), c2 = ScreenRect("Canvas/Grid/C2"), c3 = ScreenRect("Canvas/Grid/C3");
  EXPECT_NEAR(c0.xMin(), grid.xMin() + 5, 1e-3f);
  EXPECT_NEAR(c0.yMax(), grid.yMax() - 8, 1e-3f);
  EXPECT_EQ(c0.size(), Vector2(100, 80));
  // The third cell starts two steps of 100 + 10 after the padding. Had Off taken a cell, C2 would
  // have wrapped to the second row.
  EXPECT_NEAR(c2.xMin(), grid.xMin() + 5 + 2 * 110, 1e-3f) << "the inactive child takes no cell";
  EXPECT_NEAR(c3.xMin(), grid.xMin() + 5, 1e-3f);
  EXPECT_NEAR(c3.yMax(), c0.yMin() - 6, 1e-3f);
}

}  // namespace

namespace {

using namespace engine;

// World corners as made without anything kept: the synced rectangle through the full matrix.
void ExpectCornersAsMadeNow(const RectTransform& rt, const std::string& who) {
  SCOPED_TRACE(who);
  Vector3 got[4], local[4];
  // Asked for before the other two, so that neither of them can bring a kept answer up to date
  // before it is read.
  rt.GetWorldCorners(got);
  rt.GetLocalCorners(local);
  const Matrix4x4 m = rt.localToWorldMatrix();
  for (int i = 0; i < 4; ++i) {
    const Vector3 want = m.MultiplyPoint3x4(local[i]);
    // The bytes are compared, with no tolerance: a kept corner must come from the same arithmetic
    // as a new one, and even 0 against -0 counts as a difference.
    EXPECT_EQ(std::memcmp(&got[i], &want, sizeof want), 0) << "corner " << i;
  }
}

TEST_F(RectLayout, KeptWorldCornersFollowEveryChangeOnTheWayToTheRoot) {
  // All changes take the same four objects in the same order, so one loop can run them; each
  // lambda names only the ones it uses.
  struct Case {
    const char* name;
    std::function<void(RectTransform& canvas, RectTransform& mid, RectTransform& box, Transform& other)> change;
  };
  const Case cases[] = {
      {"canvas moved", [](RectTransform& c, RectTransform&, RectTransform&, Transform&) { c.SetPosition({3, 4, 0}); }},
      {"mid rotated",
       [](RectTransform&, RectTransform& m, RectTransform&, Transform&) {
         m.SetLocalRotation(Quaternion::Euler(0, 0, 30));
       }},
      {"mid scaled", [](RectTransform&, RectTransform& m, RectTransform&, Transform&) { m.SetLocalScale({2, 1, 1}); }},
      {"mid resized, box stretched",
       [](RectTransform&, RectTransform& m, RectTransform&, Transform&) { m.SetSizeDelta({50, 70}); }},
      {"box anchors", [](RectTransform&, RectTransform&, RectTransform& b, Transform&) {
         b.SetAnchors({0, 0}, {0.5f, 1});
       }},
      {"box pivot", [](RectTransform&, RectTransform&, RectTransform& b, Transform&) { b.SetPivot({0, 0}); }},
      {"box re-parented keeping its place",
       [](RectTransform&, RectTransform&, RectTransform& b, Transform& o) { b.SetParent(&o, true); }},
      {"box re-parented", [](RectTransform&, RectTransform&, RectTransform& b, Transform& o) { b.SetParent(&o, false); }},
      {"other moved after the box went under it",
       [](RectTransform&, RectTransform&, RectTransform& b, Transform& o) {
         b.SetParent(&o, false);
         // Reading here fills the kept corners under the new parent, so the move that follows has
         // to reach the box through Other and not through the parent it left.
         Vector3 c[4];
         b.GetWorldCorners(c);
         o.SetLocalPosition({9, 9, 9});
       }},
      {"box sibling index", [](RectTransform&, RectTransform&, RectTransform& b, Transform&) { b.SetAsFirstSibling(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Every case gets a new tree, since a change would carry over into the next one. Spare comes
    // before Box so that making Box the first sibling really alters the order.
    Load(R"([{"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
      "children": [{"name": "Mid", "transform": {"type": "RectTransform", "sizeDelta": [300, 200],
        "anchoredPosition": [12, -7]},
        "children": [{"name": "Spare", "transform": {"type": "RectTransform"}},
          {"name": "Box", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [-10, -10]}}]},
        {"name": "Other", "transform": {"type": "RectTransform", "anchoredPosition": [100, 100]}}]}])");
    world.Step();
    RectTransform& box = Rt("Canvas/Mid/Box");
    Vector3 before[4];
    // The values are not compared with anything. The call is there to have corners kept before the
    // change; without it the check below would start from nothing kept and could not show a stale
    // answer.
    box.GetWorldCorners(before);
    k.change(Rt("Canvas"), Rt("Canvas/Mid"), box, Rt("Canvas/Other"));
    ExpectCornersAsMadeNow(box, "right after");
    world.Step();
    ExpectCornersAsMadeNow(box, "a frame later");
    // Removed at once, because the next round looks its objects up by name and must not meet this
    // Canvas again.
    Object::DestroyImmediate(&Rt("Canvas").gameObject());
  }
}

}  // namespace
