/*
 * Turns a finished match into a score, coins, statistics and mission and trophy progress, then
 * presents them. Populate has to run before OpenMenu: it leaves coinsCollected, placement and
 * newTrophy for the later steps. OpenMenu shows either a new trophy or the results at once; after
 * a trophy, DoResultsShim can bring up the same results. Since the results and the coin credit can
 * be reached by more than one path, Booked markers tie each to its match. donePopulate blocks a
 * second Populate until it is cleared, as PlayAgain does.
 */
#include "game/ui/menus/MenuMatchOverMP.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/StringUtil.h"
#include "engine/json/Json.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/body/Head.h"
#include "game/core/net/JoinGamePromptController.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/AndroidTool.h"
#include "game/match/MatchManager.h"
#include "game/progression/missions/MissionsManager.h"
#include "game/progression/rewards/PrizePanel.h"
#include "game/progression/rewards/TrophiesManager.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenuWindows.h"
#include "game/ui/portraits/HighScoreSnapshot.h"
#include "game/ui/portraits/ShareSnapshot.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(MenuMatchOverMP);
MF_COMPONENT(AfterMatchCoins);
MF_COMPONENT(DoResultsShim);

namespace {

// (v - a) / (b - a) kept to 0..1; 0 when the ends are equal.
float InverseLerp(float a, float b, float v) {
  if (a == b) return 0;
  // The first end may be the larger one, as with ranks: a = 10, b = 1, v = 4 gives -6 / -9, about
  // 0.67.
  return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}

// The top value, 30, equals what GearScore adds to the maximum per slot; raising one without the
// other would break the 0 to 100 percent range.
int RarityPoints(Rarity r) {
  switch (r) {
    case Rarity::COMMON: return 10;
    case Rarity::UNCOMMON: return 20;
    case Rarity::RARE: return 30;
    default: return 0;
  }
}

// The default arm takes the remaining difficulty, here as in WinGoal, KillWeight and the win
// counters, so the four switches have to be extended together.
const char* DifficultyNameId(Difficulty d) {
  switch (d) {
    case Difficulty::EASY: return "mf_164";
    case Difficulty::MEDIUM: return "mf_165";
    case Difficulty::HARD: return "mf_166";
    default: return "mf_167";
  }
}

MissionGoal WinGoal(Difficulty d) {
  switch (d) {
    case Difficulty::EASY: return MissionGoal::WIN_EASY;
    case Difficulty::MEDIUM: return MissionGoal::WIN_MEDIUM;
    case Difficulty::HARD: return MissionGoal::WIN_HARD;
    default: return MissionGoal::WIN_PRO;
  }
}

void Trigger(const Ref<Animator>& animator, const char* name) {
  if (animator) animator->SetTrigger(name);
}

}  // namespace

// The done flag is needed because a fresh marker holds no match and would otherwise equal a null
// MatchManager, making unbooked work look booked.
bool MenuMatchOverMP::Booked::For(MatchManager* m) const { return done && match.get() == m; }

void MenuMatchOverMP::Booked::Mark(MatchManager* m) {
  done = true;
  match = m;
}

