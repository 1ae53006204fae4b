// The local avatar in the offline arena: creation, appearance records, the once-only spawn, the
// spawn deadline, the field of view by aspect and the one avatar per client.
#include <string>

#include "AvatarFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/services/RecordingAnalyticsLog.h"
#include "engine/scene/Template.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/body/Body.h"
#include "game/core/settings/ServerSideSettings.h"

namespace avatartest {
namespace {

// Drives the local avatar through its life in the offline arena: creation, spawn or missed
// deadline, death and removal. Arena() loads the scene with automatic spawning held back and
// returns the avatar, which a test then moves on by direct calls, by remote calls or by stepping
// the world. Results are read from the avatar, the match manager and the recorded analytics
// events. Statics such as the performance rating and the last matchmaking change are shared state,
// reset by the base fixture around each test.
class AvatarLifecycle : public AvatarWorld {
 protected:
  // The arena with the match controller's own spawn command and its forced spawn held back.
  NetworkedPlayer* Arena() {
    auto s = std::make_shared<game::ServerSideSettings::Settings>();
    s->forceSpawns = false;
    // Installed before the scene loads, because LoadArena turns forced spawns off only after
    // loading it.
    game::ServerSideSettings::settings = s;
    NetworkedPlayer* p = LoadArena();
    // Marking the match as started is what keeps the controller's spawn command away.
    // SpawnedPlayerStaysPastTheDeadline loads the arena without this mark, and there the avatar
    // spawns with no call from the test.
    if (auto* m = game::MatchManager::Instance()) m->matchStarted = true;
    // Without its bots the started match would end at once as won by the last one standing.
    if (auto* hud = game::UIManager::Instance()) Object::DestroyImmediate(&hud->gameObject());
    return p;
  }
  // Counts over the whole test, not since the last call; the recorder is a member of the fixture,
  // so each test starts from zero.
  int NotSpawnedEvents() const {
    int n = 0;
    for (const auto& e : services->analytics->events()) n += e.name == "didNotSpawn";
    return n;
  }
};

TEST_F(AvatarLifecycle, ArenaCreatesTheLocalAvatarHiddenAndRegistered) {
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(NetworkedPlayer::instance.get(), p);
  // A human's avatar answers -1 here, while a bot answers its own view id, which is 0 or more.
  EXPECT_EQ(p->AiNetViewId(), -1);
  EXPECT_FALSE(p->IsAlive());
  EXPECT_TRUE(p->isHidden);
  ASSERT_NE(p->GetBody(), nullptr);
  EXPECT_EQ(p->GetBody()->transform().parent(), &p->transform());
  ASSERT_TRUE(p->GetBody()->head);
  EXPECT_TRUE(p->GetBody()->head->gameObject().activeSelf()) << "the mounted head shows";
  // An avatar that has not spawned waits 100 units below the origin; later tests use this position
  // to tell that no spawn took place.
  EXPECT_EQ(p->transform().position(), Vector3(0, -100, 0));
  ASSERT_NE(game::MatchManager::Instance(), nullptr);
  EXPECT_EQ(game::MatchManager::Instance()->networkedPlayers().size(), 1u);
}

TEST_F(AvatarLifecycle, SpawnHappensAtMostOncePerMatch) {
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  const Vector3 spawn = NetworkedPlayer::mySpawnPosition;
  // The fixture resets the spawn position to zero, so a non-zero value shows that the arena has
  // assigned one.
  ASSERT_NE(spawn, Vector3());
  p->DoSpawn();
  EXPECT_TRUE(p->IsAlive());
  EXPECT_EQ(p->transform().position(), spawn);
  for (auto* r : p->gameObject().GetComponentsInChildren<Renderer>(true)) EXPECT_TRUE(r->enabled());
  // A second command leaves the avatar where it walked to.
  Vector3 moved = spawn + Vector3(1, 0, 0);
  // One unit away is enough to notice a second spawn, which would put the avatar back at `spawn`.
  p->transform().SetPosition(moved);
  p->DoSpawn();
  EXPECT_EQ(p->transform().position(), moved);
}

TEST_F(AvatarLifecycle, DoSpawnAfterDeathChangesNothing) {
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  // In the offline room the call takes effect at once, so isDead can be asserted without stepping
  // the world.
  p->networkView()->Rpc("Die", RpcTarget::All, Vector3(), 0.0f);
  ASSERT_TRUE(p->isDead);
  p->DoSpawn();
  EXPECT_FALSE(p->hasSpawned);
  EXPECT_EQ(p->transform().position(), Vector3(0, -100, 0));
}

TEST_F(AvatarLifecycle, FieldOfViewFollowsTheAspect) {
  // The angle falls in a straight line from 39 at 4:3 to 35 at 16:9 and is held at those values
  // outside that range. For 1.5 the share is (1.5 - 1.333) / (1.778 - 1.333) = 0.375, and 39 - 4 *
  // 0.375 = 37.5.
  const std::pair<float, float> table[] = {{16.0f / 9.0f, 35},
                                           {4.0f / 3.0f, 39},
                                           {21.0f / 9.0f, 35},
                                           {1.0f, 39},
                                           {1.5f, 37.5f}};
  for (auto [aspect, fov] : table) EXPECT_NEAR(NetworkedPlayer::FovForAspect(aspect), fov, 1e-4) << aspect;
  // 1024 by 768 is 4:3. The size has to be set before the arena loads, since the avatar created
  // there takes its base angle from it.
  Screen::SetSize(1024, 768);
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->baseFov, 39, 1e-4);
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_NEAR(Camera::main()->fieldOfView, 39, 1e-4);
}

TEST_F(AvatarLifecycle, FieldOfViewChangeEndsAtItsTarget) {
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  p->wideViewJob = game::Job::Make(p->ChangeCameraFov(1.2f));
  // Five seconds leave the change time to finish. At the fixture's 1280 by 720 the base is 35, so
  // the camera must end at 42, and the job must have stopped by itself.
  world.StepSeconds(5);
  EXPECT_FALSE(p->wideViewJob.running());
  EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, p->baseFov * 1.2f);
}

