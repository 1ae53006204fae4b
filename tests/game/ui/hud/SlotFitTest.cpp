// Fitting a model into a slot's box: the scale table, and a real box model centred and scaled.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/TestWorld.h"
#include "game/ui/hud/SlotModelFit.h"

using namespace engine;
namespace fit = game::SlotModelFit;

namespace {

TEST(SlotFitScale, ShrinksGunsAndFitsArmourToItsBox) {
  struct Case {
    float w, h;
    bool grow, empty;
    float scale;
  };
  const Case cases[] = {
      {3, 1, false, false, 2.0f / 3},                                 // a gun too wide shrinks to the width
      {1, 1, false, false, 1},                                        // a small gun never grows
      {1, 1, true, false, 2},                                         // armour grows to meet the box
      {1, 4, true, false, 0.5f},                                      // armour too tall shrinks to the height
      {4, 1, true, false, 0.5f},      {0.5f, 0.25f, true, false, 4},  // grows until the width meets the box first
      {0.25f, 1, true, false, 2},                                     // or the height
      {0, 0, false, true, 1},                                         // nothing to show
      {0, 0, true, true, 1},          {0, 1, true, false, 2},         // a flat model is never divided by its zero side
      {1, 0, true, false, 2},
  };
  for (const Case& c : cases) {
    const float s = fit::Scale(c.w, c.h, 2, 2, c.grow, c.empty);
    EXPECT_TRUE(std::isfinite(s));
    EXPECT_NEAR(s, c.scale, 1e-6) << c.w << " x " << c.h << (c.grow ? " grow" : "");
  }
}

class SlotFit : public ::testing::Test {
 protected:
  static Transform* Node(const char* name, Transform* parent, const Vector3& at) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(parent, false);
    g->transform().SetLocalPosition(at);
    return &g->transform();
  }
  // A box 2 by 2 around the panel's origin, its panel away from the world origin.
  game::SlotFitSet Set() {
    Transform* panel = Node("Panel", nullptr, Vector3(10, 5, 0));
    return {Node("Center", panel, Vector3::zero),   Node("Holder", panel, Vector3::zero),
            Node("Scaler", panel, Vector3::zero),   Node("Left", panel, Vector3(-1, 0, 0)),
            Node("Right", panel, Vector3(1, 0, 0)), Node("Bottom", panel, Vector3(0, -1, 0)),
            Node("Top", panel, Vector3(0, 1, 0))};
  }
  static MeshRenderer* Model(const Vector3& size, const Vector3& offset) {
    GameObject* g = GameObject::Create("Model");
    GameObject* part = GameObject::Create("Part");
    part->transform().SetParent(&g->transform(), false);
    part->transform().SetLocalPosition(offset);
    part->transform().SetLocalScale(size);
    auto* r = part->AddComponent<MeshRenderer>();
    r->SetMesh(Mesh::Primitive(PrimitiveType::Box));
    return r;
  }
  engine::testing::TestWorld world{2};
};

TEST_F(SlotFit, ModelIsCentredInItsBoxAndScaled) {
  for (bool armour : {false, true}) {
    const game::SlotFitSet set = Set();
    MeshRenderer* r = Model(Vector3(3, 1, 1), Vector3(0.7f, -0.3f, 0));
    fit::Mount(set, r->transform().parent()->gameObject().transform());
    fit::Fit(set, {r}, armour, armour);
    EXPECT_NEAR(set.scaler->localScale().x, 2.0f / 3, 1e-5) << armour;
    const Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4) << armour;
    EXPECT_NEAR(b.center.y, 5, 1e-4) << armour;
    EXPECT_NEAR(b.size().x, 2, 1e-4) << "the width meets the box";
    EXPECT_EQ(set.holder->parent(), set.scaler.get());
  }
}

TEST_F(SlotFit, InactivePartsDoNotCountAndNothingActiveLeavesScaleOne) {
  const game::SlotFitSet set = Set();
  MeshRenderer* shown = Model(Vector3(1, 1, 1), Vector3::zero);
  MeshRenderer* hidden = Model(Vector3(8, 8, 1), Vector3::zero);
  hidden->gameObject().SetActive(false);
  fit::Fit(set, {shown, hidden}, true, true);
  EXPECT_NEAR(set.scaler->localScale().x, 2, 1e-5);
  shown->gameObject().SetActive(false);
  fit::Fit(set, {shown, hidden}, true, true);
  EXPECT_EQ(set.scaler->localScale().x, 1);
}

}  // namespace