void MenuMatchOverMP::Describe(TypeBuilder& t) {
  Menu::Describe(t);
  t.Field("playAgainButtons", &MenuMatchOverMP::playAgainButtons)
      .Field("pictureButton", &MenuMatchOverMP::pictureButton)
      .Field("dmAnimator", &MenuMatchOverMP::dmAnimator)
      .Field("continueButtons", &MenuMatchOverMP::continueButtons)
      .Field("singleHomeButton", &MenuMatchOverMP::singleHomeButton)
      .Field("rewardedAdButton", &MenuMatchOverMP::rewardedAdButton)
      .Field("freeCoinsButton", &MenuMatchOverMP::freeCoinsButton)
      .Field("lootBoxButton", &MenuMatchOverMP::lootBoxButton)
      .Field("prizePanel", &MenuMatchOverMP::prizePanel)
      .Field("trophies", &MenuMatchOverMP::trophies)
      .Field("trophyTitles", &MenuMatchOverMP::trophyTitles)
      .Field("topBands", &MenuMatchOverMP::topBands)
      .Field("midBands", &MenuMatchOverMP::midBands)
      .Field("bottomBands", &MenuMatchOverMP::bottomBands)
      .Field("trophyKills", &MenuMatchOverMP::trophyKills)
      .Field("getCoinsText", &MenuMatchOverMP::getCoinsText)
      .Field("confettii", &MenuMatchOverMP::confettii)
      .Field("killsLabelText", &MenuMatchOverMP::killsLabelText)
      .Field("rankValueText", &MenuMatchOverMP::rankValueText)
      .Field("killCountValueText", &MenuMatchOverMP::killCountValueText)
      .Field("gearValueText", &MenuMatchOverMP::gearValueText)
      .Field("scoreValueText", &MenuMatchOverMP::scoreValueText)
      .Field("coinsValueText", &MenuMatchOverMP::coinsValueText)
      .Field("coinsCalcText", &MenuMatchOverMP::coinsCalcText)
      .Field("doRewardedVid", &MenuMatchOverMP::doRewardedVid)
      .Method("DoResultsMenu", &MenuMatchOverMP::DoResultsMenu)
      .Method("ResultsSound", &MenuMatchOverMP::ResultsSound)
      .Method("GiveCollectedCoins", &MenuMatchOverMP::GiveCollectedCoins)
      .Method("FreeCoinsPressed", &MenuMatchOverMP::FreeCoinsPressed)
      .Method("FinishedRewardedVideo", &MenuMatchOverMP::FinishedRewardedVideo)
      .Method("OpenPrizeCrate", &MenuMatchOverMP::OpenPrizeCrate)
      .Method("TrophyPrizeAccepted", &MenuMatchOverMP::TrophyPrizeAccepted)
      .Method("ShowPictureButton", &MenuMatchOverMP::ShowPictureButton)
      .Method("PlayAgain", &MenuMatchOverMP::PlayAgain)
      .Method("ClearDonePopulate", &MenuMatchOverMP::ClearDonePopulate);
}

void MenuMatchOverMP::Awake() {
  Menu::Awake();
  menu = this;
}

void MenuMatchOverMP::OnDestroy() {
  // Only the registered screen clears the reference, so destroying an older screen does not
  // unregister a newer one.
  if (menu.get() == this) menu.Reset();
}

void MenuMatchOverMP::ResetStatics() {
  menu.Reset();
  coinsCollected = 0;
}

// This and SetActive skip unassigned references, so a scene may leave out labels and buttons
// without stopping the results halfway.
void MenuMatchOverMP::SetText(const Ref<Text>& label, const std::string& text) {
  if (label) label->text = text;
}

void MenuMatchOverMP::SetActive(const Ref<GameObject>& obj, bool active) {
  if (obj) obj->SetActive(active);
}

// Adds up rarity points over the slots. An empty slot still raises the maximum, so missing gear
// lowers the ratio. For example, a rare piece, an empty armor slot and an uncommon pistol give 30
// + 0 + (20 - 10) = 40 points out of 90.
MenuMatchOverMP::Gear MenuMatchOverMP::GearScore(
    const std::vector<std::optional<Clothing::ClothingComboDescriptor>>& armor,
    const std::vector<Gun::DescriptorPtr>& guns) {
  Gear g;
  for (const auto& combo : armor) {
    g.maximum += 30;
    if (combo) g.points += RarityPoints(combo->rarity);
  }
  for (const auto& gun : guns) {
    g.maximum += 30;
    if (!gun) continue;
    g.points += RarityPoints(gun->rarity);
    // A pistol counts one step lower than its rarity, so a common one adds nothing.
    if (gun->type == Gun::Type::PISTOL) g.points -= 10;
  }
  return g;
}

// Sets how many points a full set of kills is worth in MatchScore. Online play ignores the
// difficulty; offline it runs from 50 on easy to 200 in the default arm.
int MenuMatchOverMP::KillWeight(bool offline, Difficulty difficulty) {
  if (!offline) return 100;
  switch (difficulty) {
    case Difficulty::EASY: return 50;
    case Difficulty::MEDIUM: return 100;
    case Difficulty::HARD: return 150;
    default: return 200;
  }
}

