// Texture scrolling, the flip-book tile sheet and the rod's random material, on a fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/TestWorld.h"
#include "game/core/effects/AnimatedTexture.h"
#include "game/core/effects/Rod.h"
#include "game/core/effects/TextureScroll.h"

using namespace engine;
using game::AnimatedTexture;
using game::Rod;
using game::TextureScroll;

namespace {

void ExpectNear(const Vector2& actual, const Vector2& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// Each call makes a separate material, so tests can tell materials apart by pointer as well as by
// name.
MaterialPtr Named(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

}  // namespace

TEST(TextureScrollTest, ScrollsEveryActiveRendererOfItsHierarchyOnItsOwnCopy) {
  struct Case {
    float horizontal, vertical;
    Vector2 afterOneSecond;
  };
  // After one second the offset equals the speed itself, sign included. The zero row shows that a
  // still texture does not drift.
  const Case cases[] = {{1, 0, {1, 0}}, {2, -0.5f, {2, -0.5f}}, {0, 0, {0, 0}}};
  for (const Case& c : cases) {
    engine::testing::TestWorld world(1, 0.25);  // quarter-second frames keep the sums exact
    MaterialPtr shared = Named("Water");
    GameObject* root = CreatePrimitive(PrimitiveType::Plane, "Root");
    GameObject* child = CreatePrimitive(PrimitiveType::Plane, "Child");
    GameObject* hidden = CreatePrimitive(PrimitiveType::Plane, "Hidden");
    child->transform().SetParent(&root->transform());
    hidden->transform().SetParent(&child->transform());
    hidden->SetActive(false);
    // All three renderers start on one material object. A scroll written straight to it would move
    // the hidden plane too and would show up in the check on the shared offset below.
    for (GameObject* g : {root, child, hidden}) g->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    auto* scroll = root->AddComponent<TextureScroll>();
    scroll->horizontalSpeed = c.horizontal;
    scroll->verticalSpeed = c.vertical;

    // Four quarter-second frames add up to exactly one second.
    world.Step(4);
    const std::string what = "speed " + std::to_string(c.horizontal) + ", " + std::to_string(c.vertical);
    ExpectNear(root->GetComponent<MeshRenderer>()->material()->mainTextureOffset(), c.afterOneSecond, what);
    ExpectNear(child->GetComponent<MeshRenderer>()->material()->mainTextureOffset(), c.afterOneSecond, what);
    EXPECT_EQ(shared->mainTextureOffset(), Vector2(0, 0)) << "the shared material stays as authored";
    EXPECT_EQ(hidden->GetComponent<MeshRenderer>()->sharedMaterial(), shared) << "an inactive object is skipped";
  }
}

// Members are initialised in the order they are declared: the world has to exist before the sheet
// is created in it, and the sheet before the component is added to it. Keep that order when adding
// fields.
class AnimatedTextureTest : public ::testing::Test {
 protected:
  engine::testing::TestWorld world{1};  // 1/60 s frames: odd frames fall mid-tile at 30 tiles a second
  GameObject* sheet = CreatePrimitive(PrimitiveType::Quad, "Sheet");
  AnimatedTexture* anim = sheet->AddComponent<AnimatedTexture>();
  MaterialPtr material() { return sheet->GetComponent<MeshRenderer>()->material(); }
};

TEST_F(AnimatedTextureTest, DefaultsPlayTheFourTilesTopLeftFirstWhileScrolling) {
  struct Case {
    int frame;
    int column, row;
  };
  // At 30 tiles a second and 60 frames a second the tile is floor(frame / 2) modulo 4. Frame 7
  // gives floor(3.5) = 3, the last tile; frame 9 gives 4, which wraps to 0; frame 63 gives 31, and
  // 31 modulo 4 is 3 again.
  const Case cases[] = {
      {1, 0, 0},  // top-left
      {3, 1, 0},  // top-right
      {5, 0, 1},  // bottom-left
      {7, 1, 1},  // bottom-right
      {9, 0, 0},  // and round again
      {63, 1, 1},
  };
  int stepped = 0;
  for (const Case& c : cases) {
    // The frame numbers in the table are totals since the start, so only the difference to the
    // previous row is stepped. The rows must therefore stay in ascending order.
    world.Step(c.frame - stepped);
    stepped = c.frame;
    // The vertical offset counts from the bottom of the sheet, which is why the top row has 0.5
    // and the bottom row 0. For frame 5, column 0 and row 1, the expected offset is (5 / 60, 0).
    const float t = static_cast<float>(c.frame) / 60.0f;
    const std::string what = "frame " + std::to_string(c.frame);
    // One sheet width of sideways scroll per second on top of the tile's column.
    ExpectNear(material()->GetTextureOffset("_MainTex"),
               {0.5f * static_cast<float>(c.column) + t, 0.5f - 0.5f * static_cast<float>(c.row)}, what);
    ExpectNear(material()->GetTextureScale("_MainTex"), {0.5f, 0.5f}, what);
  }
}

TEST_F(AnimatedTextureTest, ScaleObjectWidensTheTiles) {
  GameObject* scaler = GameObject::Create("Scaler");
  // The three axes have different scales so that a mix-up shows. Four columns give a tile width of
  // 1 / 4, and times 3 that is 0.75; the y scale of 7 must leave the height at 1 / 1.
  scaler->transform().SetLocalScale(Vector3(3, 7, 1));
  anim->scaleObject = &scaler->transform();
  anim->uvAnimationTileX = 4;
  anim->uvAnimationTileY = 1;
  world.Step();
  ExpectNear(material()->GetTextureScale("_MainTex"), {0.75f, 1.0f}, "x scaled by 3, y by the one row");
}

TEST_F(AnimatedTextureTest, DegenerateAuthoredNumbersStillGiveATileOfTheSheet) {
  struct Case {
    int tilesX, tilesY;
    float fps;
    AnimatedTexture::Frame expected;
  };
  // The time is picked so that rate times time is not a whole number: 30 * 2.25 = 67.5 is floored
  // to frame 67, and -29 * 2.25 = -65.25 is floored down to -66, not cut to -65. On four tiles,
  // -66 + 68 = 2. The horizontal offset is t in each row because every expected tile is in column
  // 0.
  const float t = 2.25f;
  const Case cases[] = {
      {0, 0, 30, {{t, 0}, {1, 1}}},                 // no tiles counts as one whole-sheet tile
      {-3, 2, 30, {{t, 0}, {1, 0.5f}}},             // a 1 x 2 sheet: frame 67 is the bottom row
      {2, 2, -29, {{t, 0}, {0.5f, 0.5f}}},          // frame -66 wraps onto tile 2, bottom-left
      {2, 2, 1e30f, {{t, 0.5f}, {0.5f, 0.5f}}},     // a frame number far past the int range
      {2, 2, INFINITY, {{t, 0.5f}, {0.5f, 0.5f}}},  // no frame number: the first tile
  };
  for (const Case& c : cases) {
    anim->uvAnimationTileX = c.tilesX;
    anim->uvAnimationTileY = c.tilesY;
    anim->framesPerSecond = c.fps;
    // FrameAt takes the time as an argument, so the numbers are tested without stepping the world.
    const AnimatedTexture::Frame f = anim->FrameAt(t);
    const std::string what = std::to_string(c.tilesX) + "x" + std::to_string(c.tilesY) + " at " + std::to_string(c.fps);
    ExpectNear(f.offset, c.expected.offset, what);
    ExpectNear(f.scale, c.expected.scale, what);
  }
}

class RodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink holds a pointer to this fixture and copies each line, since the string_view it
    // receives need not outlive the call.
    Debug::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
  }
  // An empty sink replaces the one that captured the fixture; otherwise a line logged after the
  // test would be written to a destroyed vector.
  void TearDown() override { Debug::SetSink({}); }

