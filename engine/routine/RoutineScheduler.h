// Runs started routines: the first step at once, later steps when their wait is over, in the
// routines phase of a frame (or at its end for EndOfFrame). Routines belong to an owner key so
// that deactivating or destroying the owner stops them.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

// A started routine, as StartCoroutine returns it; awaitable (it is done once the routine ends).
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  bool isDone() const;
  explicit operator bool() const { return id_ != 0; }

 private:
  std::uint64_t id_ = 0;
};

class RoutineScheduler {
 public:
  // Runs the first step now; returns an empty handle when the routine ended in that step.
  static Coroutine Start(Routine routine, std::uint64_t owner);
  static void Stop(Coroutine c);
  static void StopOwner(std::uint64_t owner);
  static bool IsRunning(std::uint64_t id);
  static std::size_t Count();

  // Frame phases, called by the frame loop.
  static void RunRoutinesPhase();
  static void RunEndOfFramePhase();
  static void StopAll();
  // How many phases are walking the routines now: 0 between phases (the frame loop checks it).
  static int PhaseDepth();

 private:
  struct Entry {
    std::uint64_t id = 0;
    std::uint64_t owner = 0;
    std::vector<Routine> stack;  // the started routine, then nested ones it waits on
    Wait wait;
    int readyFrame = 0;
    double resumeAt = 0;
    bool stopped = false;
  };
  // A copy of what an entry waits on, beside the others, so the phases pass by entries whose
  // wait cannot end now without reading them; refreshed whenever the entry is advanced.
  struct Gate {
    double resumeAt = 0;
    int readyFrame = 0;
    Wait::Kind kind = Wait::Kind::NextFrame;
  };
  static void Advance(Entry& e, Gate& gate);
  static void SetGate(std::size_t i, const Gate& gate);
  static bool Ready(const Entry& e);
  static bool MayBeReady(const Gate& g);
  static void Compact();
  // Entries stay put (heap cells) while routines start others; indexed by id and by owner.
  static std::vector<std::unique_ptr<Entry>>& entries();
  static std::vector<Gate>& gates();  // one per entry, in the same places
  static std::unordered_map<std::uint64_t, Entry*>& byId();
  static std::unordered_map<std::uint64_t, std::vector<Entry*>>& byOwner();
  static void MarkStopped(Entry& e);
};

}  // namespace engine
