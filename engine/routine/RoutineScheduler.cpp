#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {
std::uint64_t nextId = 1;
int phaseDepth = 0;  // > 0 while a phase walks the entries (no compaction then)
}  // namespace

std::deque<RoutineScheduler::Entry>& RoutineScheduler::entries() {
  static std::deque<Entry> e;
  return e;
}

bool Coroutine::isDone() const { return !RoutineScheduler::IsRunning(id_); }

Coroutine RoutineScheduler::Start(Routine routine, std::uint64_t owner) {
  if (!routine.valid() || routine.done()) return {};
  auto& list = entries();
  list.emplace_back();
  Entry& e = list.back();
  e.id = nextId++;
  e.owner = owner;
  e.stack.push_back(std::move(routine));
  Coroutine c(e.id);
  ++phaseDepth;
  Advance(e);
  --phaseDepth;
  if (e.stack.empty() || e.stopped) {
    e.stopped = true;
    e.id = 0;
    return {};
  }
  return c;
}

// Steps the innermost routine until something has to wait; a nested routine starts at once
// and its parent goes on in the same step once it ends.
void RoutineScheduler::Advance(Entry& e) {
  while (!e.stack.empty()) {
    Routine current = e.stack.back();  // the step may start routines; hold our own copy
    std::optional<Wait> w = current.Step();
    if (e.stopped) return;
    if (!w) {
      e.stack.pop_back();
      continue;
    }
    if (w->kind == Wait::Kind::Nested) {
      Routine child;
      if (w->nested) child = Routine(std::move(w->nested));
      if (child.valid() && !child.done()) e.stack.push_back(std::move(child));
      continue;
    }
    e.wait = std::move(*w);
    e.readyFrame = Time::frameCount + 1;
    if (e.wait.kind == Wait::Kind::Seconds) e.resumeAt = Time::time + e.wait.seconds;
    if (e.wait.kind == Wait::Kind::RealSeconds) e.resumeAt = Time::unscaledTime + e.wait.seconds;
    return;
  }
}

bool RoutineScheduler::Ready(const Entry& e) {
  if (e.stopped || e.stack.empty()) return false;
  if (Time::frameCount < e.readyFrame) return false;
  switch (e.wait.kind) {
    case Wait::Kind::NextFrame: return true;
    case Wait::Kind::Seconds: return Time::time >= e.resumeAt;
    case Wait::Kind::RealSeconds: return Time::unscaledTime >= e.resumeAt;
    case Wait::Kind::Until: return !e.wait.until || e.wait.until();
    case Wait::Kind::EndOfFrame:
    case Wait::Kind::Nested: return false;
  }
  return false;
}

void RoutineScheduler::RunRoutinesPhase() {
  auto& list = entries();
  ++phaseDepth;
  // Routines started during this phase wait at least until the next frame, so a plain index
  // walk over the growing list is both safe and fair.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!Ready(list[i])) continue;
    Advance(list[i]);
    if (list[i].stack.empty()) list[i].id = 0;
  }
  --phaseDepth;
  Compact();
}

void RoutineScheduler::RunEndOfFramePhase() {
  auto& list = entries();
  ++phaseDepth;
  const std::size_t n = list.size();  // waits yielded now belong to the next frame's end
  for (std::size_t i = 0; i < n; ++i) {
    if (list[i].stopped || list[i].stack.empty() || list[i].wait.kind != Wait::Kind::EndOfFrame) continue;
    Advance(list[i]);
    if (list[i].stack.empty()) list[i].id = 0;
  }
  --phaseDepth;
  Compact();
}

void RoutineScheduler::Compact() {
  if (phaseDepth > 0) return;
  auto& list = entries();
  list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.stopped || e.stack.empty(); }),
             list.end());
}

void RoutineScheduler::Stop(Coroutine c) {
  if (!c) return;
  for (auto& e : entries())
    if (e.id == c.id()) {
      e.stopped = true;
      e.id = 0;
    }
  Compact();
}

void RoutineScheduler::StopOwner(std::uint64_t owner) {
  bool any = false;
  for (auto& e : entries())
    if (e.owner == owner && !e.stopped) {
      e.stopped = true;
      e.id = 0;
      any = true;
    }
  if (any) Compact();  // frees the routines' locals now, unless a phase is walking the list
}

void RoutineScheduler::StopAll() {
  for (auto& e : entries()) {
    e.stopped = true;
    e.id = 0;
  }
  Compact();
}

bool RoutineScheduler::IsRunning(std::uint64_t id) {
  if (id == 0) return false;
  for (auto& e : entries())
    if (e.id == id && !e.stopped) return true;
  return false;
}

std::size_t RoutineScheduler::Count() {
  std::size_t n = 0;
  for (auto& e : entries())
    if (!e.stopped && !e.stack.empty()) ++n;
  return n;
}

}  // namespace engine