// Adds three shares: up to 100 for rank, up to killWeight for kills against outOf - 1 opponents,
// and up to 50 for gear. Rank 2 of 5 with 3 kills, weight 100 and gear 40 of 90 gives 75 + 75 +
// 22.2, rounded to 172. With outOf at 1 both the rank and kill ranges are empty, so gear alone
// counts.
int MenuMatchOverMP::MatchScore(int rank, int outOf, int kills, int killWeight, const Gear& gear) {
  const float raw = 100.0f * InverseLerp(static_cast<float>(outOf), 1.0f, static_cast<float>(rank)) +
                    static_cast<float>(killWeight) *
                        InverseLerp(0.0f, static_cast<float>(outOf - 1), static_cast<float>(kills)) +
                    50.0f * InverseLerp(0.0f, static_cast<float>(gear.maximum), static_cast<float>(gear.points));
  // nearbyint under the default rounding mode sends halves to the even neighbour.
  const int score = static_cast<int>(std::nearbyint(raw));
  // The result stays within 5 to 250. Online the shares add up to 250 at most, while a weight of
  // 200 could reach 350 and is cut here.
  if (score <= 4) return 5;
  if (score >= 251) return 250;
  return score;
}

int MenuMatchOverMP::GearPercent(const Gear& gear) {
  // The maximum is 0 when there are no slots at all, as when Populate finds no local player;
  // dividing would give no usable number.
  if (gear.maximum == 0) return 0;
  // Rounds up, so 40 of 90 shows as 45 percent and the smallest positive share as at least 1.
  return static_cast<int>(
      std::ceil(static_cast<float>(gear.points) / static_cast<float>(gear.maximum) * 100.0f));
}

