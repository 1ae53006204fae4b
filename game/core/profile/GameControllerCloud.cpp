// The cloud backup and restore flows of the profile: confirm, sign in, send one signed request,
// show the outcome.
#include <algorithm>
#include <charconv>

#include "engine/core/Debug.h"
#include "engine/http/HttpRequest.h"
#include "engine/json/Json.h"
#include "engine/json/Value.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/CloudRecords.h"
#include "game/core/profile/DynamoDBHTTP.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/Util.h"
#include "game/progression/rewards/TrophiesManager.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/menus/BestScoresUI.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/text/Localizer.h"

namespace game {

using DDBHelper::DBOperation;
using DDBHelper::DynamoDBHTTP;
using engine::Debug;
using engine::PlayerPrefs;
using engine::Services;

namespace {
// Both payloads take their key from here, so a restore finds the record that the backup wrote. A
// changed prefix would leave earlier backups unreachable.
std::string UserId() { return "AND:" + Services::Games().userId(); }

// The record carries numbers as text, and the whole text must be one int32. Thus 12 and -3 are
// read, while 12x, 2.5, +5, a leading space or a number out of range gives none, and the caller
// then keeps the present value.
std::optional<std::int32_t> ReadDecimal(const std::optional<cloud::DBRestoreResponse::i::Integer>& a) {
  if (!a || !a->N || a->N->empty()) return std::nullopt;
  const std::string& s = *a->N;
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

void Play(GameSound s) { SoundManager::PlaySound2D(s, 1); }

// One attribute of a restore answer; a missing or wrong-typed one reads as none.
template <class T>
std::optional<T> Attribute(const engine::json::Value& item, std::string_view name) {
  const engine::json::Value* attr = item.Find(name);
  if (!attr) return std::nullopt;
  // The attribute is turned back into text so that it can be parsed on its own, apart from its
  // neighbours.
  return engine::json::Read<T>(attr->Dump());
}

// The answer as one record, attribute by attribute, so that one of the wrong type leaves the
// others to apply; none only for text that is not a JSON object.
std::optional<cloud::DBRestoreResponse> ReadRestoreAnswer(std::string_view text) {
  using Item = cloud::DBRestoreResponse::i;
  const std::optional<engine::json::Value> root = engine::json::Value::Parse(text);
  if (!root || !root->IsObject()) return std::nullopt;
  cloud::DBRestoreResponse answer;
  const engine::json::Value* item = root->Find("Item");
  // An object without an Item is a valid answer that holds no record. OnSaveStateRestored shows a
  // different message for it than for unreadable text.
  if (!item || !item->IsObject()) return answer;
  Item& i = answer.Item.emplace();
  i.clothingList = Attribute<Item::StringSet>(*item, "clothingList");
  // The table points into the Item just created inside answer, so answer must stay in place until
  // the loop has filled it. A further numeric attribute also needs a line in BackupPayload and one
  // in OnSaveStateRestored.
  std::pair<std::optional<Item::Integer>*, const char*> numbers[] = {{&i.ammoLevel, "ammoLevel"},
                                                                     {&i.armorLevel, "armorLevel"},
                                                                     {&i.coinMultLevel, "coinMultLevel"},
                                                                     {&i.speedLevel, "speedLevel"},
                                                                     {&i.coins, "coins"},
                                                                     {&i.gems, "gems"},
                                                                     {&i.xp, "xp"},
                                                                     {&i.trophyUnlocked, "trophyUnlocked"}};
  for (auto [field, name] : numbers) *field = Attribute<Item::Integer>(*item, name);
  return answer;
}
}  // namespace

// There is one prompt panel and one pending action, so a new prompt replaces the text and the
// action of the one before. The action is in place before the panel becomes visible.
void GameController::ShowCloudPrompt(const std::string& message, std::function<void()> acceptAction) {
  if (cloudPromptText) cloudPromptText->text = message;
  cloudPromptAcceptAction = std::move(acceptAction);
  if (cloudPrompt) cloudPrompt->SetActive(true);
}

void GameController::ShowCloudMessage(const std::string& message) {
  if (cloudMessageText) cloudMessageText->text = message;
  if (cloudMessage) cloudMessage->SetActive(true);
}

// Hides the message as well as the prompt, so either button handler clears whatever is showing.
void GameController::CloseCloudPanels() {
  if (cloudPrompt) cloudPrompt->SetActive(false);
  if (cloudMessage) cloudMessage->SetActive(false);
}

void GameController::OnCloudPromptAccept() {
  Play(GameSound::Menu_Forward);
  // The panels close before the action runs, because the action may itself open the next prompt or
  // a message; closing afterwards would hide it.
  CloseCloudPanels();
  if (cloudPromptAcceptAction) cloudPromptAcceptAction();
}

void GameController::OnCloudPromptCancel() {
  Play(GameSound::Menu_Back);
  CloseCloudPanels();
}

// A signed-in player goes straight to the final confirmation. Otherwise this prompt comes first,
// then the sign-in, then that same confirmation, so nothing is sent before
// OnAuthenticatedForBackup has asked.
void GameController::OnBackupUnlockablesPressed() {
  Play(GameSound::Menu_Forward);
  if (Services::Games().isAuthenticated()) return OnAuthenticatedForBackup();
  ShowCloudPrompt(Localizer::String("mf_194", false, {Services::Games().userName()}) + " " +
                      Localizer::String("mf_198"),
                  [this] { AuthenticateForBackup(); });
}

// Follows the same steps as the backup button, but ends in RestoreSaveState, which overwrites the
// local profile.
void GameController::OnRestoreUnlockablesPressed() {
  Play(GameSound::Menu_Forward);
  if (Services::Games().isAuthenticated()) return OnAuthenticatedForRestore();
  ShowCloudPrompt(Localizer::String("mf_195", false, {Services::Games().userName()}) + " " +
                      Localizer::String("mf_198"),
                  [this] { AuthenticateForRestore(); });
}

void GameController::AuthenticateForBackup() {
  // The sign-in may finish after this object is gone. The callback therefore holds a Ref, which
  // then tests false, and gives up.
  engine::Ref<GameController> self = this;
  Services::Games().Authenticate([self](bool success) {
    if (!self) return;
    // A reported success that still leaves the local user id counts as a failure, because the
    // record's key is built from that id.
    if (!success || Services::Games().userId() == engine::GamesService::kLocalUserId)
      return self->ShowCloudMessage(Localizer::String("mf_199"));
    self->OnAuthenticatedForBackup();
  });
}

void GameController::AuthenticateForRestore() {
  engine::Ref<GameController> self = this;
  Services::Games().Authenticate([self](bool success) {
    if (!self) return;
    // The same test as for the backup: without an account id there is no record to ask for.
    if (!success || Services::Games().userId() == engine::GamesService::kLocalUserId)
      return self->ShowCloudMessage(Localizer::String("mf_199"));
    self->OnAuthenticatedForRestore();
  });
}

// The last step before sending. The restore shows the same text, so only the stored action tells
// the two apart.
void GameController::OnAuthenticatedForBackup() {
  ShowCloudPrompt(Localizer::String("mf_200"), [this] { StoreSaveState(); });
}

void GameController::OnAuthenticatedForRestore() {
  ShowCloudPrompt(Localizer::String("mf_200"), [this] { RestoreSaveState(); });
}

// Levels, coins and gems come from the static fields, while XP and the trophy tier are read from
// the preferences. Numbers are written as decimal text, the form ReadDecimal expects on the way
// back.
std::string GameController::BackupPayload() {
  cloud::PutItemRequest put;
  cloud::BackupItem& item = put.Item;
  item.userId.S = UserId();
  // Without a factory the clothing list stays empty, and OnSaveStateRestored treats a record with
  // no clothing as no backup.
  if (PrefabFactory* factory = PrefabFactory::Instance())
    for (const std::string& id : factory->ClothingIds())
      if (!id.empty() && Clothing::IsIdUnlocked(id)) item.clothingList.SS.push_back(id);
  item.ammoLevel.N = std::to_string(ammoLevel);
  item.armorLevel.N = std::to_string(armorLevel);
  item.coinMultLevel.N = std::to_string(coinMultLevel);
  item.speedLevel.N = std::to_string(speedLevel);
  item.userName.S = Services::Games().userName();
  item.coins.N = std::to_string(numCoins);
  item.gems.N = std::to_string(numGems);
  item.xp.N = std::to_string(PlayerPrefs::GetInt("highScore", 0));
  // An absent tier is "none" (-1), as the trophies read it; 0 would be the first tier.
  item.trophyUnlocked.N = std::to_string(PlayerPrefs::GetInt(TrophiesManager::kStoredKey, -1));
  return engine::json::Write(put);
}

// Asks by key alone; the answer is then read attribute by attribute in ReadRestoreAnswer.
std::string GameController::RestorePayload() {
  cloud::GetItemRequest get;
  get.Key.userId.S = UserId();
  return engine::json::Write(get);
}

void GameController::StoreSaveState() {
  const std::string body = BackupPayload();
  Debug::Log("payload (" + std::to_string(body.size()) + " bytes) :\n" + body);
  DynamoDBHTTP* client = DynamoDBHTTP::Instance();
  // A missing client takes the same path as a failed request, so the player still gets an error
  // message.
  if (!client) return OnSaveStateStored(nullptr);
  // The answer arrives later, so the callback checks through a Ref that the controller still
  // exists.
  engine::Ref<GameController> self = this;
  client->SendWWWRequest(DBOperation::PUT, body, [self](const engine::HttpRequest* r) {
    if (self) self->OnSaveStateStored(r);
  });
}

// Nothing local changes here; the profile is touched only once OnSaveStateRestored has accepted
// the answer.
void GameController::RestoreSaveState() {
  DynamoDBHTTP* client = DynamoDBHTTP::Instance();
  if (!client) return OnSaveStateRestored(nullptr);
  engine::Ref<GameController> self = this;
  client->SendWWWRequest(DBOperation::GET, RestorePayload(), [self](const engine::HttpRequest* r) {
    if (self) self->OnSaveStateRestored(r);
  });
}

// Null stands for a request that could not be made. It and any response code other than 200 are
// reported as a failure.
void GameController::OnSaveStateStored(const engine::HttpRequest* response) {
  if (response && Util::GetResponseCode(*response) == 200) {
    Play(GameSound::Menu_Results_Regular);
    ShowCloudMessage(Localizer::String("mf_211"));
  } else {
    Play(GameSound::Menu_Error);
    ShowCloudMessage(Localizer::String("mf_212"));
  }
}

// Both rejections come before the first write, so a failed or empty answer leaves the profile as
// it was. After that each number is applied on its own, and one that is absent or unreadable keeps
// its local value.
void GameController::OnSaveStateRestored(const engine::HttpRequest* response) {
  std::optional<cloud::DBRestoreResponse> answer;
  if (response && Util::GetResponseCode(*response) == 200 && !response->text().empty())
    answer = ReadRestoreAnswer(response->text());
  if (!answer) {
    Play(GameSound::Menu_Error);
    return ShowCloudMessage(Localizer::String("mf_215"));
  }
  // A record without clothing is taken as no backup, even if its numbers are present.
  if (!answer->Item || !answer->Item->clothingList || !answer->Item->clothingList->SS ||
      answer->Item->clothingList->SS->empty()) {
    Play(GameSound::Menu_Error);
    return ShowCloudMessage(Localizer::String("mf_214"));
  }
  const auto& item = *answer->Item;
  // A level outside 0..5 would break every formula that divides by the level range.
  auto level = [](const auto& attr, std::int32_t& field, const char* key) {
    if (auto v = ReadDecimal(attr)) {
      field = std::clamp(*v, 0, kMaxUpgradeLevel);
      PlayerPrefs::SetInt(key, field);
    }
  };
  level(item.ammoLevel, ammoLevel, "ammoLevel");
  level(item.armorLevel, armorLevel, "armorLevel");
  level(item.coinMultLevel, coinMultLevel, "coinMultLevel");
  level(item.speedLevel, speedLevel, "speedLevel");
  // The wardrobe is replaced, not merged: a catalogue id missing from the record is locked, even
  // if it was unlocked on this device. Recorded ids that the catalogue lacks are passed over.
  const auto& owned = *item.clothingList->SS;
  if (PrefabFactory* factory = PrefabFactory::Instance())
    for (const std::string& id : factory->ClothingIds()) {
      if (id.empty()) continue;
      if (std::find(owned.begin(), owned.end(), id) != owned.end()) Clothing::UnlockId(id);
      else Clothing::LockId(id);
    }
  // The field and the key must change together, since GetCoins starts from the key while
  // BackupPayload reads the field.
  if (auto v = ReadDecimal(item.coins)) PlayerPrefs::SetInt("numCoins", numCoins = *v);
  if (auto v = ReadDecimal(item.gems)) PlayerPrefs::SetInt("numGems", numGems = *v);
  if (auto v = ReadDecimal(item.xp)) PlayerPrefs::SetInt("highScore", *v);
  if (auto v = ReadDecimal(item.trophyUnlocked))
    PlayerPrefs::SetInt(TrophiesManager::kStoredKey, TrophiesManager::trophyUnlocked = *v);
  // The views are refreshed last, once the new values are in place. The scores panel is refreshed
  // only while it is visible.
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->UpdateUI();
  if (bestScoresUI && bestScoresUI->activeInHierarchy())
    if (auto* panel = bestScoresUI->GetComponent<BestScoresUI>()) panel->Refresh();
  Play(GameSound::Menu_Results_Regular);
  ShowCloudMessage(Localizer::String("mf_213"));
}

}  // namespace game
