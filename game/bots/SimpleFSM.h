// SimpleFSM: a behaviour with one current state; each named state owns the jobs its entry
// started, and leaving the state kills them. Writing the state is re-entrant and a write of the
// current state restarts it.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/jobs/Job.h"

namespace game {

class SimpleFSM : public engine::Behaviour {
 public:
  class State {
   public:
    explicit State(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<Job>& jobs() const { return jobs_; }
    void AddJob(Job job) { jobs_.push_back(std::move(job)); }
    // Kills every job in list order, then forgets them.
    void ClearJobs();

   private:
    std::string name_;
    std::vector<Job> jobs_;
  };

  State* state() const { return _state; }
  // Exits the current state (also when it is null or the same), stores the new one, enters it.
  void SetState(State* next);

 protected:
  virtual void EnterState(State* stateEntered);
  virtual void ExitState(State* stateExited);

 private:
  State* _state = nullptr;
};

}  // namespace game
