/*
 * Resumes a shared coroutine frame from one wait to the next.
 */
#include "engine/routine/Routine.h"

namespace engine {

Routine::Routine(Handle h) : frame_(std::make_shared<RoutineFrame>(h)) {}

bool Routine::done() const { return !frame_ || frame_->handle.done(); }

std::optional<Wait> Routine::Step() {
  if (done()) return std::nullopt;
  auto& promise = frame_->handle.promise();
  // Drops the previous wait; the next co_await fills it during resume().
  promise.pending.reset();
  frame_->handle.resume();
  if (frame_->handle.done()) return std::nullopt;
  return std::move(promise.pending);
}

}  // namespace engine