struct DeadlineCase {
  float rating;
  // On the world's clock, in seconds; -1000 lies so far back that it does not delay the deadline.
  double lastMatchmakingChange;
  double deadline;  // seconds after the avatar's start step
};

class SpawnDeadline : public AvatarLifecycle, public ::testing::WithParamInterface<DeadlineCase> {};

TEST_P(SpawnDeadline, PlayerWhoNeverSpawnsIsSentAway) {
  const DeadlineCase c = GetParam();
  // The rating goes in before the arena loads, because LoadArena already steps the world once and
  // the avatar's start step runs in it.
  game::GameController::performanceRating = c.rating;
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  // The HUD marks its creation as the last change; the case's own moment replaces it.
  game::UIManager::lastMatchmakingChange = c.lastMatchmakingChange;
  auto* m = game::MatchManager::Instance();
  // The checks close in on the deadline from both sides: with 18 s there is no event at 17.9 s and
  // exactly one at 18.1 s. The same is done for the match end, still open at 18.9 s and over at
  // 19.1 s.
  world.StepSeconds(c.deadline - 0.1);
  EXPECT_EQ(NotSpawnedEvents(), 0);
  world.StepSeconds(0.2);
  EXPECT_EQ(NotSpawnedEvents(), 1);
  EXPECT_FALSE(m->GameHasEnded());
  // The match ends one second later, and the controls go off with it.
  world.StepSeconds(0.8);
  EXPECT_FALSE(m->GameHasEnded());
  world.StepSeconds(0.2);
  EXPECT_TRUE(m->GameHasEnded());
  EXPECT_FALSE(m->inputManager->activeSelf());
}

// Up to a rating of 4500 the deadline is 18 s and from 12500 on it is 13 s, with a straight line
// between: 8500 is halfway, so 18 - 5 * 0.5 = 15.5. In the last case 10 + 7 = 17 is later than the
// 13 s its rating would give, and the later moment counts.
INSTANTIATE_TEST_SUITE_P(Ratings, SpawnDeadline,
                         ::testing::Values(DeadlineCase{0, -1000, 18}, DeadlineCase{4500, -1000, 18},
                                           DeadlineCase{8500, -1000, 15.5}, DeadlineCase{12500, -1000, 13},
                                           DeadlineCase{30000, -1000, 13},
                                           // a matchmaking change at 10 s holds the player until 17 s
                                           DeadlineCase{12500, 10, 17}));

TEST_F(AvatarLifecycle, SpawnedPlayerStaysPastTheDeadline) {
  // Calls LoadArena directly, so the controller's own spawn command goes through. The 25 s reach
  // past the longest deadline, 18 s.
  NetworkedPlayer* p = LoadArena();
  ASSERT_NE(p, nullptr);
  world.StepSeconds(25);
  EXPECT_TRUE(p->IsAlive());
  EXPECT_EQ(NotSpawnedEvents(), 0);
  EXPECT_FALSE(game::MatchManager::Instance()->GameHasEnded());
}

