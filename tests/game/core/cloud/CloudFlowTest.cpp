/*
 * Drives the cloud backup and restore buttons from the press to the message shown to the player. A
 * press opens prompts, accepting them sends a request through the DynamoDB client, and the answer
 * ends in a message panel and, for a restore, in changed progress. Most tests record the request
 * and supply the answer themselves, so the button must be run before a response is queued; the
 * last one talks to a local server process. Progress lives in static fields and in PlayerPrefs,
 * and the tests check both.
 */
#include <gtest/gtest.h>

#include "NodePeer.h"
#include "engine/http/RecordingHttpTransport.h"
#include "engine/json/Value.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/services/RecordingGamesService.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/DynamoDBHTTP.h"
#include "game/core/profile/GameController.h"
#include "game/progression/rewards/TrophiesManager.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/text/Localizer.h"

using namespace game;
using engine::GameObject;
using engine::PlayerPrefs;

namespace {

// Member order matters: transport has to be declared before scope, which is built from it, and
// world comes first so that it is destroyed after everything else.
class CloudFlow : public ::testing::Test {
 protected:
  // Prefs are opened before any component is created. The account name contains quotes and a
  // backslash so that the backup test can detect missing escaping in the request body.
  void SetUp() override {
    ASSERT_TRUE(PlayerPrefs::Open(world.dataDir() / "prefs.sqlite3"));
    services->games->accountId = "g-77";
    services->games->accountName = "Ann \"the\" \\Bold";
    auto* factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
    factory->LoadCatalogue("catalogue.json");
    GameObject* root = GameObject::Create("GameController");
    controller = root->AddComponent<GameController>();
    // The panels start inactive because the tests use their active state as a signal: an active
    // prompt is waiting to be accepted, and an active message means the operation has finished.
    auto panel = [&](const char* name, engine::Ref<GameObject>& g, engine::Ref<engine::Text>& t) {
      GameObject* p = GameObject::Create(name);
      p->SetActive(false);
      g = p;
      t = p->AddComponent<engine::Text>();
    };
    panel("Prompt", controller->cloudPrompt, controller->cloudPromptText);
    panel("Message", controller->cloudMessage, controller->cloudMessageText);
    client = GameObject::Create("DDB")->AddComponent<DDBHelper::DynamoDBHTTP>();
    client->settings = {"http://127.0.0.1:9/", "127.0.0.1:9", "us-east-1", "dynamodb", "AK", "SK"};
    world.Step();
  }
  // The world is cleared while the prefs are still open, so a component that touches them as it is
  // destroyed finds them available.
  void TearDown() override {
    engine::World::Clear();
    PlayerPrefs::Close();
  }

  // Presses the button and accepts every prompt (sign in, then "this replaces the saved data").
  void Run(void (GameController::*press)()) {
    (controller->*press)();
    // The limit of three keeps a prompt that reopens forever from hanging the test. The steps
    // after each accept give the next prompt time to appear before the loop condition is checked
    // again.
    for (int i = 0; i < 3 && controller->cloudPrompt->activeSelf(); ++i) {
      controller->OnCloudPromptAccept();
      world.Step(2);
    }
  }
  std::string message() const { return controller->cloudMessageText->text; }
  // Queues one response and steps the world so that it reaches the controller. The status is given
  // both as a code and as a status line in the headers, so the two forms agree whichever is read.
  void Answer(int status, std::string body) {
    engine::HttpResponse r;
    r.responseCode = status;
    r.headers = {{"STATUS", "HTTP/1.1 " + std::to_string(status) + " X"}};
    r.body = std::move(body);
    transport->QueueResponse(std::move(r));
    world.Step(3);
  }

