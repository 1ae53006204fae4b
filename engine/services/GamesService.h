// GamesService: the platform's games account and leaderboard.
//
// Contract:
// - Until a sign-in succeeds the local user is id "1000" with a placeholder name.
// - Authenticate(onResult) answers later, at a Pump (once a frame), never inside the call.
// - The leaderboard id is set once (InitLeaderboard: the first non-empty id wins).
// - Scores are kept locally: every report is remembered, with the best per leaderboard.
//   ShowLeaderboard is a log line on the desktop and a count in the recording implementation.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct LeaderboardScore {
  std::string leaderboardId;
  std::int64_t score = 0;
};

class GamesService {
 public:
  static constexpr const char* kLocalUserId = "1000";
  static constexpr const char* kPlaceholderName = "Player";

  virtual ~GamesService() = default;

  void Authenticate(std::function<void(bool success)> onResult);
  bool isAuthenticated() const { return authenticated_; }
  const std::string& userId() const { return userId_; }
  const std::string& userName() const { return userName_; }

  void InitLeaderboard(std::string leaderboardId);
  const std::string& leaderboardId() const { return leaderboardId_; }
  // An empty id reports to the initialised leaderboard; with none, the report is dropped.
  bool ReportScore(std::int64_t score, std::string leaderboardId = {});
  void ShowLeaderboard();
  const std::vector<LeaderboardScore>& reportedScores() const { return reported_; }
  std::optional<std::int64_t> BestScore(const std::string& leaderboardId) const;

  // Runs the answers of earlier calls.
  void Pump();

 protected:
  struct Account {
    std::string id;
    std::string name;
  };
  // The account a sign-in would give now, or none when it fails.
  virtual std::optional<Account> SignIn() = 0;
  virtual void OnShowLeaderboard(const std::string& leaderboardId) = 0;
  virtual void OnReportScore(const LeaderboardScore&) {}

 private:
  bool authenticated_ = false;
  std::string userId_ = kLocalUserId;
  std::string userName_ = kPlaceholderName;
  std::string leaderboardId_;
  std::vector<LeaderboardScore> reported_;
  std::map<std::string, std::int64_t> best_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
