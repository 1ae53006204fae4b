// Records that exercise every kind of mapped field, shared by the JSON tests.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace jsontest {

enum class Rarity : std::int32_t { Common = 0, Uncommon = 1, Rare = 2 };

struct Entry {
  std::string id;
  std::string English;
};
MF_JSON_RECORD(Entry, id, English)

struct Item {
  std::string baseId;
  Rarity rarity = Rarity::Common;
  std::int32_t bursts = 0;
  float shotVolume = 0.5f;
  std::vector<std::string> attachmentIds;
  bool silenced = false;
};
MF_JSON_RECORD(Item, baseId, rarity, bursts, shotVolume, attachmentIds, silenced)

struct Everything {
  bool flag = true;
  std::int32_t count = 14;
  std::int64_t fileTime = 0;
  float ratio = 2.2f;
  double precise = 0.1;
  std::string name = "mf";
  Rarity rarity = Rarity::Uncommon;
  std::vector<float> radii{120, 80};
  std::vector<Item> items;
  Item best;
  std::optional<Entry> title;
  std::map<std::string, std::int32_t> counters;
  std::vector<std::vector<std::int32_t>> grid;
  std::string notInJson = "kept";
};
MF_JSON_RECORD(Everything, flag, count, fileTime, ratio, precise, name, rarity, radii, items, best, title, counters,
               grid)

// A record nested in a class, with its mapping written inside its body.
struct Outer {
  struct Inner {
    std::int32_t id = 7;
    std::vector<Inner> children;
    MF_JSON_RECORD_FRIEND(Inner, id, children)
  };
};

}  // namespace jsontest