  engine::testing::TestWorld world{3};
  engine::ScopedRecordingServices services;
  std::shared_ptr<engine::RecordingHttpTransport> transport = std::make_shared<engine::RecordingHttpTransport>();
  engine::ScopedHttpTransport scope{transport};
  GameController* controller = nullptr;
  DDBHelper::DynamoDBHTTP* client = nullptr;
};

// Key lists are compared as vectors, so a change in attribute order fails as well as a missing
// attribute. The body is inspected before the answer is queued, since sending must not depend on
// it.
TEST_F(CloudFlow, BackupBodyIsValidJsonWithEveryAttributeInOrder) {
  Run(&GameController::OnBackupUnlockablesPressed);
  ASSERT_EQ(transport->requests().size(), 1u);
  const std::string& body = transport->requests()[0].request.body;
  auto doc = engine::json::Value::Parse(body);
  ASSERT_TRUE(doc) << body;
  const engine::json::Value* item = doc->Find("Item");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Keys(),
            (std::vector<std::string>{"userId", "clothingList", "ammoLevel", "armorLevel", "coinMultLevel",
                                      "speedLevel", "userName", "coins", "gems", "xp", "trophyUnlocked"}));
  EXPECT_EQ(doc->Keys(), (std::vector<std::string>{"Item", "TableName"}));
  EXPECT_EQ((*item)["userId"]["S"].AsString(), "AND:g-77");
  EXPECT_EQ((*item)["userName"]["S"].AsString(), "Ann \"the\" \\Bold");
  // DynamoDB carries numbers as text inside "N", hence the string comparison.
  EXPECT_EQ((*item)["coins"]["N"].AsString(), "40");
  EXPECT_EQ((*item)["trophyUnlocked"]["N"].AsString(), "-1");  // no tier yet
  // DynamoDB does not accept an empty string set, so the list must hold at least one id.
  EXPECT_GT((*item)["clothingList"]["SS"].Size(), 0u);
  Answer(200, "{}");
  EXPECT_EQ(message(), Localizer::String("mf_211"));
}

// Accepts only the first prompt, because a refused sign-in must end the flow there, with its own
// message and no request.
TEST_F(CloudFlow, SignInRefusedSendsNothing) {
  services->games->signInSucceeds = false;
  controller->OnBackupUnlockablesPressed();
  controller->OnCloudPromptAccept();
  world.Step(2);
  EXPECT_EQ(message(), Localizer::String("mf_199"));
  EXPECT_TRUE(transport->requests().empty());
}

// One row of the failure table. The name becomes part of the test name, so it must be unique and
// limited to letters, digits and underscores; message is a localization key, not the displayed
// text.
struct RestoreCase {
  const char* name;
  int status;
  const char* body;
  const char* message;
};

class RestoreFailures : public CloudFlow, public ::testing::WithParamInterface<RestoreCase> {};

// State is captured before the restore and compared afterwards, in memory and in the prefs, so a
// restore that updates only one of them is still noticed.
TEST_P(RestoreFailures, ChangeNothing) {
  const RestoreCase& c = GetParam();
  GameController::GetCoins(5);
  const int coins = GameController::numCoins;
  const bool owned = Clothing::IsIdUnlocked("clothing_shirt_02");
  Run(&GameController::OnRestoreUnlockablesPressed);
  Answer(c.status, c.body);
  EXPECT_EQ(message(), Localizer::String(c.message));
  EXPECT_EQ(GameController::numCoins, coins);
  EXPECT_EQ(PlayerPrefs::GetInt("numCoins"), coins);
  EXPECT_EQ(Clothing::IsIdUnlocked("clothing_shirt_02"), owned);
}

// Answers that fail or do not parse to an object give mf_215; the 500 row has a well-formed body,
// so the status alone is enough. Objects without a usable clothing set give mf_214. In the
// EmptyClothingSet row the coins are readable, yet they must not be applied: without clothing the
// whole restore is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, RestoreFailures,
    ::testing::Values(
        RestoreCase{"Http500", 500, R"({"Item":{}})", "mf_215"}, RestoreCase{"Garbage", 200, "<html>nope", "mf_215"},
        RestoreCase{"EmptyBody", 200, "", "mf_215"}, RestoreCase{"NotAnObject", 200, "[1, 2]", "mf_215"},
        RestoreCase{"WrongTypedCoinsAndNoClothing", 200, R"({"Item":{"coins":{"N":5}}})", "mf_214"},
        RestoreCase{"WrongTypedClothing", 200, R"({"Item":{"clothingList":{"SS":"a"},"coins":{"N":"9"}}})", "mf_214"},
        RestoreCase{"WrongTypedItem", 200, R"({"Item":[{"coins":{"N":"9"}}]})", "mf_214"},
        RestoreCase{"NoItem", 200, "{}", "mf_214"},
        RestoreCase{"EmptyClothingSet", 200, R"({"Item":{"clothingList":{"SS":[]},"coins":{"N":"9"}}})", "mf_214"}),
    [](const auto& info) { return std::string(info.param.name); });

