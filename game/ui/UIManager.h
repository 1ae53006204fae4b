// UIManager: the in-match HUD at its least: the players-left counter with the end of a match
// that has one combatant left, the kill feed's queue, the matchmaking countdown and the
// bad-connection sign, and the loadout, ammunition and hurt cues the avatar sends it; its panels
// and drawing are still to come.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/net/NetBehaviour.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/progression/wardrobe/ClothingType.h"

namespace engine {
class TypeBuilder;
}

namespace game {

struct ScoreboardEntry;
class GunPickup;
class ClothingPickup;
class HealthPickup;
class GrenadePickup;

class UIManager : public engine::NetBehaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  // Game time of the last change on the matchmaking panel.
  static inline double lastMatchmakingChange = -1000;
  static inline engine::Ref<UIManager> instance;
  static UIManager* Instance() { return instance.get(); }

  // What the HUD last showed of the local avatar's loadout.
  static inline GunType highlightedWeapon = GunType::PISTOL;
  static inline std::int32_t dryFires = 0;

  // A weapon button: switches the local player's gun.
  static void GunButtonPressed(GunType type);
  static void HighlightWeapon(GunType type) { highlightedWeapon = type; }
  // A gun arrived; a first gun beside the pistol is switched to at once.
  static void DidGetWeapon(GunType type, bool alreadyCarrying, bool onlyHadPistol);
  static void DidDryFire(GunType) { ++dryFires; }
  static void DidGetClothing() {}
  static void UpdateAmmo(GunType, int, int, int) {}
  static void UpdateHealthPacks(int, int) {}
  static void UpdateGrenades(int, int) {}
  static void DidChangeGrenadePickups(int) {}
  static void DidChangeHealthPickups(int) {}
  static void ShakeCamera(float, float) {}
  static void DidGetAmmo(GunType type);
  static void DidDenyAmmo(GunType type);

  // The pickup each slot compares with what is carried; none hides that slot's comparison.
  static inline engine::Ref<GunPickup> comparedWeapons[4];
  static inline std::map<ClothingType, engine::Ref<ClothingPickup>> comparedClothing;
  static inline engine::Ref<HealthPickup> comparedHealthPickup;
  static inline engine::Ref<GrenadePickup> comparedGrenadePickup;
  static inline std::int32_t comparisonChanges = 0;
  static inline std::int32_t gotAmmoCues = 0, deniedAmmoCues = 0;
  static void SetWeaponComparison(GunType ofType, GunPickup* forPickup);
  // Armour types without a HUD slot are ignored.
  static void SetClothingComparison(ClothingType ofType, ClothingPickup* forPickup);
  static void SetHealthPickupComparison(HealthPickup* forPickup);
  static void SetGrenadePickupComparison(GrenadePickup* forPickup);
  static void CoverScreen() {}

  // What the HUD shows, for its drawing and for tests.
  std::string playersLeftText;
  std::vector<std::string> feed;
  float countdownTime = -1;
  float countdownTotal = 0;
  bool pingWarningShown = false;
  bool gameplayUiShown = true;

  // Banners queued by PostMessage: the string-table text and how long it shows.
  struct Banner {
    std::string text;
    float duration = 0;
  };
  std::vector<Banner> messages;

  // Remote calls: a kill line, a zone-elimination line and a banner.
  void ReportKill(std::string killerName, std::string killeeName);
  void ReportBoundsDeath(std::string playerName);
  void PostMessage(std::string messageId, std::string replacementText, float messageDuration);

  void UpdateCountdownTimer(float time, float totalTime);
  void RefreshPlayerList(const std::vector<ScoreboardEntry>& scores);
  void ShowHidePingWarning(int ping);
  void HideGameplayUI() { gameplayUiShown = false; }
  void EndGameButtonClicked();

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine EndAfter(float seconds);
  bool endScheduled_ = false;
};

}  // namespace game
