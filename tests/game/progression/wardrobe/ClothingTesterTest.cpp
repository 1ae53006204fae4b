// The clothing test scene's driver on the authored bodies and heads: each body gets its head and
// turns with the clock, items keep being put on every 0.2 s, and the heads switch faces each second.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/progression/wardrobe/ClothingTester.h"
#include "tests/game/combat/ModelsFixture.h"

namespace game {
namespace {

using namespace engine;

class ClothingTesterTest : public ModelsFixture {};

TEST_F(ClothingTesterTest, BodiesWearTheirHeadsTurnAndKeepChangingClothes) {
  auto* tester = GameObject::Create("Tester")->AddComponent<ClothingTester>();
  for (const char* id : {"male_head_01", "female_head_02"}) {
    Head* head = Head::Create(id);
    ASSERT_NE(head, nullptr);
    head->gameObject().SetActive(true);
    Body* body = Body::Create(head->male);
    ASSERT_NE(body, nullptr);
    tester->heads.emplace_back(head);
    tester->bodies.emplace_back(body);
  }
  for (const char* id : {"clothing_shirt_01", "clothing_hat_00"})
    tester->clothing.push_back(PrefabFactory::FindEntry(factory->clothingEntries, id)->gameObject);
  // No clearing, the shirt; no clearing, the hat.
  Random::Script({0.5f, 0.0f, 0.5f, 0.99f});
  world.Step();
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(tester->bodies[i]->head.get(), tester->heads[i].get());

  world.StepSeconds(0.45);
  for (const Ref<Body>& body : tester->bodies) {
    std::vector<std::string> worn;
    for (Clothing* c : body->gameObject().GetComponentsInChildren<Clothing>(true)) worn.push_back(c->id);
    EXPECT_EQ(worn, (std::vector<std::string>{"clothing_shirt_01", "clothing_hat_00"}));
  }
  const float expected = std::fmod(20 * Time::time, 360.0f);
  EXPECT_LT(Quaternion::Angle(tester->bodies[0]->transform().rotation(), Quaternion::Euler(0, expected, 0)), 0.5f);

  Random::ClearScript();
  world.StepSeconds(0.7);
  for (const Ref<Head>& head : tester->heads) EXPECT_TRUE(head->headModel_shooting->activeSelf());
  world.StepSeconds(1);
  for (const Ref<Head>& head : tester->heads) EXPECT_TRUE(head->headModel_normal->activeSelf());
}

}  // namespace
}  // namespace game
