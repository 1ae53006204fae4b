// The loot rain: fifty drops in batches (one at once, then tens after 0.05-s pauses), every gun
// but a pistol with the same number of ammunition boxes beside it, a box whose way is blocked
// removed rather than left under the map, and the rectangle's points on the mesh.
#include <cmath>
#include <map>

#include "TutorialFixture.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/loot/AmmoPickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/LootCreator.h"

namespace tutorialtest {
namespace {

using game::GunType;
using game::LootCreator;
using game::WorldPickup;

// The default creation, with each call's frame, kind and result.
class RecordingCreator : public LootCreator {
 public:
  struct Call {
    int frame;
    char kind;  // g gun, c clothing, a ammunition, h health, n grenade
    GunType ammoType;
    Ref<WorldPickup> made;
  };
  std::vector<Call> calls;
  WorldPickup* CreateGun(game::Rarity r) override { return Note('g', LootCreator::CreateGun(r)); }
  WorldPickup* CreateClothing(game::Rarity r) override { return Note('c', LootCreator::CreateClothing(r)); }
  WorldPickup* CreateAmmo(GunType t) override { return Note('a', LootCreator::CreateAmmo(t), t); }
  WorldPickup* CreateHealth() override { return Note('h', LootCreator::CreateHealth()); }
  WorldPickup* CreateGrenade() override { return Note('n', LootCreator::CreateGrenade()); }

 private:
  WorldPickup* Note(char kind, WorldPickup* p, GunType t = GunType::PISTOL) {
    calls.push_back({Time::frameCount, kind, t, Ref<WorldPickup>(p)});
    return p;
  }
};

class TutorialLoot : public TutorialWorld {
 protected:
  TutorialLoot() : TutorialWorld(11) { LootCreator::Install(&creator); }
  ~TutorialLoot() override {
    LootCreator::Install(nullptr);
    if (settings) *settings = saved;
  }
  // Every ammunition box of the rain is one beside a gun.
  void NoLooseAmmunition() {
    settings = game::ServerSideSettings::CurrentSettings();
    saved = *settings;
    settings->ammoDropRate = 0;
  }
  RecordingCreator creator;
  std::shared_ptr<game::ServerSideSettings::Settings> settings;
  game::ServerSideSettings::Settings saved;
};

TEST_F(TutorialLoot, FiftyDropsFallInBatchesWithTheAmmunitionRuleAndNoOrphans) {
  TutorialManager* t = Enter();
  ASSERT_NE(t, nullptr);
  NoLooseAmmunition();
  // A strip along the map's east edge, so that some boxes' ways meet the edge.
  t->lootOrigin->SetPosition(Vector3(198, 0, -30));
  t->lootRight->SetPosition(Vector3(201, 0, -30));
  t->lootForward->SetPosition(Vector3(198, 0, 30));
  t->tutorialStep = 9;
  const int start = Time::frameCount;
  t->AdvanceTutorial(9);
  world.StepSeconds(1);

  std::map<int, int> dropsByFrame;
  int drops = 0;
  for (const auto& c : creator.calls)
    if (c.kind != 'a') {
      ++dropsByFrame[c.frame];
      ++drops;
    }
  EXPECT_EQ(drops, TutorialManager::kLootDrops);
  std::vector<int> batches;
  std::vector<int> frames;
  for (auto [frame, n] : dropsByFrame) {
    batches.push_back(n);
    frames.push_back(frame);
  }
  EXPECT_EQ(batches, (std::vector<int>{1, 10, 10, 10, 10, 9}));
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames[0], start) << "the first drop falls at once";
  for (std::size_t i = 1; i < frames.size(); ++i)
    EXPECT_GE((frames[i] - frames[i - 1]) * world.frameSeconds(), TutorialManager::kLootPause - 1e-6) << i;

  // After each gun but a pistol: the same number of boxes of its type, 0 to 2.
  int perGun = -1, boxes = 0, blocked = 0;
  for (std::size_t i = 0; i < creator.calls.size(); ++i) {
    const auto& c = creator.calls[i];
    if (c.kind != 'g') continue;
    auto* gun = dynamic_cast<game::GunPickup*>(c.made.get());
    ASSERT_NE(gun, nullptr);
    int n = 0;
    while (i + 1 + n < creator.calls.size() && creator.calls[i + 1 + n].kind == 'a') {
      const auto& box = creator.calls[i + 1 + n];
      EXPECT_EQ(box.ammoType, gun->GetGunType());
      if (auto* b = box.made.get()) {
        EXPECT_FALSE(b->IsHidden()) << "a box left is a box dropped";
        const Vector3 d = b->transform().position() - gun->transform().position();
        EXPECT_LE(std::hypot(d.x, d.z), 1.6f);
      } else {
        ++blocked;
      }
      ++n;
    }
    if (gun->GetGunType() == GunType::PISTOL) {
      EXPECT_EQ(n, 0) << "no ammunition beside a pistol";
      continue;
    }
    if (perGun < 0) perGun = n;
    EXPECT_EQ(n, perGun);
    boxes += n;
  }
  EXPECT_GE(perGun, 0);
  EXPECT_LE(perGun, 2);
  EXPECT_GT(boxes, 0) << "the seed draws boxes";
  EXPECT_GT(blocked, 0) << "the seed blocks a box at the edge";
  for (game::AmmoPickup* a : FindObjectsOfType<game::AmmoPickup>(true))
    EXPECT_FALSE(a->IsHidden()) << "no box waits hidden under the map";
}

TEST_F(TutorialLoot, TheRectanglesPointsAreClampedOntoTheMesh) {
  TutorialManager* t = Enter();
  ASSERT_NE(t, nullptr);
  const Vector3 o = t->lootOrigin->position();
  const Vector3 r = t->lootRight->position();
  const Vector3 f = t->lootForward->position();
  struct Case {
    Vector2 n;
    Vector3 want;
  } cases[] = {{{0, 0}, o},  {{1, 0}, r},           {{0, 1}, f},
               {{-3, 0}, o}, {{2, 5}, r + (f - o)}, {{0.5f, 0.5f}, (r + f) * 0.5f}};
  for (const Case& c : cases) {
    const Vector3 p = t->NormalizedPositionToWalkablePosition(c.n);
    EXPECT_NEAR(p.x, c.want.x, 0.3f) << c.n.x << "," << c.n.y;
    EXPECT_NEAR(p.z, c.want.z, 0.3f) << c.n.x << "," << c.n.y;
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.5f, NavMesh::AllAreas));
  }
}

}  // namespace
}  // namespace tutorialtest
