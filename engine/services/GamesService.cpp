// Sign-in state, deferred answers and the local leaderboard shared by every games service.
#include "engine/services/GamesService.h"

#include <algorithm>

namespace engine {

// Queues each sign-in as a closure that runs at the next Pump, where the subclass supplies the
// account and the user fields change just before the callback. Scores take a direct path: they are
// recorded at once, then passed to the subclass hook. The closures hold this object's address, so
// it must stay in place while they wait.
void GamesService::Authenticate(std::function<void(bool)> onResult) {
  pending_.push_back([this, onResult = std::move(onResult)] {
    if (auto account = SignIn()) {
      authenticated_ = true;
      // An account may lack an id or a name; each gap is filled with the local default.
      userId_ = account->id.empty() ? kLocalUserId : account->id;
      userName_ = account->name.empty() ? kPlaceholderName : account->name;
    }
    if (onResult) onResult(authenticated_);
  });
}

void GamesService::InitLeaderboard(std::string leaderboardId) {
  if (leaderboardId_.empty()) leaderboardId_ = std::move(leaderboardId);
}

bool GamesService::ReportScore(std::int64_t score, std::string leaderboardId) {
  if (leaderboardId.empty()) leaderboardId = leaderboardId_;
  if (leaderboardId.empty()) return false;
  // The map copies the id here because the report below moves it away; the order of these two
  // steps matters. Reports of 50, 80 and 60 leave a best of 80.
  auto [it, inserted] = best_.emplace(leaderboardId, score);
  if (!inserted) it->second = std::max(it->second, score);
  reported_.push_back({std::move(leaderboardId), score});
  OnReportScore(reported_.back());
  return true;
}

void GamesService::ShowLeaderboard() { OnShowLeaderboard(leaderboardId_); }

std::optional<std::int64_t> GamesService::BestScore(const std::string& leaderboardId) const {
  auto it = best_.find(leaderboardId);
  if (it == best_.end()) return std::nullopt;
  return it->second;
}

void GamesService::Pump() {
  // Answers queued by these answers wait for the next pump.
  std::vector<std::function<void()>> now;
  // Swapping first also keeps the loop valid when an answer calls Authenticate and grows the
  // queue.
  now.swap(pending_);
  for (auto& fn : now) fn();
}

}  // namespace engine
