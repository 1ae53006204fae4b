#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"

namespace engine {

namespace {
std::uint64_t nextId = 1;
int phaseDepth = 0;  // > 0 while a phase walks the entries (no compaction then)
bool needsCompact = false;
int endOfFrameGates = 0;  // gates of kind EndOfFrame, stopped entries' included until compaction
}  // namespace

std::vector<std::unique_ptr<RoutineScheduler::Entry>>& RoutineScheduler::entries() {
  static std::vector<std::unique_ptr<Entry>> e;
  return e;
}
std::vector<RoutineScheduler::Gate>& RoutineScheduler::gates() {
  static auto* g = new std::vector<Gate>();  // never freed, so it outlives the entries at exit
  return *g;
}
std::unordered_map<std::uint64_t, RoutineScheduler::Entry*>& RoutineScheduler::byId() {
  static std::unordered_map<std::uint64_t, Entry*> m;
  return m;
}
std::unordered_map<std::uint64_t, std::vector<RoutineScheduler::Entry*>>& RoutineScheduler::byOwner() {
  static std::unordered_map<std::uint64_t, std::vector<Entry*>> m;
  return m;
}

// The entry leaves the indexes now; its cell is freed at the next compaction.
void RoutineScheduler::MarkStopped(Entry& e) {
  if (e.stopped) return;
  e.stopped = true;
  needsCompact = true;
  byId().erase(e.id);
  e.id = 0;
}

bool Coroutine::isDone() const { return !RoutineScheduler::IsRunning(id_); }

Coroutine RoutineScheduler::Start(Routine routine, std::uint64_t owner) {
  if (!routine.valid() || routine.done()) return {};
  auto& list = entries();
  list.push_back(std::make_unique<Entry>());
  gates().emplace_back();
  const std::size_t at = list.size() - 1;
  Entry& e = *list.back();
  e.id = nextId++;
  e.owner = owner;
  e.stack.push_back(std::move(routine));
  byId()[e.id] = &e;
  byOwner()[owner].push_back(&e);
  Coroutine c(e.id);
  ++phaseDepth;
  Gate gate;
  Advance(e, gate);
  SetGate(at, gate);  // the list may have grown meanwhile
  --phaseDepth;
  if (e.stack.empty() || e.stopped) {
    MarkStopped(e);
    return {};
  }
  return c;
}

// Steps the innermost routine until something has to wait; a nested routine starts at once
// and its parent goes on in the same step once it ends.
void RoutineScheduler::Advance(Entry& e, Gate& gate) {
  while (!e.stack.empty()) {
    // Entries are not compacted while a step runs, so the stack stays put under us.
    std::optional<Wait> w = e.stack.back().Step();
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
    gate = {e.resumeAt, e.readyFrame, e.wait.kind};
    return;
  }
}

// What Ready asks of the wait alone: false means Ready is false too.
bool RoutineScheduler::MayBeReady(const Gate& g) {
  if (Time::frameCount < g.readyFrame) return false;
  switch (g.kind) {
    case Wait::Kind::Seconds: return Time::time >= g.resumeAt;
    case Wait::Kind::RealSeconds: return Time::unscaledTime >= g.resumeAt;
    case Wait::Kind::EndOfFrame:
    case Wait::Kind::Nested: return false;
    default: return true;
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
    if (!MayBeReady(gates()[i])) continue;
    Entry& e = *list[i];
    if (!Ready(e)) continue;
    Gate gate = gates()[i];
    Advance(e, gate);
    SetGate(i, gate);
    if (e.stack.empty()) MarkStopped(e);
  }
  --phaseDepth;
  Compact();
}

void RoutineScheduler::SetGate(std::size_t i, const Gate& gate) {
  Gate& g = gates()[i];
  endOfFrameGates += (gate.kind == Wait::Kind::EndOfFrame) - (g.kind == Wait::Kind::EndOfFrame);
  g = gate;
}

void RoutineScheduler::RunEndOfFramePhase() {
  // Nothing waits for the frame's end (only an entry's own step can make one wait so); what
  // stopped since the routines phase is still freed here, as the walk would.
  if (endOfFrameGates == 0) {
    Compact();
    return;
  }
  auto& list = entries();
  ++phaseDepth;
  const std::size_t n = list.size();  // waits yielded now belong to the next frame's end
  for (std::size_t i = 0; i < n; ++i) {
    if (gates()[i].kind != Wait::Kind::EndOfFrame) continue;
    Entry& e = *list[i];
    if (e.stopped || e.stack.empty() || e.wait.kind != Wait::Kind::EndOfFrame) continue;
    Gate gate = gates()[i];
    Advance(e, gate);
    SetGate(i, gate);
    if (e.stack.empty()) MarkStopped(e);
  }
  --phaseDepth;
  Compact();
}

void RoutineScheduler::Compact() {
  if (phaseDepth > 0 || !needsCompact) return;
  needsCompact = false;
  auto& list = entries();
  bool any = false;
  for (auto& e : list)
    if (e->stopped || e->stack.empty()) {
      MarkStopped(*e);
      auto it = byOwner().find(e->owner);
      if (it != byOwner().end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), e.get()), v.end());
        if (v.empty()) byOwner().erase(it);
      }
      any = true;
    }
  if (!any) return;
  auto& g = gates();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i]->stopped) continue;
    if (kept != i) {
      list[kept] = std::move(list[i]);
      g[kept] = g[i];
    }
    ++kept;
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
  g.resize(kept);
  endOfFrameGates = 0;
  for (const Gate& k : g) endOfFrameGates += k.kind == Wait::Kind::EndOfFrame;
}

void RoutineScheduler::Stop(Coroutine c) {
  if (!c) return;
  auto it = byId().find(c.id());
  if (it == byId().end()) return;
  MarkStopped(*it->second);
  Compact();
}

void RoutineScheduler::StopOwner(std::uint64_t owner) {
  auto it = byOwner().find(owner);
  if (it == byOwner().end()) return;
  bool any = false;
  for (Entry* e : it->second)
    if (!e->stopped) {
      MarkStopped(*e);
      any = true;
    }
  if (any) Compact();  // frees the routines' locals now, unless a phase is walking the list
}

void RoutineScheduler::StopAll() {
  for (auto& e : entries()) MarkStopped(*e);
  Compact();
}

bool RoutineScheduler::IsRunning(std::uint64_t id) { return id != 0 && byId().count(id) != 0; }

namespace {
[[maybe_unused]] const bool registered = FrameHooks::OnReset(
    "routines", [] { RoutineScheduler::StopAll(); },
    [] {
      const std::size_t n = RoutineScheduler::Count();
      return n == 0 ? std::string() : std::to_string(n) + " routines still scheduled";
    },
    ResetOrder::Routines);
}  // namespace

int RoutineScheduler::PhaseDepth() { return phaseDepth; }

std::size_t RoutineScheduler::Count() { return byId().size(); }

}  // namespace engine
