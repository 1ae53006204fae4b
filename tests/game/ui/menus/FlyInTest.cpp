// The currency bar's fly-in on a fake clock: one icon per unit up to 40, 0.05 s apart, each
// paying on arrival; the rest of a larger reward 0.05 s after the last launch; and the full sum
// paid exactly once when the flight is interrupted.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenusFixture.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/ui/menus/CoinDinger.h"
#include "game/ui/menus/CurrencyUI.h"

namespace menustest {

using game::CoinDinger;
using game::CurrencyUI;

// Drives CurrencyUI through rewards and watches two things: the stored balances and the number of
// icons still in flight. The fixture registers a coin and a gem template, gives the bar one target
// and one origin, and steps once before any reward is given. Tests then advance the fake clock by
// hand, so launch times can be checked to a twentieth of a second. PendingFlyIns tells when a
// reward's routine has settled.
class FlyIn : public MenusWorld {
 protected:
  FlyIn() {
    // Builds a template holding a single CoinDinger; isPremium is what separates the gem from the
    // coin.
    auto icon = [](const char* name, bool premium) {
      return Templates::Register(std::string("Tests/") + name,
                                 Json::Object({{"name", name},
                                               {"components", Json::Array({Json::Object({{"type", "CoinDinger"},
                                                                                         {"isPremium", premium}})})}}));
    };
    bar = Make<CurrencyUI>("CurrencyBar");
    bar->coinDingerObj = icon("Coin", false);
    bar->gemDingerObj = icon("Gem", true);
    GameObject* target = Child("Target", &bar->gameObject());
    target->transform().SetLocalPosition(Vector3(600, 300, 0));
    bar->coinDingerTarget = &target->transform();
    bar->gemDingerTarget = &target->transform();
    GameObject* origin = Child("Origin", nullptr);
    bar->dingerOrigin.emplace_back(&origin->transform());
    world.Step();
  }
  static int Coins() { return PlayerPrefs::GetInt("numCoins", 0); }
  static int Gems() { return PlayerPrefs::GetInt("numGems", 0); }
  // An icon counts as flying while its onComplete is set. Merely counting CoinDingers would also
  // include idle ones that still exist.
  static int IconsInFlight() {
    int n = 0;
    for (CoinDinger* d : FindObjectsOfType<CoinDinger>()) n += d->onComplete ? 1 : 0;
    return n;
  }

