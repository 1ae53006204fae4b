// Looting a pickup step by step, crates, and healing with a refused pack.
#include <algorithm>

#include "ControllerFixture.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/CratePickup.h"
#include "game/match/loot/GunPickup.h"

namespace controllertest {
namespace {

using game::Gun;

// Puts a bot's controller into its looting and healing states and judges it by the state it
// reaches, the fields it keeps and the remote calls it sends. Loot fills in the pickup and the
// state to return to before it enters the loot state. The avatar's own step is off, so the bot
// does not walk: a test brings it to the pickup with Place or puts the pickup beside it. Calls
// land in one shared log that CallsTo filters by object name, so objects within a test need
// different names.
class LootAndHealTest : public ControllerWorld {
 protected:
  void SetUp() override {
    ControllerWorld::SetUp();
    ai = Bot("Bot", {0, 0, 0});
    bot = ai->aiPlayer.get();
  }
  // Gives the pickup a view id from the counter the avatars also use, so ids do not collide, and a
  // call log that records the PickUp request. It must not be hidden, because a hidden pickup ends
  // the looting.
  template <class T>
  T* Pickup(const std::string& name, const Vector3& at) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    g->AddComponent<NetworkView>()->SetViewId(nextViewId++);
    T* p = g->AddComponent<T>();
    g->AddComponent<ControllerCallLog>();
    p->isHidden = false;
    return p;
  }
  // The method has the name of the type, yet Gun::Type still works inside the class, because a
  // name before :: is looked up among types and namespaces only.
  game::GunPickup* Gun(const std::string& name, const Vector3& at, Gun::Type type) {
    auto* p = Pickup<game::GunPickup>(name, at);
    p->gunDescriptor = Gun::GunDescriptor{};
    p->gunDescriptor->type = type;
    return p;
  }
  void Loot(game::WorldPickup* p, AIController::State* from) {
    ai->targetPickup = p;
    ai->returnState = from;
    ai->SetState(&ai->lootState);
  }
  // Calls without an argument are logged with -1 and come out as the bare name; a request from the
  // picker with id 100 reads PickUp(100).
  std::vector<std::string> CallsTo(const std::string& object) const {
    std::vector<std::string> out;
    for (const Call& c : calls)
      if (c.object == object) out.push_back(c.method + (c.arg >= 0 ? "(" + std::to_string(c.arg) + ")" : ""));
    return out;
  }
  int BotId() const { return bot->networkView()->viewId(); }