void MenuMatchOverMP::Populate(int rank, int outOf) {
  MatchManager* match = MatchManager::Instance();
  // Booking the same match again would count its statistics, missions and total twice. Tutorial
  // matches and matches the player has left are not booked at all.
  if (donePopulate || MatchManager::isInTutorial || (match && match->hasLeftMatch)) return;

  std::vector<std::optional<Clothing::ClothingComboDescriptor>> armor;
  std::vector<Gun::DescriptorPtr> guns;
  bool neverSpawned = false;
  if (NetworkedPlayer* me = NetworkedPlayer::myPlayer.get()) {
    armor = me->ClothingDescriptors();
    guns = me->GunDescriptors();
    // A player who never spawned sees dashes and earns no score or coins, and the statistics and
    // best placement are left alone.
    neverSpawned = !me->hasSpawned;
  }
  const int kills = match ? match->_myScore.kills : 0;
  const Gear gear = GearScore(armor, guns);
  const bool offline = NetworkManagerQor::IsInOfflineMode();
  const Difficulty difficulty = GameController::difficulty;

  SetText(rankValueText, Str(rank, "/", outOf));
  SetText(killsLabelText, offline ? Str("<color=#9FB7CDFF>", Localizer::String(DifficultyNameId(difficulty), true),
                                        "</color> ", Localizer::String("mf_79"))
                                  : Localizer::String("mf_79"));
  if (neverSpawned) {
    SetText(killCountValueText, "--");
    SetText(gearValueText, "--");
  } else {
    SetText(killCountValueText, std::to_string(kills));
    SetText(gearValueText, Str(GearPercent(gear), "%"));
  }
  donePopulate = true;

  // Each upgrade level lowers the divisor by one, and the clamp keeps an out-of-range level from
  // shifting it further. A score of 172 pays 17 coins at level 0 and 19 at level 1, because the
  // integer division drops the remainder.
  const int divisor = 10 - std::clamp(GameController::coinMultLevel, 0, GameController::kMaxUpgradeLevel);
  const std::string scoreName = Localizer::String("mf_179", true);
  int score = 0;
  if (neverSpawned) {
    coinsCollected = 0;
    SetText(scoreValueText, Str(scoreName, ": --"));
  } else {
    score = MatchScore(rank, outOf, kills, KillWeight(offline, difficulty), gear);
    coinsCollected = score / divisor;
    SetText(scoreValueText, Str(scoreName, ": ", score));
  }
  SetText(coinsValueText, std::to_string(coinsCollected));
  SetText(coinsCalcText, Str(scoreName, "/", divisor, " ="));

  if (!neverSpawned) {
    GameController::Stats& stats = GameController::playerStats;
    if (offline) {
      // Finishing first counts as a win only against at least one other participant.
      if (rank == 1 && outOf >= 2) {
        switch (difficulty) {
          case Difficulty::EASY: ++stats.offlineEasyWins; break;
          case Difficulty::MEDIUM: ++stats.offlineMediumWins; break;
          case Difficulty::HARD: ++stats.offlineHardWins; break;
          default: ++stats.offlineProWins; break;
        }
      }
      stats.offlineKills += kills;
      stats.offlineMatches += 1;
    } else {
      // Online placings count from three participants up. Winning a match of two therefore leaves
      // onlineFirstPlaces as it was, though it does advance the WIN_ONLINE mission below.
      if (outOf >= 3) {
        if (rank == 1) ++stats.onlineFirstPlaces;
        else if (rank == 2) ++stats.onlineSecondPlaces;
        else if (rank == 3) ++stats.onlineThirdPlaces;
      }
      stats.onlineKills += kills;
      stats.onlineMatches += 1;
    }
    const std::string json = json::Write(stats);
    // An empty result leaves the stored statistics as they were instead of overwriting them with
    // nothing.
    if (!json.empty()) {
      PlayerPrefs::SetString("playerStats", json);
      PlayerPrefs::Save();
    }
  }

  if (MissionsManager* missions = MissionsManager::Instance()) {
    if (rank == 1 && outOf >= 2) missions->ProgressMissions(offline ? WinGoal(difficulty) : MissionGoal::WIN_ONLINE, 1);
    missions->ProgressMissions(MissionGoal::GEAR_SCORE, gear.points);
    missions->ProgressMissions(MissionGoal::XP, score);
  }

  // Widened and capped: the running total must not wrap after very many matches.
  const std::int64_t total = std::int64_t(PlayerPrefs::GetInt("highScore", 0)) + score;
  // The key holds a sum built up match by match, not the best single score.
  PlayerPrefs::SetInt("highScore", static_cast<std::int32_t>(std::min<std::int64_t>(
                                       total, std::numeric_limits<std::int32_t>::max())));

  // Rank 0 tells the portrait code that there was no placing.
  const int portraitRank = neverSpawned ? 0 : rank;
  const std::string headId = Head::SelectedHeadId();
  std::vector<std::string> baseClothingIds = HighScoreInfo::WornBaseClothingIds();
  std::vector<std::optional<Gun::GunDescriptor>> gunRecords = HighScoreInfo::GunsOf(guns);
  // A match the player never spawned in leaves the best placement as it was.
  if (!neverSpawned && HighScoreSnapshot::ShouldSave(rank))
    HighScoreSnapshot::SaveInfo(headId, baseClothingIds, armor, gunRecords, portraitRank);
  // The routine resumes seconds later, so it gets its own copies. The two lists moved here are not
  // used again in this method, and SaveInfo above has already read them.
  StartCoroutine(MakePortraits(headId, std::move(baseClothingIds), armor, std::move(gunRecords), portraitRank));

  // Kept for ResultsSound, which runs after Populate has returned; 0 never earns the first-place
  // sound.
  placement = neverSpawned ? 0 : rank;
  if (TrophiesManager* trophiesManager = TrophiesManager::Instance()) {
    SetText(trophyKills, std::to_string(trophiesManager->GetCurrentTargetXP()));
    // The label first shows the target being worked towards. When this score unlocks a trophy, it
    // changes to that trophy's own target and newTrophy makes OpenMenu present it.
    if (trophiesManager->SubmitXP(score)) {
      SetText(trophyKills, std::to_string(trophiesManager->GetTargetXP(TrophiesManager::trophyUnlocked)));
      newTrophy = true;
      for (std::size_t i = 0; i < trophies.size(); ++i) {
        const bool shown = static_cast<int>(i) == TrophiesManager::trophyUnlocked;
        // The five lists run in parallel by trophy index. The size check lets a list be shorter
        // than trophies, and only the unlocked entry stays visible.
        for (auto* list : {&trophies, &trophyTitles, &topBands, &midBands, &bottomBands})
          if (i < list->size()) SetActive((*list)[i], shown);
      }
    }
  }
}

