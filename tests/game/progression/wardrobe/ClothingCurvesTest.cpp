// The stat curves and upgrade bonuses of clothing, and the damage a hit leaves after armour.
#include <gtest/gtest.h>

#include "game/progression/wardrobe/Clothing.h"

namespace game {
namespace {

TEST(ClothingCurvesTest, CurvesFollowTheirSampleTables) {
  struct Case {
    float stat, armor, speed;
  };
  const Case cases[] = {{-20, -0.3f, 0.75f}, {-10, 0, 0.75f},   {0, 0.3f, 1.0f},  {5, 0.45f, 1.125f},
                        {10, 0.6f, 1.25f},   {20, 0.9f, 1.25f}, {30, 1.2f, 1.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stat);
    EXPECT_NEAR(Clothing::ActualArmor(c.stat), c.armor, 1e-5f);
    EXPECT_NEAR(Clothing::ActualSpeed(c.stat), c.speed, 1e-6f);
    EXPECT_NEAR(Clothing::ActualVisibility(c.stat), c.speed, 1e-6f);
  }
  EXPECT_FLOAT_EQ(Clothing::ActualArmor(-10), Clothing::minArmor);
  EXPECT_FLOAT_EQ(Clothing::ActualArmor(10), Clothing::maxArmor);
}

TEST(ClothingCurvesTest, UpgradeBonusesRiseToThreeAtLevelFive) {
  const std::pair<int, float> cases[] = {{-1, 0}, {0, 0}, {1, 0.6f}, {4, 2.4f}, {5, 3}, {7, 3}};
  for (auto [level, bonus] : cases) {
    SCOPED_TRACE(level);
    EXPECT_NEAR(Clothing::ArmorBonus(level), bonus, 1e-6f);
    EXPECT_NEAR(Clothing::SpeedBonus(level), bonus, 1e-6f);
    EXPECT_NEAR(Clothing::CapacityBonus(level), bonus, 1e-6f);
  }
}

TEST(ClothingCurvesTest, ArmourBeyondFullResistanceNeverHeals) {
  // Five worn combos of 5 armour each plus the top armour upgrade: 28, past the sum of 23.3
  // where the straight line crosses a resistance of 1.
  Clothing::ClothingComboDescriptor combo;
  combo.armorStat = 5;
  const float sum = 5 * combo.armorStat + Clothing::ArmorBonus(5);
  ASSERT_GT(Clothing::ActualArmor(sum), 1.0f);

  const float resistance = Clothing::DamageResistance(sum);
  EXPECT_FLOAT_EQ(resistance, 1.0f);
  EXPECT_FLOAT_EQ(Clothing::DamageAfterArmor(0.25f, resistance), 0.0f);
  EXPECT_FLOAT_EQ(Clothing::DamageAfterArmor(0.25f, Clothing::ActualArmor(sum)), 0.0f);

  // Below that point the curve applies as it stands, negative armour included.
  EXPECT_FLOAT_EQ(Clothing::DamageResistance(0), 0.3f);
  EXPECT_NEAR(Clothing::DamageAfterArmor(0.5f, Clothing::DamageResistance(0)), 0.35f, 1e-6f);
  EXPECT_NEAR(Clothing::DamageAfterArmor(0.5f, Clothing::DamageResistance(-20)), 0.65f, 1e-6f);
}

}  // namespace
}  // namespace game
