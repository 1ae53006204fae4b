// A GamesService for tests: sign-in answers as scripted; leaderboard views are counted.
#pragma once
#include "engine/services/GamesService.h"

namespace engine {

class RecordingGamesService final : public GamesService {
 public:
  // What the next sign-ins answer: success with this account, or failure.
  bool signInSucceeds = true;
  std::string accountId = "test-user";
  std::string accountName = "Tester";

  int signInAttempts() const { return signInAttempts_; }
  int leaderboardViews() const { return leaderboardViews_; }

 protected:
  std::optional<Account> SignIn() override {
    ++signInAttempts_;
    if (!signInSucceeds) return std::nullopt;
    return Account{accountId, accountName};
  }
  void OnShowLeaderboard(const std::string&) override { ++leaderboardViews_; }

 private:
  int signInAttempts_ = 0;
  int leaderboardViews_ = 0;
};

}  // namespace engine
