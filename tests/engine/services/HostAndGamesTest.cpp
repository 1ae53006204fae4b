// Host bridge (calls, quit request, answers) and games service (sign-in, local leaderboard).
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "engine/services/DesktopGamesService.h"
#include "engine/services/DesktopHostBridge.h"
#include "engine/services/RecordingGamesService.h"
#include "engine/services/RecordingHostBridge.h"

namespace engine {
namespace {

// Drives the host bridge and the games service through their recording and desktop versions. A
// bridge call acts at once: it is recorded or logged, and the quit method also raises a flag that
// stays up until it is cleared. Answers travel the other way, through a queue that one pop
// empties. A games sign-in is only noted by the call and answered by the following Pump, so the
// tests pump before they look at the result or the user.
TEST(HostBridgeTest, RecordsCallsAndOnlyQuitGameRaisesTheQuitRequest) {
  RecordingHostBridge host;
  int handled = 0;
  host.SetQuitHandler([&] { ++handled; });
  for (std::string_view m : {"ChaPing", "KeFu", "MoreGame", "Hide"}) host.Call(m);
  host.Call("Custom", "text", 42, 1.5);
  EXPECT_FALSE(host.quitRequested());
  EXPECT_EQ(handled, 0);

  host.Call(HostBridge::kQuitGame);
  EXPECT_TRUE(host.quitRequested());
  EXPECT_EQ(handled, 1);
  // Four calls from the loop, one Custom and one quit make six, so index 4 is Custom. Its
  // arguments are kept as text: 42 becomes "42" and 1.5 becomes "1.5".
  ASSERT_EQ(host.calls().size(), 6u);
  EXPECT_EQ(host.calls()[0].method, "ChaPing");
  EXPECT_EQ(host.calls()[4].args, (std::vector<std::string>{"text", "42", "1.5"}));
  // The literal name ties the constant used above to the string the host receives.
  EXPECT_EQ(host.CountCalls("QuitGame"), 1u);
  host.ClearQuitRequest();
  EXPECT_FALSE(host.quitRequested());
}

TEST(HostBridgeTest, AnswersQueueInOrderUntilPopped) {
  RecordingHostBridge host;
  EXPECT_TRUE(host.PopAnswers().empty());
  host.QueueAnswer("AndroidObj", "OnAdClosed", "1");
  host.QueueAnswer("AndroidObj", "OnPurchase", "sku");
  const auto answers = host.PopAnswers();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].method, "OnAdClosed");
  EXPECT_EQ(answers[1].text, "sku");
  EXPECT_TRUE(host.PopAnswers().empty());
}

TEST(HostBridgeTest, DesktopLogsMethodButNeverArgumentsAndStillQuits) {
  testing::CapturedLog log;
  DesktopHostBridge host;
  host.Call("KeFu", "secret-token-123");
  // A line break in a method name must not reach the log as it is, or one call would read as two
  // lines.
  host.Call("Bad\nName\x01");
  host.Call("QuitGame");
  EXPECT_TRUE(host.quitRequested());
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_NE(log.lines()[0].find("KeFu"), std::string::npos);
  EXPECT_EQ(log.All().find("secret-token-123"), std::string::npos);
  EXPECT_EQ(log.lines()[1].find('\n'), std::string::npos);
}

TEST(GamesServiceTest, LocalUserUntilASignInAnswersAtTheNextPump) {
  RecordingGamesService games;
  EXPECT_FALSE(games.isAuthenticated());
  EXPECT_EQ(games.userId(), "1000");
  EXPECT_EQ(games.userName(), GamesService::kPlaceholderName);

  std::vector<bool> results;
  games.Authenticate([&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(results.empty());  // never inside the call
  // Attempts are counted when the pump handles them, not when they are asked for.
  EXPECT_EQ(games.signInAttempts(), 0);
  games.Pump();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(games.isAuthenticated());
  EXPECT_EQ(games.userId(), "test-user");
  EXPECT_EQ(games.userName(), "Tester");
}

TEST(GamesServiceTest, FailedSignInKeepsTheLocalUser) {
  RecordingGamesService games;
  games.signInSucceeds = false;
  // Starts as true, so a false afterwards shows that the callback ran.
  bool answer = true;
  games.Authenticate([&](bool ok) { answer = ok; });
  games.Pump();
  EXPECT_FALSE(answer);
  EXPECT_EQ(games.userId(), "1000");

  testing::CapturedLog log;
  DesktopGamesService desktop;
  desktop.Authenticate([&](bool ok) { answer = ok; });
  desktop.Pump();
  EXPECT_FALSE(answer);
  EXPECT_EQ(desktop.userId(), "1000");
  // Without a local account the desktop sign-in fails; with one, the next sign-in succeeds and the
  // user id changes to that account.
  desktop.SetLocalAccount("local-7", "Ana");
  desktop.Authenticate([&](bool ok) { answer = ok; });
  desktop.Pump();
  EXPECT_TRUE(answer);
  EXPECT_EQ(desktop.userId(), "local-7");
}

TEST(GamesServiceTest, LeaderboardIsInitialisedOnceAndKeepsScoresLocally) {
  RecordingGamesService games;
  EXPECT_FALSE(games.ReportScore(10));  // no board yet
  games.InitLeaderboard("board-a");
  // The first board id stays; a second initialisation changes nothing.
  games.InitLeaderboard("board-b");
  EXPECT_EQ(games.leaderboardId(), "board-a");
  EXPECT_TRUE(games.ReportScore(10));
  EXPECT_TRUE(games.ReportScore(30));
  EXPECT_TRUE(games.ReportScore(20));
  // A score can name its own board, which needs no initialisation.
  EXPECT_TRUE(games.ReportScore(5, "other"));
  // After 10, 30 and 20 the best is the highest score, not the last one.
  EXPECT_EQ(games.BestScore("board-a"), 30);
  EXPECT_EQ(games.BestScore("other"), 5);
  EXPECT_EQ(games.BestScore("none"), std::nullopt);
  // The report refused before initialisation left no record, so four remain, not five.
  EXPECT_EQ(games.reportedScores().size(), 4u);
  games.ShowLeaderboard();
  EXPECT_EQ(games.leaderboardViews(), 1);
}

}  // namespace
}  // namespace engine
