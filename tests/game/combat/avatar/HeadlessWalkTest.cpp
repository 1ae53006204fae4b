// The game run headless with a script that holds W for 3 s after the spawn: the exit summary's
// avatar ends several units from its spawn point, on the mesh, and equal runs end equal.
#include <gtest/gtest.h>

#include "tests/support/HeadlessRun.h"
#include <cmath>
#include <string>

namespace {

struct GameRun {
  std::string player;  // the summary's "player" member as printed
  double x = 0, y = 0, z = 0;
  bool spawned = false, alive = false;
};

GameRun RunGame(const std::string& script, int frames) {
  const std::string out = testsupport::RunHeadless("--seed 5 --frames " + std::to_string(frames) +
                                                   (script.empty() ? "" : " --input-script '" + script + "'"));
  GameRun r;
  const std::string key = "\"player\":";
  std::size_t at = out.find(key);
  if (at == std::string::npos) return r;
  std::size_t end = out.find('}', at);
  if (end == std::string::npos) return r;
  r.player = out.substr(at + key.size(), end + 1 - at - key.size());
  char spawned[8] = {}, alive[8] = {};
  if (std::sscanf(r.player.c_str(), "{\"spawned\":%7[a-z],\"alive\":%7[a-z],\"position\":[%lf,%lf,%lf]}", spawned,
                  alive, &r.x, &r.y, &r.z) != 5) {
    r.player.clear();
    return r;
  }
  r.spawned = std::string(spawned) == "true";
  r.alive = std::string(alive) == "true";
  return r;
}

TEST(HeadlessWalk, HoldingWMovesTheAvatarTheSameWayEveryRun) {
  const std::string script = MF_SOURCE_DIR "/tests/fixtures/combat/hold_w_after_spawn.json";
  // The match spawns the avatar 8 s in; the script holds W from 9 s to 12 s; 13 s in all.
  GameRun still = RunGame("", 780);
  GameRun walked = RunGame(script, 780);
  GameRun again = RunGame(script, 780);
  ASSERT_FALSE(still.player.empty());
  ASSERT_FALSE(walked.player.empty());
  EXPECT_TRUE(still.spawned && still.alive);
  EXPECT_TRUE(walked.spawned && walked.alive);
  double moved = std::hypot(walked.x - still.x, walked.z - still.z);
  EXPECT_GT(moved, 6.0);
  EXPECT_LT(moved, 9.5);
  EXPECT_NEAR(walked.y, still.y, 0.5);
  EXPECT_EQ(walked.player, again.player);
}

}  // namespace
