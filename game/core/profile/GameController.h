// GameController: the persistent keeper of the player's profile and options. Loads the profile
// from stored preferences into static fields at creation (dressing a first-run player), names a
// first-run player at its first frame, changes coins, gems, levels, counters and options with a
// stored write each, flushes the stored preferences at quit, focus loss and pause, and sends the
// back key to the active back button of highest priority.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/profile/Difficulty.h"

namespace engine {
class GameObject;
class HttpRequest;
class Material;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

class GameController : public engine::Behaviour {
 public:
  // The statistics record, stored as JSON under "playerStats".
  struct Stats {
    std::int32_t onlineFirstPlaces = 0;
    std::int32_t onlineSecondPlaces = 0;
    std::int32_t onlineThirdPlaces = 0;
    std::int32_t onlineKills = 0;
    std::int32_t onlineMatches = 0;
    std::int32_t offlineEasyWins = 0;
    std::int32_t offlineMediumWins = 0;
    std::int32_t offlineHardWins = 0;
    std::int32_t offlineProWins = 0;
    std::int32_t offlineKills = 0;
    std::int32_t offlineMatches = 0;
    bool operator==(const Stats&) const = default;
  };

  static constexpr int kMaxUpgradeLevel = 5;
  static constexpr std::int32_t kStarterCoins = 40;

  static inline Difficulty difficulty = Difficulty::MEDIUM;
  static inline bool aimAssist = true;
  static inline bool gameInvites = true;
  static inline bool arMode = false;
  static inline bool disableAr = false;
  static inline float arTwistAngle = 0;
  static inline std::shared_ptr<engine::Material> arStencilMaterial;
  static inline float performanceRating = 0;
  static inline std::string defaultHeadId;
  static Stats playerStats;
  static inline std::int32_t numCoins = 0;
  static inline std::int32_t numGems = 0;
  static inline std::int32_t speedLevel = 0;
  static inline std::int32_t armorLevel = 0;
  static inline std::int32_t ammoLevel = 0;
  static inline std::int32_t coinMultLevel = 0;
  static inline std::int32_t matchesRun = 0;
  static inline std::int32_t menuTutorialStatus = 0;
  static constexpr std::array<std::int32_t, 18> levelXpSteps = {0,   100, 105, 115, 125, 140, 165,  200,  250,
                                                                325, 400, 500, 650, 775, 900, 1200, 1500, 2000};
  // Running sums of levelXpSteps: the XP at which each level starts.
  static constexpr std::array<std::int32_t, 18> levelXpTotals = [] {
    std::array<std::int32_t, 18> totals{};
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < totals.size(); ++i) totals[i] = sum += levelXpSteps[i];
    return totals;
  }();

  std::vector<std::string> defaultUnlockedShirtIds = {"clothing_shirt_001", "clothing_shirt_01"};
  std::vector<std::string> defaultUnlockedPantIds = {"clothing_pants_00", "clothing_pants_01"};
  std::vector<std::string> starterHeads = {"male_head_00",   "male_head_01",   "male_head_02",   "male_head_03",
                                           "female_head_00", "female_head_01", "female_head_02", "female_head_03"};
  engine::Ref<engine::GameObject> arModeButton;
  std::shared_ptr<engine::Material> _arStencilMaterial;
  engine::Ref<engine::GameObject> bestScoresUI;
  // The games service's leaderboard of this game.
  std::string leaderboardId = "marrowfell_best_placement";
  // The cloud backup's confirmation prompt and message panels.
  engine::Ref<engine::GameObject> cloudPrompt;
  engine::Ref<engine::Text> cloudPromptText;
  engine::Ref<engine::GameObject> cloudMessage;
  engine::Ref<engine::Text> cloudMessageText;
  std::function<void()> cloudPromptAcceptAction;  // set by every prompt, never cleared

  // The live profile keeper, or null before it exists.
  static GameController* Instance() { return instance_.get(); }

  // Each writes its stored key at once; none flushes.
  static void GetCoins(int num);
  static void GetGems(int num);
  static void UpgradeSpeed();
  static void UpgradeArmor();
  static void UpgradeAmmo();
  static void UpgradeCoinMult();
  static void IncrementMatchRun();
  static void IncrementMenuTutorialStatus();
  static void SetDoneTutorial();
  static bool HasDoneTutorial();
  static bool ToggleAimAssist();
  static bool ToggleInvites();
  static std::string RandomName(bool bot);
  static void Save();

  static int XpToLevel(int xp);
  static int LevelToXp(int level);
  static float ProgressToNextLevelNormalized(int xp);

  // The back key's target among the active back buttons found (in the order found): the one of
  // greatest priority, the first among equals; null when none is given.
  template <class Button>
  static Button* TopBackButton(const std::vector<Button*>& found) {
    Button* top = nullptr;
    for (Button* b : found)
      if (b && (!top || b->priority > top->priority)) top = b;
    return top;
  }

  // The rating of the device from memory, graphics memory and processor speed.
  static float RatePerformance(int systemMemoryMb, int graphicsMemoryMb, int processorMhz, int processorCount);

  // Cloud backup and restore of the profile (buttons of the first scene).
  void OnBackupUnlockablesPressed();
  void OnRestoreUnlockablesPressed();
  void OnCloudPromptAccept();
  void OnCloudPromptCancel();
  void ShowCloudPrompt(const std::string& message, std::function<void()> acceptAction);
  void ShowCloudMessage(const std::string& message);
  void CloseCloudPanels();
  void AuthenticateForBackup();
  void AuthenticateForRestore();
  void OnAuthenticatedForBackup();
  void OnAuthenticatedForRestore();
  // The put-item body of the profile, and the get-item body of this player's record.
  static std::string BackupPayload();
  static std::string RestorePayload();
  void StoreSaveState();
  void RestoreSaveState();
  void OnSaveStateStored(const engine::HttpRequest* response);
  void OnSaveStateRestored(const engine::HttpRequest* response);

  static void Describe(engine::TypeBuilder& t);
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  void LoadProfile();
  static engine::Ref<GameController> instance_;
};

MF_JSON_RECORD(GameController::Stats, onlineFirstPlaces, onlineSecondPlaces, onlineThirdPlaces, onlineKills,
               onlineMatches, offlineEasyWins, offlineMediumWins, offlineHardWins, offlineProWins, offlineKills,
               offlineMatches);

}  // namespace game
