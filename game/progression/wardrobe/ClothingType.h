// Clothing::Type and Clothing::UnlockType: the slot kind of a clothing item and how the wardrobe
// unlocks it. Declared apart from Clothing so the catalogue's lists can be indexed by it.
#pragma once
#include <cstdint>

namespace game {

enum class ClothingType : std::int32_t {
  SHIRT = 0,
  PANTS = 1,
  GLOVES = 2,
  SHOES = 3,
  LEG_ARMOR = 4,
  BODY_ARMOR = 5,
  BELT = 6,
  MASK = 7,
  HAT = 8,
  BACKPACK = 9,
  JACKET = 10,
  HEAD_ARMOR = 11,
  COUNT = 12,
};

enum class ClothingUnlockType : std::int32_t {
  LOOTBOX = 0,
  FACEBOOK_LIKE = 1,
  TWITTER_FOLLOW = 2,
  YOUTUBE_SUBSCRIBE = 3,
  SHARE_SOCIAL = 4,
  RATE_US = 5,
  NONE = 6,
};

}  // namespace game
