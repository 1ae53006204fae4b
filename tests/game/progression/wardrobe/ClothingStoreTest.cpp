// Ownership flags and worn menu slots of clothing items, stored under item ids and slot keys.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {
namespace {

using engine::PlayerPrefs;

// PlayerPrefs is shared by the whole process, so it is cleared before and after each test.
// Otherwise an owned or worn id could leak from one test into another.
class ClothingStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::DeleteAll(); }
  void TearDown() override { PlayerPrefs::DeleteAll(); }
};

TEST_F(ClothingStoreTest, OwnershipIsTheFlagOneUnderTheId) {
  EXPECT_FALSE(Clothing::IsIdUnlocked("clothing_hat_00"));
  Clothing::UnlockId("clothing_hat_00");
  EXPECT_TRUE(Clothing::IsIdUnlocked("clothing_hat_00"));
  EXPECT_EQ(PlayerPrefs::GetInt("clothing_hat_00"), 1);

  // Only the exact value 1 means owned; 2 is stored but does not count.
  PlayerPrefs::SetInt("clothing_hat_01", 2);
  EXPECT_FALSE(Clothing::IsIdUnlocked("clothing_hat_01"));

  Clothing::LockId("clothing_hat_00");
  EXPECT_FALSE(PlayerPrefs::HasKey("clothing_hat_00"));
  // Locking an id that was never stored must not create its key.
  Clothing::LockId("never_stored");
  EXPECT_FALSE(PlayerPrefs::HasKey("never_stored"));
}

TEST_F(ClothingStoreTest, MenuSlotsHaveTheirKeysAndOtherTypesNone) {
  struct Case {
    Clothing::Type type;
    const char* key;
  };
  // Five types have a slot key. The others, including COUNT and the out-of-range 99, must give a
  // null key, so callers have to test for null before using it.
  const Case cases[] = {{Clothing::Type::SHIRT, "selectedClothing_Torso"},
                        {Clothing::Type::PANTS, "selectedClothing_Legs"},
                        {Clothing::Type::SHOES, "selectedClothing_Feet"},
                        {Clothing::Type::MASK, "selectedClothing_Face"},
                        {Clothing::Type::HAT, "selectedClothing_Head"},
                        {Clothing::Type::GLOVES, nullptr},
                        {Clothing::Type::BODY_ARMOR, nullptr},
                        {Clothing::Type::HEAD_ARMOR, nullptr},
                        {Clothing::Type::COUNT, nullptr},
                        {static_cast<Clothing::Type>(99), nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Cleared for each case, so a value written under the wrong slot cannot carry over.
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(Clothing::SelectedClothingId(c.type), "");
    Clothing::SelectClothing(c.type, "clothing_x");
    if (c.key) {
      EXPECT_EQ(PlayerPrefs::GetString(c.key), "clothing_x");
      EXPECT_EQ(Clothing::SelectedClothingId(c.type), "clothing_x");
      Clothing::DeselectClothing(c.type);
      EXPECT_EQ(Clothing::SelectedClothingId(c.type), "");
    } else {
      // Selecting a type without a slot is ignored, and reading it back gives an empty id.
      EXPECT_EQ(Clothing::SelectedClothingId(c.type), "");
      EXPECT_EQ(Clothing::MenuSlotKey(c.type), nullptr);
    }
  }
}

}  // namespace
}  // namespace game
