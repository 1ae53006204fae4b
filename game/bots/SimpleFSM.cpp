// The generic state machine's state writes and job lists.
#include "game/bots/SimpleFSM.h"

#include "engine/core/Debug.h"

namespace game {

void SimpleFSM::State::ClearJobs() {
  // A killed job's completion handler may add to this list: kill what was there, then drop it.
  std::vector<Job> running;
  running.swap(jobs_);
  for (Job& job : running)
    if (job.valid()) job.Kill();
}

void SimpleFSM::SetState(State* next) {
  ExitState(_state);
  _state = next;
  EnterState(next);
}

void SimpleFSM::EnterState(State*) {
  engine::Debug::LogWarning("WARNING: SimpleFSM EnterState base implementation shouldn't be called");
}

void SimpleFSM::ExitState(State* stateExited) {
  if (stateExited) stateExited->ClearJobs();
}

}  // namespace game