void MenuMatchOverMP::OpenMenu() {
  Menu::OpenMenu();
  for (const Ref<Button>& b : playAgainButtons)
    if (b) b->SetEnabled(true);
  if (pictureButton) pictureButton->gameObject().SetActive(false);
  if (AndroidTool* host = AndroidTool::single()) host->Ad2Func();
  // The flag is used up here, so reopening the menu goes to the results. In the trophy branch
  // neither the results nor their coins are started yet; DoResultsMenu has to be called later for
  // that.
  if (newTrophy) {
    Trigger(dmAnimator, "static");
    SoundManager::PlaySound2D(GameSound::Menu_TrophyAward, 1);
    newTrophy = false;
  } else {
    Trigger(dmAnimator, "NoTrophy");
    DoResultsMenu();
    ResultsSound();
  }
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->Show(true);
}

void MenuMatchOverMP::DoResultsMenu() {
  if (JoinGamePromptController* prompts = JoinGamePromptController::Instance())
    prompts->SwitchDisplayMode(JoinGamePromptController::DisplayMode::DEATH);
  MatchManager* match = MatchManager::Instance();
  // This method can run more than once for a match, and matchesRun decides which offer appears
  // below, so it may advance only once per match.
  if (!resultsBooked_.For(match)) {
    resultsBooked_.Mark(match);
    GameController::IncrementMatchRun();
  }
  // Taken before the coins are handed over: the bar may pay some at once, and adding
  // coinsCollected afterwards would count those twice. With 85 coins and 17 earned the total is
  // 102. The wider type keeps the sum from overflowing.
  const std::int64_t total = std::int64_t(GameController::numCoins) + coinsCollected;
  GiveCollectedCoins();

  SetActive(continueButtons, true);
  SetActive(singleHomeButton, false);
  SetActive(rewardedAdButton, false);
  SetActive(freeCoinsButton, false);
  SetActive(lootBoxButton, false);
  const int m = GameController::matchesRun;
  // One offer at most is shown, in this order: free coins on matches 1, 8, 16 and so on, then the
  // loot crate from 100 coins, then the rewarded video, whose flag is used up when shown. On match
  // 1 the limit of 40 fits a first gift of 60, which together reach the 100 for a crate.
  if (m == 1 || m % 8 == 0) {
    SetActive(freeCoinsButton, true);
    // On the very first match the gift must be taken first.
    if (m == 1 && total >= 40) SetActive(continueButtons, false);
  } else if (total >= 100) {
    SetActive(lootBoxButton, true);
  } else if (doRewardedVid) {
    SetActive(rewardedAdButton, true);
    doRewardedVid = false;
  }
}

void MenuMatchOverMP::ResultsSound() {
  if (placement == 1) {
    SoundManager::PlaySound2D(GameSound::Menu_Results_First, 1);
    if (confettii) confettii->Play();
  } else {
    SoundManager::PlaySound2D(GameSound::Menu_Results_Regular, 1);
  }
}

void MenuMatchOverMP::GiveCollectedCoins() {
  MatchManager* match = MatchManager::Instance();
  // Both DoResultsMenu and AfterMatchCoins call this; whichever comes first pays, and marking
  // before paying makes the other return here.
  if (coinsCredited_.For(match)) return;
  coinsCredited_.Mark(match);
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->GiveRewardedCoins(coinsCollected, 2, 0);
}

void MenuMatchOverMP::GiveRewardedCoins(int amount) {
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->GiveRewardedCoins(amount, 0, 0);
}

void MenuMatchOverMP::FreeCoinsPressed() {
  SetActive(freeCoinsButton, false);
  const int n = std::max(0, PlayerPrefs::GetInt("numPrizesGiven", 0));
  // Gifts shrink from 60 through 50, 40 and 30 to 20, where they stay. A negative stored count is
  // read as 0, so the gift cannot exceed 60.
  const int amount = 60 - 10 * std::min(4, n);
  // The balance before the gift lands: the fly-in pays as its icons arrive.
  const std::int64_t before = GameController::numCoins;
  GiveRewardedCoins(amount);
  SetText(getCoinsText, Str("+", amount));
  // The count stops at the largest integer; wrapping to a negative number would bring back the
  // gift of 60.
  PlayerPrefs::SetInt("numPrizesGiven", n == std::numeric_limits<std::int32_t>::max() ? n : n + 1);
  Trigger(dmAnimator, "GetCoins");
  if (before + amount >= 100) StartCoroutine(OfferLootCrate());
}

