// Job stepping: one idle frame, then one step of the wrapped routine per resumption while running.
#include "game/core/jobs/Job.h"

#include <algorithm>

#include "game/core/jobs/CoroutineManager.h"

namespace game {

using namespace engine;

std::uint64_t Job::CompletionEvent::Add(Handler handler) {
  // An empty handler is refused because calling an empty std::function throws. The 0 returned here
  // is no real token, since numbering starts at 1.
  if (!handler) return 0;
  const std::uint64_t token = nextToken_++;
  handlers_.emplace_back(token, std::move(handler));
  return token;
}

void Job::CompletionEvent::Remove(std::uint64_t token) {
  // Each token belongs to one entry, so at most one is erased; 0 or a token already removed
  // matches nothing.
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                 [token](const auto& h) { return h.first == token; }),
                  handlers_.end());
}

void Job::CompletionEvent::Invoke(bool killed) const {
  // A handler may subscribe or unsubscribe while the event runs: call the list as it was.
  const auto handlers = handlers_;
  // A handler removed during this loop is still called this time, and one added during it waits
  // for the next Invoke.
  for (const auto& h : handlers) h.second(killed);
}

Job::Job(Routine coroutine, bool startNow) : state_(std::make_shared<State>()) {
  state_->coroutine = std::move(coroutine);
  if (startNow) Start();
}

Job Job::Make(Routine coroutine, bool startNow) { return Job(std::move(coroutine), startNow); }

void Job::Start() {
  if (!state_) return;
  state_->running = true;
  if (CoroutineManager* host = CoroutineManager::instance()) host->StartCoroutine(DoJob(state_));
}

void Job::Kill() {
  if (!state_) return;
  // DoJob looks at the flags only between waits. Killed 1 second into a 5 second wait, the job
  // reports its completion about 4 seconds later, with killed true.
  state_->killed = true;
  state_->running = false;
}

Job::CompletionEvent& Job::onComplete() {
  if (!state_) state_ = std::make_shared<State>();
  return state_->onComplete;
}

Routine Job::StartAsCoroutine() { return RunAsCoroutine(state_); }

// The state is taken by value, so the routine's frame keeps it alive after the last Job handle is
// gone.
Routine Job::DoJob(std::shared_ptr<State> state) {
  // The idle frame gives the code that made the job time to subscribe to onComplete before the
  // first step.
  co_await NextFrame{};
  while (state->running) {
    std::optional<Wait> wait = state->coroutine.Step();
    if (!wait) {
      state->running = false;
      break;
    }
    co_await std::move(*wait);
  }
  // Both a finished routine and a killed one arrive here; the flag tells subscribers which it was.
  if (!state->onComplete.empty()) state->onComplete.Invoke(state->killed);
}

Routine Job::RunAsCoroutine(std::shared_ptr<State> state) {
  if (!state) co_return;
  // Must be set before DoJob gets past its first frame, or its loop would end without a single
  // step.
  state->running = true;
  CoroutineManager* host = CoroutineManager::instance();
  if (!host) co_return;
  const Coroutine stepping = host->StartCoroutine(DoJob(state));
  co_await stepping;
}

}  // namespace game