  engine::testing::TestWorld world{1};
  std::vector<std::string> log;
  MaterialPtr authored = Named("Authored");
  // The initialiser reads the authored material, so this member must stay declared below it, and
  // below the world that the object is created in.
  GameObject* rod = [this] {
    GameObject* g = GameObject::Create("Rod");
    g->AddComponent<SkinnedMeshRenderer>()->SetSharedMaterial(authored);
    return g;
  }();
};

TEST_F(RodTest, DrawsOneOfNineMaterialsAndLogsTheIndex) {
  auto* r = rod->AddComponent<Rod>();
  // The list is filled before the first frame, because the draw happens in the component's start,
  // which the step below runs.
  for (int i = 0; i < 9; ++i) r->materials.push_back(Named("Rod" + std::to_string(i)));
  Random::Script({0.5f});  // 0 + floor(0.5 * 9) = 4
  world.Step();
  EXPECT_EQ(rod->GetComponent<SkinnedMeshRenderer>()->sharedMaterial()->name, "Rod4");
  EXPECT_NE(std::find(log.begin(), log.end(), "随机数4"), log.end());
}

TEST_F(RodTest, ADrawPastAShortListKeepsTheAuthoredMaterial) {
  auto* r = rod->AddComponent<Rod>();
  r->materials = {Named("Rod0"), nullptr, Named("Rod2")};
  // The draw is over nine entries however long the list is: floor(0.9 * 9) = 8 and floor(0.15 * 9)
  // = 1. Both ways of finding no material must leave the renderer as it was.
  for (float draw : {0.9f, 0.15f}) {  // index 8 is past the end; index 1 is an empty entry
    Random::Script({draw});
    // Start is called by hand so that each scripted number gives one draw without waiting for a
    // frame.
    r->Start();
    EXPECT_EQ(rod->GetComponent<SkinnedMeshRenderer>()->sharedMaterial(), authored) << "draw " << draw;
  }
  EXPECT_NE(std::find(log.begin(), log.end(), "随机数8"), log.end()) << "the draw is logged all the same";
}
