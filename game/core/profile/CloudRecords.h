// The profile as one item of the cloud database, in its attribute-value JSON: each attribute is
// an object of one type tag, "S" (text), "N" (a number as decimal text) or "SS" (texts).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace game::cloud {

struct TextAttr {
  std::string S;
};
struct NumberAttr {
  std::string N;
};
struct TextSetAttr {
  std::vector<std::string> SS;
};
MF_JSON_RECORD(TextAttr, S);
MF_JSON_RECORD(NumberAttr, N);
MF_JSON_RECORD(TextSetAttr, SS);

struct BackupItem {
  TextAttr userId;
  TextSetAttr clothingList;
  NumberAttr ammoLevel;
  NumberAttr armorLevel;
  NumberAttr coinMultLevel;
  NumberAttr speedLevel;
  TextAttr userName;
  NumberAttr coins;
  NumberAttr gems;
  NumberAttr xp;
  NumberAttr trophyUnlocked;
};
MF_JSON_RECORD(BackupItem, userId, clothingList, ammoLevel, armorLevel, coinMultLevel, speedLevel, userName, coins,
               gems, xp, trophyUnlocked);

struct PutItemRequest {
  BackupItem Item;
  std::string TableName = "Marrowfell";
};
MF_JSON_RECORD(PutItemRequest, Item, TableName);

struct ItemKey {
  TextAttr userId;
};
MF_JSON_RECORD(ItemKey, userId);

struct GetItemRequest {
  ItemKey Key;
  std::string TableName = "Marrowfell";
};
MF_JSON_RECORD(GetItemRequest, Key, TableName);

// The get-item answer as read back; an attribute that is missing reads as empty.
struct DBRestoreResponse {
  struct i {
    struct StringSet {
      std::optional<std::vector<std::string>> SS;
    };
    struct Integer {
      std::optional<std::string> N;
    };
    std::optional<StringSet> clothingList;
    std::optional<Integer> ammoLevel;
    std::optional<Integer> armorLevel;
    std::optional<Integer> coinMultLevel;
    std::optional<Integer> speedLevel;
    std::optional<Integer> coins;
    std::optional<Integer> gems;
    std::optional<Integer> xp;
    std::optional<Integer> trophyUnlocked;
  };
  std::optional<i> Item;
};
MF_JSON_RECORD(DBRestoreResponse::i::StringSet, SS);
MF_JSON_RECORD(DBRestoreResponse::i::Integer, N);
MF_JSON_RECORD(DBRestoreResponse::i, clothingList, ammoLevel, armorLevel, coinMultLevel, speedLevel, coins, gems, xp,
               trophyUnlocked);
MF_JSON_RECORD(DBRestoreResponse, Item);

}  // namespace game::cloud
