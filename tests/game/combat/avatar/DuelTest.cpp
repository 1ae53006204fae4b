// A scripted duel in the arena: the local avatar shoots a bot to death with each gun type, and
// the app's exit summary reports the avatar's health, guns and kills.
#include <cmath>

#include "FightFixture.h"
#include "engine/physics/Physics.h"
#include "tests/support/HeadlessRun.h"

namespace fighttest {
namespace {

using game::AIPlayer;
using Type = Gun::Type;

class Duel : public FightWorld {
 protected:
  // A direction from the avatar's chest with three clear units ahead.
  static bool ClearDirection(const Vector3& from, Vector3& out) {
    // The four sides are tried in a fixed order and the first open one wins. `out` is left
    // untouched when none is open, so callers must check the result.
    for (Vector3 d : {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 0, -1), Vector3(-1, 0, 0)}) {
      // The ray is longer than the 3 units at which the victim stands, so there is also room
      // behind it.
      if (!Physics::Raycast(from, d, 4.5f)) {
        out = d;
        return true;
      }
    }
    return false;
  }
};

TEST_F(Duel, EachGunTypeShootsABotToDeathByWholeShots) {
  NetworkedPlayer* p = Spawned();
  ASSERT_NE(p, nullptr);
  const Vector3 at = p->transform().position();
  Vector3 ahead;
  // The side is chosen before any bot exists; a bot standing there would block the ray.
  ASSERT_TRUE(ClearDirection(at + Vector3(0, 1.2f, 0), ahead)) << "no open side at the spawn point";
  game::Joystick::quaternion = Quaternion::LookRotation(ahead);
  const Type types[] = {Type::PISTOL, Type::SMG, Type::RIFLE, Type::SHOTGUN};
  int viewId = 800;
  int kills = 0;
  for (Type type : types) {
    AIPlayer* victim = Bot(at + ahead * 3);
    ASSERT_NE(victim, nullptr);
    victim->gameObject().AddComponent<CallRecorder>();
    // The rifle's id is made from the view id before it is raised: in the first round the rifle is
    // 870 and the crate 801. The check below gets back to it as 70 + 801 - 1 = 870.
    Equip(victim, MakeGun(Type::RIFLE, 70 + viewId));
    const int crate = Crate(victim, ++viewId);
    Equip(p, MakeGun(type, 0, 500), true);
    ASSERT_EQ(p->currentGunDescriptor->type, type);
    // Plenty of ammo for all types, since a dry gun would switch to another one in the middle of
    // the duel.
    p->smgAmmo = p->rifleAmmo = p->shotgunAmmo = 500;
    CallRecorder::calls.clear();
    // Read after the equip, which brings the new gun's damage. It must be above 0 because the
    // losses are divided by it.
    const float perShot = p->fireEffect->damage;
    ASSERT_GT(perShot, 0);
    p->networkView()->Rpc("StartFireEffect", RpcTarget::All);
    std::vector<float> losses;
    float h = victim->health;
    // At 60 frames a second this allows 30 s, so a gun that never hits fails the test instead of
    // hanging it.
    for (int frame = 0; frame < 60 * 30 && !victim->isDead; ++frame) {
      world.Step();
      if (victim->health < h) losses.push_back(h - victim->health);
      h = victim->health;
    }
    p->networkView()->Rpc("StopFireEffect", RpcTarget::All);
    const int which = static_cast<int>(type);
    ASSERT_TRUE(victim->isDead) << which;
    ASSERT_FALSE(losses.empty()) << which;
    // Every hit but the last (cut at 0) takes whole tracers' damage, as the table gives it.
    for (std::size_t i = 0; i + 1 < losses.size(); ++i) {
      // Several pellets may land in one frame, so a loss can be a multiple of one tracer's damage.
      // The ratio is whole because the fixture's HARD difficulty leaves damage unmultiplied.
      const float tracers = losses[i] / perShot;
      EXPECT_NEAR(tracers, std::round(tracers), 1e-3) << which << " hit " << i;
      EXPECT_GE(std::round(tracers), 1) << which;
    }
    EXPECT_EQ(victim->health, 0);
    EXPECT_EQ(CallRecorder::Count("Die"), 1) << which;
    EXPECT_EQ(CallRecorder::Count("ReportKill"), 1) << which;
    EXPECT_EQ(victim->GetBody()->bodyPivot.get(), nullptr) << which << ": the body went into the ragdoll";
    EXPECT_EQ(CallRecorder::Count("AddPickup " + std::to_string(70 + crate - 1)), 1) << which << ": its rifle";
    EXPECT_EQ(CallRecorder::Count("DropCrate " + std::to_string(crate)), 1) << which;
    EXPECT_EQ(p->kills, ++kills);
    world.StepSeconds(1);
  }
  EXPECT_TRUE(p->IsAlive());
}

// Runs the game and cuts out the text from after the key up to and including the first closing
// brace, so it relies on the player object holding no nested object. A missing key or brace gives
// an empty string.
std::string SummaryPlayer(int frames) {
  const std::string out = testsupport::RunHeadless("--seed 5 --frames " + std::to_string(frames));
  const std::string key = "\"player\":";
  std::size_t at = out.find(key);
  std::size_t end = at == std::string::npos ? at : out.find('}', at);
  return end == std::string::npos ? "" : out.substr(at + key.size(), end + 1 - at - key.size());
}

TEST(DuelSummary, ThePlayerObjectReportsHealthGunsAndKills) {
  const std::string player = SummaryPlayer(600);
  ASSERT_FALSE(player.empty());
  EXPECT_NE(player.find("\"health\":1,"), std::string::npos) << player;
  EXPECT_NE(player.find("\"guns\":[\"pistol_1911\"]"), std::string::npos) << player;
  // The brace is part of the searched text, so this also requires the kills to be the object's
  // last member.
  EXPECT_NE(player.find("\"kills\":0}"), std::string::npos) << player;
}

}  // namespace
}  // namespace fighttest
