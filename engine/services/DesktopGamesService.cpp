// Local games service of the desktop.
#include "engine/services/DesktopGamesService.h"

#include "engine/core/Debug.h"
#include "engine/services/LogSafe.h"

namespace engine {

// Stands in for a platform account with one held in memory: sign-in hands back a copy of it, or
// nothing when none is set. The base class queues the sign-in and keeps the scores; the hooks here
// only write log lines. Changing the account does not alter a sign-in already made.
void DesktopGamesService::SetLocalAccount(std::string id, std::string name) {
  if (id.empty()) {
    account_.reset();
  } else {
    account_ = Account{std::move(id), std::move(name)};
  }
}

std::optional<GamesService::Account> DesktopGamesService::SignIn() {
  if (!account_) Debug::Log("Games service: no account on this desktop; staying the local user");
  return account_;
}

void DesktopGamesService::OnShowLeaderboard(const std::string& leaderboardId) {
  // The base class records the best score before it calls the report hook, so this lookup includes
  // the newest report.
  const auto best = BestScore(leaderboardId);
  Debug::Log(Str("Games service: leaderboard '", LogSafe(leaderboardId), "' best score ",
                 best ? std::to_string(*best) : std::string("none")));
}

void DesktopGamesService::OnReportScore(const LeaderboardScore& score) {
  Debug::Log(Str("Games service: score ", score.score, " reported to '", LogSafe(score.leaderboardId), "'"));
}

}  // namespace engine
