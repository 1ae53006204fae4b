// The tunables record (ServerSideSettings::Settings): built-in defaults, its JSON form with the
// members in declaration order, and the checks a record must pass before it is adopted.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"

namespace game {

struct SettingsRecord {
  float pistolDamageMultiplier = 1;
  float smgDamageMultiplier = 1;
  float shotgunDamageMultiplier = 1;
  float rifleDamageMultiplier = 1;
  float weaponDropRate = 2.2f;
  float clothingDropRate = 3;
  float consumableDropRate = 2;
  float pistolDropRate = 0.7f;
  float smgDropRate = 3;
  float shotgunDropRate = 2;
  float rifleDropRate = 1;
  float backpackDropRate = 1.2f;
  float shoesDropRate = 0.22f;
  float beltDropRate = 0.75f;
  float legArmorDropRate = 0.75f;
  float maskDropRate = 0.4f;
  float headArmorDropRate = 0.4f;
  float jacketDropRate = 0.5f;
  float bodyArmorDropRate = 0.5f;
  float glovesDropRate = 0.3f;
  float ammoDropRate = 1;
  float healthDropRate = 2;
  float grenadeDropRate = 2;
  std::int32_t extra_numDrops = 0;
  float extra_weaponDropRate = 1;
  float extra_clothingDropRate = 3;
  float extra_consumableDropRate = 2;
  float extra_commonDropRate = 3;
  float extra_uncommonDropRate = 2;
  float extra_rareDropRate = 1;
  std::vector<std::string> itemBlacklist;
  std::vector<float> zoneDamages{0.01f, 0.018f, 0.025f, 0.04f, 0.08f, 0.12f, 0.2f};
  std::vector<float> zoneStartTimes{30, 20, 20, 30, 45, 45};
  std::vector<float> zoneShrinkTimes{30, 25, 20, 15, 10};
  std::vector<float> zoneRadii{120, 80, 60, 32, 12, 6, 3, 0};
  float onlineMatchmakingLength = 20;
  float offlineMatchmakingLength = 8;
  std::int32_t maxPlayers = 14;
  std::int32_t maxAiPlayers = 13;
  bool doJoinPrompts = true;
  bool sm = true;
  bool sm2 = true;
  bool pa = false;
  std::vector<std::string> sms{"mf1.06"};
  bool closeFullRooms = true;
  bool resurrect = true;
  bool closeOnResurrect = false;
  bool safeResurrect = true;
  bool forceSpawns = true;
  bool safeForceSpawns = true;
  bool masterLootRecovery = true;
  bool otherLootRecovery = true;
  bool safeLootRecovery = true;
  float healAmount = 0.4f;
  bool crossPlay = true;
  float hitSpeedPenalty = 0.3f;
  bool lootSetupRecovery = true;
  bool lootSetupRecovery_onJoin = true;
  bool ammoRecovery = true;

  // Text pairs swapped after writing (first -> second) and before reading (second -> first).
  // Nothing adds to it, so the JSON text is plain.
  static std::vector<std::array<std::string, 2>>& obfuscators();

  // Pair substitution, then the JSON read; none for unreadable text or a record that fails
  // Validate.
  static std::optional<SettingsRecord> FromJson(std::string_view json);
  // Indented JSON, then pair substitution.
  std::string ToJson() const;
  // The plain JSON read (no substitution) of a room's "settings" text, validated.
  static std::optional<SettingsRecord> Read(std::string_view json);

  // Counts are not negative, the zone arrays have their default lengths and every shrink
  // takes some time. (The reader already refuses wrong member types and non-finite numbers.)
  bool Validate() const;

  // The game version text is one of `sms`.
  bool UseStealthMode() const;
  bool UsePopupAds() const { return pa; }

  bool operator==(const SettingsRecord&) const = default;
};

MF_JSON_RECORD(SettingsRecord, pistolDamageMultiplier, smgDamageMultiplier, shotgunDamageMultiplier,
               rifleDamageMultiplier, weaponDropRate, clothingDropRate, consumableDropRate, pistolDropRate, smgDropRate,
               shotgunDropRate, rifleDropRate, backpackDropRate, shoesDropRate, beltDropRate, legArmorDropRate,
               maskDropRate, headArmorDropRate, jacketDropRate, bodyArmorDropRate, glovesDropRate, ammoDropRate,
               healthDropRate, grenadeDropRate, extra_numDrops, extra_weaponDropRate, extra_clothingDropRate,
               extra_consumableDropRate, extra_commonDropRate, extra_uncommonDropRate, extra_rareDropRate,
               itemBlacklist, zoneDamages, zoneStartTimes, zoneShrinkTimes, zoneRadii, onlineMatchmakingLength,
               offlineMatchmakingLength, maxPlayers, maxAiPlayers, doJoinPrompts, sm, sm2, pa, sms, closeFullRooms,
               resurrect, closeOnResurrect, safeResurrect, forceSpawns, safeForceSpawns, masterLootRecovery,
               otherLootRecovery, safeLootRecovery, healAmount, crossPlay, hitSpeedPenalty, lootSetupRecovery,
               lootSetupRecovery_onJoin, ammoRecovery);

}  // namespace game
