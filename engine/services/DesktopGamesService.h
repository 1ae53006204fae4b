// The desktop GamesService: no platform account exists, so sign-in fails unless the app gives a
// local account (a run-time setting); the leaderboard stays in memory and showing it logs.
#pragma once
#include "engine/services/GamesService.h"

namespace engine {

class DesktopGamesService final : public GamesService {
 public:
  // An account that later sign-ins give; an empty id removes it.
  void SetLocalAccount(std::string id, std::string name);

 protected:
  std::optional<Account> SignIn() override;
  void OnShowLeaderboard(const std::string& leaderboardId) override;
  void OnReportScore(const LeaderboardScore& score) override;

 private:
  std::optional<Account> account_;
};

}  // namespace engine
