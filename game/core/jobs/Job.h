// Job: a cancellable wrapper of a timed routine, stepped on the shared CoroutineManager host.
// A Job is a handle: copies name the same job (its owner and its stepping routine share it).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"

namespace game {

class Job {
 public:
  // The completion event: subscribers are told whether the job was killed.
  class CompletionEvent {
   public:
    using Handler = std::function<void(bool killed)>;
    // Returns a token for Remove.
    std::uint64_t Add(Handler handler);
    void Remove(std::uint64_t token);
    bool empty() const { return handlers_.empty(); }
    void Invoke(bool killed) const;

   private:
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;
    std::uint64_t nextToken_ = 1;
  };

  // No job: not running, Kill and Start do nothing.
  Job() = default;
  explicit Job(engine::Routine coroutine, bool startNow = true);
  static Job Make(engine::Routine coroutine, bool startNow = true);

  // Sets running and starts the stepping routine on CoroutineManager::instance().
  void Start();
  // Takes effect at the job's next resumption, after the wait its routine is in.
  void Kill();
  bool running() const { return state_ && state_->running; }
  bool wasKilled() const { return state_ && state_->killed; }
  bool valid() const { return state_ != nullptr; }
  CompletionEvent& onComplete();

  // A routine that runs the job on the host and ends when the job's stepping routine has ended.
  engine::Routine StartAsCoroutine();

  bool operator==(const Job& o) const { return state_ == o.state_; }

 private:
  struct State {
    engine::Routine coroutine;
    bool running = false;
    bool killed = false;
    CompletionEvent onComplete;
  };
  static engine::Routine DoJob(std::shared_ptr<State> state);
  static engine::Routine RunAsCoroutine(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace game
