// The item enumerations the catalogue's lists are organised by, shared with the gun and clothing
// models: Rarity, and the gun and attachment kinds that Gun::Type and GunAttachment::Type name.
#pragma once
#include <cstdint>

namespace game {

// Shared by guns, clothing, loot areas and crates; COUNT asks a caller to draw a rarity.
enum class Rarity : std::int32_t { COMMON = 0, UNCOMMON = 1, RARE = 2, COUNT = 3 };

// Gun::Type: the gun and its ammunition kind.
enum class GunType : std::int32_t { PISTOL = 0, SMG = 1, RIFLE = 2, SHOTGUN = 3 };

// GunAttachment::Type: the mount slot of an attachment.
enum class GunAttachmentType : std::int32_t { OPTIC = 0, MUZZLE = 1, MAGAZINE = 2, STOCK = 3, GRIP = 4 };

}  // namespace game