  AIController* ai = nullptr;
  AIPlayer* bot = nullptr;
};

TEST_F(LootAndHealTest, ABotWalksToThePickupAnimatesThenAsksForIt) {
  game::GunPickup* gun = Gun("Gun", {6, 0, 0}, Gun::Type::RIFLE);
  Loot(gun, &ai->wanderState);
  world.Step(2);
  EXPECT_NEAR(Destination(ai).x, 6, 0.1f);
  world.StepSeconds(0.5);
  EXPECT_FALSE(ai->pickingUp);
  // Half a unit from the gun is near enough to begin. At the full 6 units, half a second passed
  // without a pickup.
  Place(ai, {5.5f, 0, 0});
  world.StepSeconds(0.15);
  EXPECT_TRUE(ai->pickingUp);
  EXPECT_NEAR(Destination(ai).x, 5.5f, 0.1f);  // stopped where it stands
  // The animation after 0.5 to 1 s, the request 0.5 s after it.
  EXPECT_TRUE(StepUntil([&] { return !CallsTo("Bot").empty(); }, 1.05));
  EXPECT_EQ(CallsTo("Bot"), std::vector<std::string>{"PickupGunAnim"});
  // StepUntil stopped at the frame of the animation, so 0.45 s is just short of the half second
  // before the request and another 0.1 s is just past it.
  world.StepSeconds(0.45);
  EXPECT_TRUE(CallsTo("Gun").empty());
  world.StepSeconds(0.1);
  EXPECT_EQ(CallsTo("Gun"), std::vector<std::string>{"PickUp(" + std::to_string(BotId()) + ")"});
  EXPECT_EQ(ai->state(), &ai->lootState);
  EXPECT_TRUE(StepUntilState(ai, &ai->postLootState, 0.55));
  EXPECT_FALSE(ai->pickingUp);
  // The post-loot wait of MEDIUM, then back where the bot came from.
  EXPECT_TRUE(StepUntilState(ai, &ai->wanderState, 2.05));
}

TEST_F(LootAndHealTest, APickupHiddenOnTheWayReturnsToThePreviousState) {
  game::GunPickup* gun = Gun("Gun", {8, 0, 0}, Gun::Type::SMG);
  // The centre state is used because it differs from wandering, the fallback, so arriving there
  // proves the stored state was used.
  Loot(gun, &ai->centerState);
  world.StepSeconds(0.5);
  EXPECT_EQ(ai->state(), &ai->lootState);
  gun->isHidden = true;
  world.StepSeconds(0.12);
  EXPECT_EQ(ai->state(), &ai->centerState);
  EXPECT_TRUE(calls.empty());
}

TEST_F(LootAndHealTest, APickupOutsideTheZoneIsNotLootedAtAll) {
  game::GunPickup* gun = Gun("Gun", {8, 0, 0}, Gun::Type::SMG);
  game::PlayAreaWall::playZoneActive = true;
  // The gun at 8 lies outside the radius of 5. With no state to return to, the bot falls back to
  // wandering, and the pickup is forgotten.
  game::PlayAreaWall::playZoneRadius = 5;
  ai->returnState = nullptr;
  Loot(gun, nullptr);
  world.Step(2);
  EXPECT_EQ(ai->state(), &ai->wanderState);
  EXPECT_FALSE(ai->targetPickup);
}

TEST_F(LootAndHealTest, ACrateGivesAGunToABotThatNeedsOneAndAnEmptyCrateGivesNothing) {
  auto* crate = Pickup<game::CratePickup>("Crate", {0.5f, 0, 0});
  auto* ammo = Pickup<game::AmmoPickup>("Ammo", {0, -10, 0});
  auto* pistol = Gun("Pistol", {0, -10, 0}, Gun::Type::PISTOL);
  auto* shotgun = Gun("Shotgun", {0, -10, 0}, Gun::Type::SHOTGUN);
  // The order matters: ammunition and a pistol come before the shotgun, so asking for the shotgun
  // shows that a bot in need of a gun passes over both.
  crate->contents = {ammo, pistol, shotgun};
  ASSERT_TRUE(ai->NeedsGun());
  Loot(crate, &ai->wanderState);
  // The timings of the first test add up to about 2.1 s at most (1 s to the animation, 0.5 s to
  // the request, 0.5 s to the end), so 2.5 s is enough.
  ASSERT_TRUE(StepUntilState(ai, &ai->postLootState, 2.5));
  EXPECT_EQ(CallsTo("Bot"), std::vector<std::string>{"PickupOtherAnim"});
  EXPECT_EQ(CallsTo("Shotgun").size(), 1u);
  EXPECT_TRUE(CallsTo("Ammo").empty());

  // Armed, it takes the first item.
  calls.clear();
  // Both are set, the gun and rounds for it, so that the bot counts as armed.
  bot->rifleDescriptor = std::make_shared<Gun::GunDescriptor>();
  bot->rifleAmmo = 10;
  Loot(crate, &ai->wanderState);
  ASSERT_TRUE(StepUntilState(ai, &ai->postLootState, 2.5));
  EXPECT_EQ(CallsTo("Ammo").size(), 1u);
  EXPECT_TRUE(CallsTo("Shotgun").empty());

  calls.clear();
  crate->contents.clear();
  Loot(crate, &ai->wanderState);
  ASSERT_TRUE(StepUntilState(ai, &ai->postLootState, 2.5));
  // The opening is still animated and the state still ends normally; only the request is left out.
  EXPECT_EQ(CallsTo("Bot"), std::vector<std::string>{"PickupOtherAnim"});
  EXPECT_TRUE(CallsTo("Crate").empty());
}

TEST_F(LootAndHealTest, LookForPickupsChoosesTheNearestWorthwhileOneInSight) {
  // The controller searches with the mask of the Pickups layer, so a pickup needs that layer and a
  // collider to be found.
  auto box = [](GameObject& g) {
    g.SetLayer(LayerMask::NameToLayer("Pickups"));
    auto* c = g.AddComponent<engine::CapsuleCollider>();
    c->radius = 0.3f;
    c->height = 0.6f;
  };
  game::GunPickup* far = Gun("Far", {6, 0, 0}, Gun::Type::RIFLE);
  game::GunPickup* near = Gun("Near", {-3, 0, 0}, Gun::Type::SMG);
  game::GunPickup* pistol = Gun("Pistol", {1, 0, 0}, Gun::Type::PISTOL);
  game::GunPickup* away = Gun("Away", {0, 0, 9}, Gun::Type::SHOTGUN);  // beyond the box's 6 along z
  for (auto* p : {far, near, pistol, away}) box(p->gameObject());
  ai->SetState(&ai->wanderState);
  world.Step(3);
  EXPECT_EQ(ai->state(), &ai->lootGunState);  // it needs a gun
  // The pistol is closer, at 1 against 3, but does not satisfy a bot in need of a gun; the rifle
  // at 6 loses on distance.
  EXPECT_EQ(ai->targetPickup.get(), near);
  EXPECT_EQ(ai->returnState, &ai->wanderState);

  // Armed and choosy: only upgrades count, so the nearest is skipped.
  near->gameObject().SetActive(false);
  bot->rifleDescriptor = std::make_shared<Gun::GunDescriptor>();
  bot->rifleDescriptor->type = Gun::Type::RIFLE;
  bot->rifleAmmo = 10;
  // With its pistol slot empty the pistol is worth taking, while the rifle at 6 is of the type
  // already held.
  bot->pistolDescriptor.reset();
  ai->lootiness = 0.2f;
  ai->SetState(&ai->centerState);
  ai->SetState(&ai->wanderState);
  world.Step(3);
  // An armed bot enters the ordinary loot state, not the one for finding a gun.
  EXPECT_EQ(ai->state(), &ai->lootState);
  EXPECT_EQ(ai->targetPickup.get(), pistol);
  EXPECT_EQ(ai->returnState, &ai->wanderState);
}

TEST_F(LootAndHealTest, ARefusedHealStillReturnsAfterASecond) {
  bot->healthPacks = 1;  // full health: the pack is refused
  ai->returnState = &ai->centerState;
  ai->SetState(&ai->healState);
  // Together with the 0.1 s below this places the return at about 1.5 s after entry, although no
  // healing takes place.
  world.StepSeconds(1.45);
  EXPECT_EQ(ai->state(), &ai->healState);
  EXPECT_TRUE(StepUntilState(ai, &ai->centerState, 0.1));
  EXPECT_EQ(bot->healthPacks, 1);
  EXPECT_TRUE(calls.empty());

  bot->health = bot->healthTarget = 0.5f;
  ai->returnState = &ai->centerState;
  ai->SetState(&ai->healState);
  EXPECT_TRUE(StepUntilState(ai, &ai->centerState, 1.55));
  EXPECT_EQ(bot->healthPacks, 0);
  // Healing is read from the health target, which the pack raises, and not from the current
  // health.
  EXPECT_GT(bot->healthTarget, 0.5f);
  EXPECT_EQ(CallsTo("Bot"), std::vector<std::string>{"HealingAnim"});
}

TEST_F(LootAndHealTest, AHealWithNothingToReturnToWanders) {
  ai->returnState = nullptr;
  ai->SetState(&ai->healState);
  EXPECT_TRUE(StepUntilState(ai, &ai->wanderState, 1.6));
}

TEST_F(LootAndHealTest, ABotDestroyedMidLootTakesItsJobsWithIt) {
  game::GunPickup* gun = Gun("Gun", {6, 0, 0}, Gun::Type::RIFLE);
  Loot(gun, &ai->wanderState);
  world.Step(2);
  // A copy, because the state's own list belongs to the controller and is gone once the bot is
  // destroyed.
  const std::vector<game::Job> jobs = ai->lootState.jobs();
  ASSERT_FALSE(jobs.empty());
  Object::Destroy(&ai->gameObject());
  world.StepSeconds(4);
  for (const game::Job& j : jobs) EXPECT_FALSE(j.running());
  EXPECT_TRUE(calls.empty());
}

TEST_F(LootAndHealTest, HealIfNecessaryPollsByDifficulty) {
  bot->healthPacks = 1;
  bot->healthTarget = 0.1f;
  game::GameController::difficulty = game::Difficulty::PRO;
  ai->SetState(&ai->centerState);
  // No healing by 0.95 s but healing by 1.05 s puts the first PRO check at about one second. EASY
  // must still not have healed after 1.95 s.
  world.StepSeconds(0.95);
  EXPECT_EQ(ai->state(), &ai->centerState);
  EXPECT_TRUE(StepUntilState(ai, &ai->healState, 0.1));
  // The interrupted state is stored on the way in, so that healing can lead back to it.
  EXPECT_EQ(ai->returnState, &ai->centerState);

  game::GameController::difficulty = game::Difficulty::EASY;
  ai->SetState(&ai->retreatState);
  world.StepSeconds(1.95);
  EXPECT_NE(ai->state(), &ai->healState);
}

}  // namespace
}  // namespace controllertest
