// MissionGoal: the events missions count, numbered as stored in mission records.
#pragma once
#include <cstdint>

namespace game {

// Keep existing numbers: changing one would turn saved missions into different goals. COUNT must
// stay above the last goal, since Mission::UnMarshal uses it as its bound.
enum class MissionGoal : std::int32_t {
  KILLS = 0,
  PISTOL_KILLS = 1,
  SMG_KILLS = 2,
  SHOTGUN_KILLS = 3,
  RIFLE_KILLS = 4,
  GRENADE_KILLS = 5,
  HEALS = 6,
  WIN_ONLINE = 7,
  WIN_EASY = 8,
  WIN_MEDIUM = 9,
  WIN_HARD = 10,
  WIN_PRO = 11,
  GEAR_SCORE = 12,
  XP = 13,
  EQUIP_RARE = 14,
  EQUIP_PISTOL = 15,
  EQUIP_SMG = 16,
  EQUIP_SHOTGUN = 17,
  EQUIP_RIFLE = 18,
  COINS = 19,
  EQUIP_HEAD = 20,
  EQUIP_FACE = 21,
  EQUIP_CHEST = 22,
  EQUIP_LEGS = 23,
  EQUIP_FEET = 24,
  EQUIP_BACKPACK = 25,
  EQUIP_HEALTH = 26,
  EQUIP_GRENADE = 27,
  OPEN_LOOT = 28,
  PLAY_TUTORIAL = 29,
  COUNT = 30,
};

// Mission::Reset clears unfinished MATCH progress and leaves GLOBAL alone.
enum class MissionScope : std::int32_t { GLOBAL = 0, MATCH = 1, COUNT = 2 };

}  // namespace game