  Ref<CurrencyUI> bar;
};

TEST_F(FlyIn, ThreeGemsFlyAsThreeIconsAndPayOneEachOnArrival) {
  bar->GiveRewardedGems(3, 0, 0);
  // No step has run yet: with a zero delay the first icon leaves inside the call itself.
  EXPECT_EQ(IconsInFlight(), 1);
  world.StepSeconds(0.05);
  EXPECT_EQ(IconsInFlight(), 2);
  world.StepSeconds(0.05);
  EXPECT_EQ(IconsInFlight(), 3);
  EXPECT_EQ(Gems(), 0) << "nothing is paid before an icon lands";
  world.StepSeconds(3);
  EXPECT_EQ(IconsInFlight(), 0);
  EXPECT_EQ(Gems(), 3);
  EXPECT_EQ(game::GameController::numGems, 3);
  EXPECT_EQ(bar->PendingFlyIns(), 0u);
}

TEST_F(FlyIn, AHundredCoinsFlyFortyIconsAndPayTheOtherSixtyAfterTheLastLaunch) {
  bar->GiveRewardedCoins(100, 0, 0);
  // The routine settles 0.05 s after its 40th launch: in that frame the other 60 arrive at once.
  int before = Coins();
  int mostInFlight = 0;
  // The 600 steps are a limit, so a routine that fails to settle ends in the assertion below and
  // not in an endless loop.
  for (int i = 0; i < 600 && bar->PendingFlyIns() > 0; ++i) {
    // Read before every step, so after the loop it holds the balance just ahead of the settling
    // frame.
    before = Coins();
    world.Step();
    mostInFlight = std::max(mostInFlight, IconsInFlight());
  }
  ASSERT_EQ(bar->PendingFlyIns(), 0u);
  // Until the routine settles only landed icons have paid, one coin each, so at most 40. The
  // settling frame then adds the remaining 100 - 40 = 60, plus up to two landings.
  EXPECT_LE(before, 40);
  EXPECT_GE(Coins() - before, 60);
  EXPECT_LE(Coins() - before, 62) << "besides the rest, only icons landing in that frame";
  EXPECT_LE(mostInFlight, 40);
  // From here the count may only fall or stay level; a rise between two steps would mean a late
  // launch.
  int flying = IconsInFlight();
  for (int i = 0; i < 200; ++i) {
    world.Step();
    EXPECT_LE(IconsInFlight(), flying) << "no icon is launched after the 40th";
    flying = IconsInFlight();
  }
  EXPECT_EQ(Coins(), 100);
}

TEST_F(FlyIn, TheDelayHoldsTheFirstIcon) {
  bar->GiveRewardedGems(3, 0, 0.73f);
  world.StepSeconds(0.7);
  EXPECT_EQ(IconsInFlight(), 0);
  // At 0.8 s the launches due at 0.73 and 0.78 have happened, while the third is due at 0.83.
  world.StepSeconds(0.1);
  EXPECT_EQ(IconsInFlight(), 2);
  world.StepSeconds(3);
  EXPECT_EQ(Gems(), 3);
}

TEST_F(FlyIn, AnInterruptedFlightStillPaysTheWholeAmountOnce) {
  struct Case {
    const char* what;
    void (*interrupt)(CurrencyUI*);
  };
  const Case cases[] = {
      {"bar hidden mid-flight", [](CurrencyUI* b) { b->gameObject().SetActive(false); }},
      {"pool purged mid-flight",
       [](CurrencyUI*) {
         if (auto* pool = game::ObjectPoolManager::Instance()) pool->Purge();
       }},
      {"bar destroyed mid-flight", [](CurrencyUI* b) { Object::Destroy(&b->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Balance(0, 0);
    // A rebuilt bar lacks the fixture's templates, target and origin. A case placed after the
    // destroying one would therefore run without flying icons.
    if (!bar) {
      bar = Make<CurrencyUI>("CurrencyBar");
      world.Step();
    }
    bar->gameObject().SetActive(true);
    bar->GiveRewardedCoins(100, 0, 0);
    bar->GiveRewardedGems(7, 3, 0);
    // Half a second in, all seven gem icons have been launched but only about a quarter of the 40
    // coin icons, so the interruption meets both launched and unlaunched units.
    world.StepSeconds(0.5);
    c.interrupt(bar.get());
    world.StepSeconds(4);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Gems(), 7);
    // Showing the bar again could restart a routine that was cut off; the second coin check would
    // catch it paying again.
    if (bar) bar->gameObject().SetActive(true);
    world.StepSeconds(2);
    EXPECT_EQ(Coins(), 100) << "nothing is paid twice";
  }
}

TEST_F(FlyIn, WithoutIconTemplatesOrAnOriginTheUnitsArePaidAtOnce) {
  bar->coinDingerObj = nullptr;
  bar->dingerOrigin.clear();
  bar->GiveRewardedCoins(5, 9, 0);
  world.StepSeconds(0.5);
  EXPECT_EQ(Coins(), 5);
}

TEST_F(FlyIn, TheTextsFollowTheStoredBalancesEveryFrame) {
  auto* coins = Make<engine::Text>("Coins");
  auto* gems = Make<engine::Text>("Gems");
  bar->coinsText = coins;
  bar->gemsText = gems;
  // The balances are written straight to the preferences, without a call on the bar, so one step
  // must be enough for it to read them.
  PlayerPrefs::SetInt("numCoins", 42);
  PlayerPrefs::SetInt("numGems", 7);
  world.Step();
  EXPECT_EQ(coins->text, "42");
  EXPECT_EQ(gems->text, "7");
}

}  // namespace menustest