TEST_F(AvatarLifecycle, MalformedAppearanceChangesNothing) {
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  // A valid record comes first, so there is a known head and name for the bad ones to leave
  // untouched.
  p->SetUpPlayer(R"({"headId":"male_head_01","baseClothingIds":[],"name":""})", false);
  const std::string name = p->gameObject().name;
  ASSERT_EQ(p->headId, "male_head_01");
  std::string deep(400, '[');
  // Covers empty and cut-off text, valid JSON of the wrong shape, members of the wrong type, bytes
  // that are not UTF-8, 400 nested brackets and a number too large for a double.
  const std::string texts[] = {"",
                               "{",
                               "[]",
                               "null",
                               R"({"headId":5})",
                               R"({"baseClothingIds":"hat"})",
                               "\xff\xfe",
                               deep,
                               R"({"headId":"x","name":)",
                               "1e999"};
  for (const auto& t : texts) {
    // Cut to 20 characters so the 400 brackets do not flood a failure message.
    SCOPED_TRACE(t.substr(0, 20));
    p->networkView()->Rpc("SetUpPlayer", RpcTarget::All, t, false);
    EXPECT_EQ(p->headId, "male_head_01");
    EXPECT_EQ(p->gameObject().name, name);
    EXPECT_TRUE(p->isHidden);
    // Lets work that a call may have left for the next frame run before the following text and
    // before the final count of bodies.
    world.Step();
  }
  // One body however often the appearance comes.
  EXPECT_EQ(p->gameObject().GetComponentsInChildren<game::Body>(true).size(), 1u);
}

TEST_F(AvatarLifecycle, FurtherOwnAvatarGoesAndTheHandleClearsWithItsAvatar) {
  NetworkedPlayer* first = Arena();
  ASSERT_NE(first, nullptr);
  GameObject* extra = net::DefaultClient().Instantiate(NetworkedPlayer::templatePath, Vector3(), Quaternion::identity);
  ASSERT_NE(extra, nullptr);
  // The further avatar is marked for removal while it is being created, before any step, and never
  // takes over the handle.
  EXPECT_TRUE(extra->destroyPending());
  EXPECT_EQ(NetworkedPlayer::instance.get(), first);
  world.Step();
  net::DefaultClient().Destroy(&first->gameObject());
  // Destruction completes in the step; after it both the handle and the match manager's list have
  // let go of the avatar.
  world.Step();
  EXPECT_EQ(NetworkedPlayer::instance.get(), nullptr);
  EXPECT_EQ(game::MatchManager::Instance()->networkedPlayers().size(), 0u);
  GameObject* next = net::DefaultClient().Instantiate(NetworkedPlayer::templatePath, Vector3(), Quaternion::identity);
  ASSERT_NE(next, nullptr);
  // With the handle empty, a new avatar takes it during creation, with no step needed.
  EXPECT_EQ(NetworkedPlayer::instance.get(), next->GetComponent<NetworkedPlayer>());
}

TEST_F(AvatarLifecycle, BotIsToldByItsIdAndLeavesTheHandleAlone) {
  NetworkedPlayer* p = Arena();
  ASSERT_NE(p, nullptr);
  // The template has only a network view and the bot component, so the checks do not depend on the
  // game's own bot prefab.
  Templates::Register("Test/Bot", [](GameObject& g) {
    g.AddComponent<NetworkView>();
    g.AddComponent<game::AIPlayer>();
  });
  GameObject* g = net::DefaultClient().InstantiateRoomObject("Test/Bot", Vector3(), Quaternion::identity);
  ASSERT_NE(g, nullptr);
  auto* bot = g->GetComponent<game::AIPlayer>();
  EXPECT_EQ(bot->AiNetViewId(), bot->networkView()->viewId());
  EXPECT_GE(bot->AiNetViewId(), 0);
  EXPECT_FALSE(g->destroyPending());
  EXPECT_EQ(NetworkedPlayer::instance.get(), p);
  EXPECT_TRUE(bot->isHidden);
  // An empty head id and clothing list still make a valid record for a bot, and its name reaches
  // both fakeName and the object.
  bot->networkView()->Rpc("SetUpPlayer", RpcTarget::All,
                          std::string(R"({"headId":"","baseClothingIds":[],"name":"Rook"})"), false);
  EXPECT_EQ(bot->fakeName, "Rook");
  EXPECT_EQ(g->name, "Rook");
  world.Step();
  // The bot's own start step registers it; the avatar's (the spawn deadline) does not run.
  EXPECT_EQ(game::MatchManager::Instance()->networkedPlayers().size(), 2u);
  EXPECT_EQ(game::MatchManager::Instance()->NumAiPlayers(), 1);
}

}  // namespace
}  // namespace avatartest
