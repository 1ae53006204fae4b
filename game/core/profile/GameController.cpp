/*
 * Mirrors the player's stored preferences in static fields and does the arithmetic between XP and
 * levels. Awake fills the fields through LoadProfile; Start then supplies a missing name, sets up
 * the leaderboard and flushes. Coins, gems, levels and options change in the field and under the
 * key together, but only Save flushes the store, and it runs from Start and from the quit, pause
 * and focus handlers. Levels and counters add to the field in memory, so LoadProfile must come
 * before them, while coins and gems start from the stored value.
 */
#include "game/core/profile/GameController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Random.h"
#include "engine/core/StringUtil.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/core/profile/ProfileServices.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {

using namespace engine;

MF_COMPONENT(GameController);

Ref<GameController> GameController::instance_;
GameController::Stats GameController::playerStats;

namespace {

// Sums that stay inside int32: stored counters never wrap to a negative balance.
std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
  // The sum is taken in 64 bits and then clamped, so 2147483640 + 100 gives 2147483647.
  const std::int64_t s = std::int64_t(a) + b;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(s, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Brings a level into 0 to 5: 9 becomes 5 and -1 becomes 0.
std::int32_t ClampLevel(std::int32_t level) { return std::clamp(level, 0, GameController::kMaxUpgradeLevel); }

// Adds one to the value in memory and stores the result without reading the key first. Called
// before LoadProfile, it would count from 0 and overwrite the stored number.
void Increment(std::int32_t& field, const char* key) {
  field = SaturatingAdd(field, 1);
  PlayerPrefs::SetInt(key, field);
}

// At least `width` digits, zero-padded.
std::string Padded(int value, int width) {
  // Negated in 64 bits because the lowest int has no positive int counterpart. The sign is not
  // counted in the width: at width 3, 7 gives 007 and -7 gives -007, while 1234 stays whole.
  std::string digits = std::to_string(value < 0 ? -std::int64_t(value) : std::int64_t(value));
  if (int(digits.size()) < width) digits.insert(0, std::size_t(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

// The list must not be empty, which the callers test first. The index relies on Range leaving out
// its upper bound, since size() is one past the last element.
template <class T>
const T& PickUniform(const std::vector<T>& list) {
  return list[std::size_t(Random::Range(0, int(list.size())))];
}

}  // namespace

// Only instance fields and the cloud button handlers are described here. The static profile fields
// are absent because LoadProfile fills them from the preferences.
void GameController::Describe(TypeBuilder& t) {
  t.Field("defaultUnlockedShirtIds", &GameController::defaultUnlockedShirtIds)
      .Field("defaultUnlockedPantIds", &GameController::defaultUnlockedPantIds)
      .Field("starterHeads", &GameController::starterHeads)
      .Field("arModeButton", &GameController::arModeButton)
      .Field("_arStencilMaterial", &GameController::_arStencilMaterial)
      .Field("bestScoresUI", &GameController::bestScoresUI)
      .Field("leaderboardId", &GameController::leaderboardId)
      .Field("cloudPrompt", &GameController::cloudPrompt)
      .Field("cloudPromptText", &GameController::cloudPromptText)
      .Field("cloudMessage", &GameController::cloudMessage)
      .Field("cloudMessageText", &GameController::cloudMessageText)
      .Method("OnBackupUnlockablesPressed", &GameController::OnBackupUnlockablesPressed)
      .Method("OnRestoreUnlockablesPressed", &GameController::OnRestoreUnlockablesPressed)
      .Method("OnCloudPromptAccept", &GameController::OnCloudPromptAccept)
      .Method("OnCloudPromptCancel", &GameController::OnCloudPromptCancel);
}

void GameController::Awake() {
  // A later instance replaces an earlier one here, which is why OnDestroy compares before it
  // clears.
  instance_ = this;
  arStencilMaterial = _arStencilMaterial;
  // An absent key means on; a stored value other than 1 means off.
  aimAssist = PlayerPrefs::GetInt("aimAssist", 1) == 1;
  gameInvites = PlayerPrefs::GetInt("gameInvites", 1) == 1;
  Services::Device().SetTargetFrameRate(60);
  // Keeps the object across scene loads, so the back key and the flush handlers go on working in
  // later scenes.
  Object::DontDestroyOnLoad(&gameObject());
  LoadProfile();
}

void GameController::LoadProfile() {
  // The random head is stored as soon as it is picked, so later runs show the same one. With no
  // stored head and no starter heads, the field is left as it was.
  if (PlayerPrefs::HasKey("defaultHeadId")) {
    defaultHeadId = PlayerPrefs::GetString("defaultHeadId");
  } else if (!starterHeads.empty()) {
    defaultHeadId = PickUniform(starterHeads);
    PlayerPrefs::SetString("defaultHeadId", defaultHeadId);
  }

  // The default clothes get their keys before the dressing step below picks from the same lists.
  // An id that already has a key keeps its value.
  for (const auto* ids : {&defaultUnlockedShirtIds, &defaultUnlockedPantIds})
    for (const std::string& id : *ids)
      if (!PlayerPrefs::HasKey(id)) PlayerPrefs::SetInt(id, 1);

  // Dressing happens once: the flag is set even if a list was empty, so later runs leave the
  // player's own choice alone.
  if (!PlayerPrefs::HasKey("hasBeenDressed")) {
    if (!defaultUnlockedShirtIds.empty())
      Clothing::SelectClothing(Clothing::Type::SHIRT, PickUniform(defaultUnlockedShirtIds));
    if (!defaultUnlockedPantIds.empty())
      Clothing::SelectClothing(Clothing::Type::PANTS, PickUniform(defaultUnlockedPantIds));
    PlayerPrefs::SetInt("hasBeenDressed", 1);
  }

  // The starter coins are stored, so GetCoins and the coin bar (which read an absent key as 0)
  // agree with the profile and the first change keeps them.
  if (!PlayerPrefs::HasKey("numCoins")) PlayerPrefs::SetInt("numCoins", kStarterCoins);
  numCoins = PlayerPrefs::GetInt("numCoins", kStarterCoins);
  numGems = PlayerPrefs::GetInt("numGems", 0);
  // The clamp affects the fields only; an out-of-range stored level stays in the preferences until
  // something writes that key.
  speedLevel = ClampLevel(PlayerPrefs::GetInt("speedLevel", 0));
  armorLevel = ClampLevel(PlayerPrefs::GetInt("armorLevel", 0));
  ammoLevel = ClampLevel(PlayerPrefs::GetInt("ammoLevel", 0));
  coinMultLevel = ClampLevel(PlayerPrefs::GetInt("coinMultLevel", 0));
  matchesRun = PlayerPrefs::GetInt("matchesRun", 0);
  menuTutorialStatus = PlayerPrefs::GetInt("menuTutorialStatus", 0);

  const DeviceInfo& device = Services::Device();
  performanceRating = RatePerformance(device.systemMemorySize(), device.graphicsMemorySize(),
                                      device.processorFrequency(), device.processorCount());

  // Text that yields no record, as on a first run, gives statistics that are all zero.
  playerStats = json::Read<Stats>(PlayerPrefs::GetString("playerStats", "")).value_or(Stats{});
}

void GameController::Start() {
  if (!PlayerPrefs::HasKey("playerName")) PlayerPrefs::SetString("playerName", RandomName(false));
  // AR is switched off in each run: the flag is raised and the mode button, where one is set, is
  // removed.
  disableAr = true;
  if (GameObject* button = arModeButton.get()) Object::Destroy(button);
  // The games service keeps the first leaderboard id it is given: set up once per run.
  Services::Games().InitLeaderboard(leaderboardId);
  Save();
}

void GameController::Update() {
  if (Input::GetKeyUp(KeyCode::Escape)) ProfileServices::PressTopBackButton();
}

void GameController::OnDestroy() {
  // If a newer instance has already taken the pointer, destroying the older one must not clear it.
  if (instance_.get() == this) instance_.Reset();
}

void GameController::OnApplicationQuit() { Save(); }

// A mobile system may end a paused app without a quit call, so the pause is treated as the last
// chance to flush.
void GameController::OnApplicationPause(bool paused) {
  if (paused) Save();
}

void GameController::OnApplicationFocus(bool focused) {
  if (!focused) Save();
}

// Blends 60% system memory with 40% graphics memory, then takes 30% of that and 70% of clock times
// cores. With 4000 MB, 1000 MB and 8 cores at 2000 MHz, the memory part is 2800 and the rating is
// 2800 + 0.7 * 13200 = 12040. The clock product is taken in double so it cannot overflow an int.
float GameController::RatePerformance(int systemMemoryMb, int graphicsMemoryMb, int processorMhz, int processorCount) {
  auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const double m = std::nearbyint(lerp(systemMemoryMb, graphicsMemoryMb, 0.4));
  return static_cast<float>(std::nearbyint(lerp(m, double(processorMhz) * double(processorCount), 0.7)));
}

// Adds to the stored balance instead of the field, so a value written straight to the key is not
// lost. A negative num takes coins away, and only gains count towards missions.
void GameController::GetCoins(int num) {
  numCoins = SaturatingAdd(PlayerPrefs::GetInt("numCoins", 0), num);
  PlayerPrefs::SetInt("numCoins", numCoins);
  if (num > 0)
    if (MissionsManager* missions = MissionsManager::Instance()) missions->ProgressMissions(MissionGoal::COINS, num);
}

void GameController::GetGems(int num) {
  numGems = SaturatingAdd(PlayerPrefs::GetInt("numGems", 0), num);
  PlayerPrefs::SetInt("numGems", numGems);
}

void GameController::UpgradeSpeed() { Increment(speedLevel, "speedLevel"); }
void GameController::UpgradeArmor() { Increment(armorLevel, "armorLevel"); }
void GameController::UpgradeAmmo() { Increment(ammoLevel, "ammoLevel"); }
void GameController::UpgradeCoinMult() { Increment(coinMultLevel, "coinMultLevel"); }
void GameController::IncrementMatchRun() { Increment(matchesRun, "matchesRun"); }
void GameController::IncrementMenuTutorialStatus() { Increment(menuTutorialStatus, "menuTutorialStatus"); }

void GameController::SetDoneTutorial() { PlayerPrefs::SetInt("didTutorial", 1); }

// Tests that the key exists, not its value, so even a stored 0 would count as done.
bool GameController::HasDoneTutorial() { return PlayerPrefs::HasKey("didTutorial"); }

bool GameController::ToggleAimAssist() {
  aimAssist = !aimAssist;
  PlayerPrefs::SetInt("aimAssist", aimAssist ? 1 : 0);
  return aimAssist;
}

bool GameController::ToggleInvites() {
  gameInvites = !gameInvites;
  PlayerPrefs::SetInt("gameInvites", gameInvites ? 1 : 0);
  return gameInvites;
}

// A bot's number is the current count of AI players in at least two digits, so 4 gives 04 directly
// after the text. A player's number is random and has at least three digits, so 42 gives 042 after
// a space.
std::string GameController::RandomName(bool bot) {
  if (bot) return ProfileServices::Text("mf_169") + Padded(ProfileServices::NumAiPlayers(), 2);
  return Str(ProfileServices::Text("mf_138"), " ", Padded(Random::Range(0, 1000), 3));
}

void GameController::Save() { PlayerPrefs::Save(); }

// Below 9450 XP, the last entry of levelXpTotals, the level is the highest one whose start has
// been reached; negative XP gives 0. From there on each further 2000 XP adds a level, so 13450
// gives 17 + 4000 / 2000 = 19.
int GameController::XpToLevel(int xp) {
  const int last = levelXpTotals.back();
  if (xp >= last) return 17 + (xp - last) / levelXpSteps.back();
  int level = 0;
  for (int l = 0; l <= 16; ++l)
    if (levelXpTotals[std::size_t(l)] <= xp) level = l;
  return level;
}

// The inverse of XpToLevel at the start of a level: 19 gives 9450 + 2 * 2000 = 13450. The product
// is taken in 64 bits and capped at the largest int, so a huge level cannot overflow.
int GameController::LevelToXp(int level) {
  if (level <= 0) return levelXpTotals.front();
  if (level <= 17) return levelXpTotals[std::size_t(level)];
  const std::int64_t xp = std::int64_t(levelXpTotals.back()) + std::int64_t(levelXpSteps.back()) * (level - 17);
  return static_cast<int>(std::min<std::int64_t>(xp, std::numeric_limits<int>::max()));
}

// The share of the current level already earned: 150 XP is level 1, which runs from 100 to 205, so
// the result is 50 / 105, about 0.48. Negative XP gives 0.
float GameController::ProgressToNextLevelNormalized(int xp) {
  const int level = XpToLevel(xp);
  const float from = float(LevelToXp(level));
  const float to = float(LevelToXp(level + 1));
  // Guards the division in case the two bounds meet, as they do once LevelToXp reaches its cap.
  if (to <= from) return 1;
  return std::clamp((float(xp) - from) / (to - from), 0.0f, 1.0f);
}

}  // namespace game
