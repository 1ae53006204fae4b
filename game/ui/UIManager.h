// UIManager: the in-match HUD controller. It routes what the avatar, the match and the play zone
// tell it to the HUD's widgets, turns the player list into the players-left counter with the end
// of a match that has one combatant left, and carries the kill line, zone line and banner calls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/net/NetBehaviour.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/ItemTypes.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/progression/wardrobe/ClothingType.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class TypeBuilder;
}  // namespace engine

namespace game {

struct ScoreboardEntry;
class CameraShake;
class ClothingPickup;
class ClothingSlot;
class DeathMessageQueue;
class GrenadePickup;
class GrenadeSlot;
class GunPickup;
class HealthPickup;
class HealthSlot;
class MessageQueue;
class NetworkedPlayer;
class WeaponSlot;

class UIManager : public engine::NetBehaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::GameObject> gameplayUI;
  engine::Ref<engine::GameObject> connectionFailureObj;
  engine::Ref<engine::GameObject> badPingObj;
  engine::Ref<engine::Text> playerCountRemaining;
  engine::Ref<engine::Text> nextLevelText;
  engine::Ref<engine::GameObject> startPanel;
  engine::Ref<engine::Image> startProgressBar;
  engine::Ref<engine::RectTransform> mapScale;
  engine::Ref<engine::RectTransform> clouds;
  engine::AnimationCurve progressCurve;
  engine::Ref<engine::GameObject> onlineLoadingMessage, offlineLoadingMessage;
  engine::Ref<engine::CanvasGroup> screenCover;
  engine::Ref<WeaponSlot> pistolSlot, smgSlot, shotgunSlot, rifleSlot;
  engine::Ref<ClothingSlot> headSlot, faceSlot, bodySlot, legSlot, footSlot;
  engine::Ref<HealthSlot> healthSlot;
  engine::Ref<GrenadeSlot> grenadeSlot;
  engine::Ref<engine::GameObject> pistolHighlight, smgHighlight, shotgunHighlight, rifleHighlight;
  engine::Ref<ClothingSlot> backpackSlot;
  engine::Ref<DeathMessageQueue> deathMessageQueue;
  engine::Ref<engine::Text> healthText, grenadeText;
  engine::Ref<MessageQueue> messageQueue;
  engine::Ref<engine::Animator> miniMapAnimator;

  std::int32_t xpLevel = 0;
  float lastTime = 0;

  // Game time of the last advance of the matchmaking countdown (the spawn watchdog reads it).
  static inline double lastMatchmakingChange = -1000;
  static inline engine::Ref<UIManager> instance;
  static UIManager* Instance() { return instance.get(); }

  // The weapon whose highlight shows, and how often an empty gun was fired.
  static inline GunType highlightedWeapon = GunType::PISTOL;
  static inline std::int32_t dryFires = 0;

  // The avatar's calls; each acts on the HUD when there is one.
  static void GunButtonPressed(GunType type);
  static void HighlightWeapon(GunType ofType);
  static void DidGetWeapon(const Gun::DescriptorPtr& withDescriptor, bool alreadyCarrying, bool equip);
  static void DidGetClothing(const Clothing::ClothingComboDescriptor& withDescriptor);
  static void DidDryFire(GunType ammoType);
  static void DidGetAmmo(GunType ammoType);
  static void DidDenyAmmo(GunType ammoType);
  static void UpdateAmmo(GunType type, int ammo, int capacity, int bonusCapacity);
  static void UpdateHealthPacks(int amount, int capacity);
  static void UpdateGrenades(int amount, int capacity);
  static void DidChangeGrenadePickups(int count);
  static void DidChangeHealthPickups(int count);
  static void SetWeaponComparison(GunType ofType, GunPickup* forPickup);
  static void SetClothingComparison(ClothingType ofType, ClothingPickup* forPickup);
  static void SetHealthPickupComparison(HealthPickup* forPickup);
  static void SetGrenadePickupComparison(GrenadePickup* forPickup);
  static void ShakeCamera(float strength, float duration);

  static void CoverScreen() {}

  // Remote calls: a kill line, a zone-elimination line and a banner.
  void ReportKill(std::string killerName, std::string killeeName);
  void ReportBoundsDeath(std::string playerName);
  void PostMessage(std::string messageId, std::string replacementText, float messageDuration);

  void HideGameplayUI();
  void ShowGameplayUI();
  void UpdateCountdownTimer(float time, float totalTime);
  void HideStartPanel();
  void ShowMiniMap();
  void RefreshPlayerList(const std::vector<ScoreboardEntry>& scores);
  void ShowHidePingWarning(int ping);
  void OnConnectionFail();
  void ShowHideMiniMap();
  void OnDownShort();
  void OnUpShort();
  void UncoverScreen();
  void ChangeLevelText();
  void EndGameButtonClicked();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine EndOfGame(float wait);
  engine::Routine EndMatchAfter(float wait);
  engine::Routine KillWhenAlive(engine::Ref<NetworkedPlayer> avatar);
  engine::Routine KeepUncovered(float duration);
  engine::Routine FadeInCover();
  // A weapon button's press, with the gun type as authored on the button.
  void OnGunButton(std::int32_t gunType) { GunButtonPressed(static_cast<GunType>(gunType)); }
  void ShowHighlight(GunType ofType);
  WeaponSlot* SlotOf(GunType type) const;
  ClothingSlot* SlotOf(ClothingType type) const;
  engine::Ref<CameraShake> cameraShake_;
  bool endOfGameStarted_ = false;
};

}  // namespace game