void MenuMatchOverMP::FinishedRewardedVideo() {
  SetActive(rewardedAdButton, false);
  // Read before the reward for the same reason as in FreeCoinsPressed: with 80 coins or more, the
  // promised 20 are enough for the crate offer even while icons are still flying.
  const std::int64_t before = GameController::numCoins;
  GiveRewardedCoins(20);
  if (ConfirmationWindow* window = ConfirmationWindow::Instance())
    window->Open(Localizer::String("mf_77", false, {"20"}));
  SetText(getCoinsText, "+20");
  Trigger(dmAnimator, "GetCoins");
  if (before + 20 >= 100) StartCoroutine(OfferLootCrate());
}

// Shows the crate button after a pause. On the first match DoResultsMenu may have hidden the
// continue buttons, so the home button follows 6 seconds later as a way out of the screen.
Routine MenuMatchOverMP::OfferLootCrate() {
  co_await Seconds{1.8};
  SetActive(lootBoxButton, true);
  if (GameController::matchesRun != 1) co_return;
  co_await Seconds{6};
  SetActive(singleHomeButton, true);
}

Routine MenuMatchOverMP::CheckNumCoinStatus() {
  co_await Seconds{6};
  // The balance is read after the wait, so coins spent or gained in those 6 seconds count; under
  // 100 the crate button goes away.
  if (GameController::numCoins < 100) SetActive(lootBoxButton, false);
}

void MenuMatchOverMP::OpenPrizeCrate() {
  if (prizePanel) prizePanel->OpenPrizeCrate();
  Trigger(dmAnimator, "static");
  StartCoroutine(CheckNumCoinStatus());
}

void MenuMatchOverMP::TrophyPrizeAccepted() {
  Trigger(dmAnimator, "Dismiss");
  // The second argument picks the trophy prize's place among the bar's origins, so the 5 gems fly
  // from there.
  if (CurrencyUI* bar = CurrencyUI::Instance()) bar->GiveRewardedGems(5, 1, 0);
}

void MenuMatchOverMP::ShowPictureButton() {
  if (!pictureButton) return;
  pictureButton->gameObject().SetActive(true);
  pictureButton->Play("pictureButton_appear");
}

// The parameters are taken by value because they must outlive the 3-second wait; references to
// Populate's local lists would dangle by then.
Routine MenuMatchOverMP::MakePortraits(std::string headId, std::vector<std::string> baseClothingIds,
                                       std::vector<std::optional<Clothing::ClothingComboDescriptor>> armor,
                                       std::vector<std::optional<Gun::GunDescriptor>> guns, int rank) {
  co_await Seconds{3};
  if (HighScoreSnapshot* best = HighScoreSnapshot::Instance())
    best->MakeSnapshot(headId, baseClothingIds, armor, guns, rank);
  if (ShareSnapshot* share = ShareSnapshot::Instance()) share->MakeSnapshot(headId, baseClothingIds, armor, guns, rank);
}

void MenuMatchOverMP::PlayAgain(std::string name) {
  // Without this reset the next match's Populate would return at once and leave the old results on
  // screen.
  donePopulate = false;
  Trigger(dmAnimator, "static");
  // The finished match is cleaned up before a new room is joined, and this happens even when there
  // is no network manager to join through.
  if (MatchManager* match = MatchManager::Instance()) match->CleanUp();
  SoundManager::PlaySound2D(GameSound::Menu_TitleSound, 1);
  NetworkManagerQor* net = NetworkManagerQor::Instance();
  if (!net) return;
  // An empty name asks for a random room; any other text is taken as the name of the room to join.
  if (name.empty())
    net->JoinRandomGame(false);
  else
    net->JoinGame(name, false);
}

void AfterMatchCoins::OnEnable() {
  // Lets an object in the results animation release the coins by being enabled; being enabled
  // again for the same match pays nothing, thanks to the marker in GiveCollectedCoins.
  if (MenuMatchOverMP* screen = GetComponentInParent<MenuMatchOverMP>(true)) screen->GiveCollectedCoins();
}

void DoResultsShim::Describe(TypeBuilder& t) {
  t.Field("menu", &DoResultsShim::menu).Method("DoResults", &DoResultsShim::DoResults);
}

// Runs the same two steps, in the same order, as OpenMenu does when there is no trophy, so results
// reached after a trophy look and sound alike.
void DoResultsShim::DoResults() {
  if (!menu) return;
  menu->DoResultsMenu();
  menu->ResultsSound();
}

}  // namespace game