// The clothing set is valid, so the restore goes ahead and each remaining attribute is judged on
// its own. One unreadable value leaves its field as it was and does not stop the others.
TEST_F(CloudFlow, RestoreAppliesWhatReadsAndSkipsTheRest) {
  GameController::GetCoins(3);
  const int coins = GameController::numCoins;
  Run(&GameController::OnRestoreUnlockablesPressed);
  Answer(200, R"({"Item":{"clothingList":{"SS":["clothing_shirt_02"]},"ammoLevel":{"N":"abc"},
                 "armorLevel":{"N":"9"},"speedLevel":{"N":"2"},"gems":{"N":"12"},"xp":{"N":"345"},
                 "coins":{"N":77},"coinMultLevel":"4",
                 "trophyUnlocked":{"N":"3"},"userId":{"S":"AND:g-77"}}})");
  EXPECT_EQ(message(), Localizer::String("mf_213"));
  EXPECT_EQ(GameController::numCoins, coins);   // a number where text belongs: read as missing, kept
  EXPECT_EQ(GameController::coinMultLevel, 0);  // an attribute that is not an object: the same
  EXPECT_EQ(GameController::numGems, 12);
  EXPECT_EQ(GameController::ammoLevel, 0);   // "abc": skipped
  EXPECT_EQ(GameController::armorLevel, 5);  // clamped to the level range
  EXPECT_EQ(PlayerPrefs::GetInt("armorLevel"), 5);
  EXPECT_EQ(GameController::speedLevel, 2);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore"), 345);
  EXPECT_EQ(TrophiesManager::trophyUnlocked, 3);
  EXPECT_TRUE(Clothing::IsIdUnlocked("clothing_shirt_02"));
  // Restoring replaces the owned set: every other catalogue id must end up locked, not just the
  // restored one unlocked.
  for (const std::string& id : PrefabFactory::Instance()->ClothingIds()) {
    if (id == "clothing_shirt_02" || id.empty()) continue;
    EXPECT_FALSE(Clothing::IsIdUnlocked(id)) << id;
  }
}

TEST_F(CloudFlow, BackupThenRestoreThroughADynamoDBCompatibleServer) {
  NodePeer peer("cloud-peer.js", {"us-east-1", "AK", "SK"});
  if (!peer.error().empty()) {
    // A peer that cannot start normally skips the test. Setting MF_REQUIRE_PEERS to 1 turns that
    // into a failure, for environments where the round trip must really run.
    if (const char* r = std::getenv("MF_REQUIRE_PEERS"); r && std::string(r) == "1") FAIL() << peer.error();
    GTEST_SKIP() << peer.error();
  }
  const std::string& line = peer.firstLine();
  // Takes the text between the first colon and the first closing brace, so {"port":4100} gives
  // 4100. It relies on the port being the first value in the line.
  const std::string port = line.substr(line.find(':') + 1, line.find('}') - line.find(':') - 1);
  client->settings.endpointUrl = "http://127.0.0.1:" + port + "/";
  client->settings.host = "127.0.0.1:" + port;
  // Takes the place of the recording transport for the rest of this test, so requests reach the
  // peer.
  engine::ScopedHttpTransport curl{nullptr};
  // Waits for the message panel, giving up after 400 rounds so that a silent server leads to a
  // failed message check instead of a hang.
  auto settle = [&] {
    for (int i = 0; i < 400 && !controller->cloudMessage->activeSelf(); ++i) {
      engine::HttpRequest::WaitAllForTests(0.02);
      world.Step();
    }
  };

  GameController::GetGems(7);
  PlayerPrefs::SetInt("highScore", 1234);
  GameController::UpgradeSpeed();
  Run(&GameController::OnBackupUnlockablesPressed);
  settle();
  ASSERT_EQ(message(), Localizer::String("mf_211"));

  const int gems = GameController::numGems;
  const std::vector<std::string>& ids = PrefabFactory::Instance()->ClothingIds();
  std::vector<std::string> owned;
  for (auto& id : ids)
    if (Clothing::IsIdUnlocked(id)) owned.push_back(id);
  // Every backed-up value checked below is now overwritten, and all clothing is unlocked. A
  // restore that merely added to the current state would leave the extra ids owned and fail the
  // final comparison.
  GameController::GetGems(100);
  PlayerPrefs::SetInt("highScore", 1);
  GameController::speedLevel = 0;
  for (auto& id : ids) Clothing::UnlockId(id);

  // The backup's message is still open, and settle would return at once on seeing it, before the
  // restore had answered.
  controller->CloseCloudPanels();
  Run(&GameController::OnRestoreUnlockablesPressed);
  settle();
  ASSERT_EQ(message(), Localizer::String("mf_213"));
  EXPECT_EQ(GameController::numGems, gems);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore"), 1234);
  EXPECT_EQ(GameController::speedLevel, 1);
  std::vector<std::string> after;
  for (auto& id : ids)
    if (Clothing::IsIdUnlocked(id)) after.push_back(id);
  // Both lists were collected in catalogue order, so they can be compared directly without
  // sorting.
  EXPECT_EQ(after, owned);
}

}  // namespace
