// The frame, lifecycle and reset hook lists.
#include "engine/hooks/FrameHooks.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {
// Keeps three process-wide registries: one list of hooks per frame phase, one of app event
// listeners and one of module resets. Registration appends and, except for app events, re-sorts by
// order, so running a list is a plain walk from front to back. Leftovers is meaningful after
// ResetModules, when the checks report what the resets left.
struct Hook {
  int order;
  std::function<void()> fn;
};
struct ResetHook {
  std::string module;
  std::function<void()> reset;
  std::function<std::string()> check;
  int order;
};
// Built on first use, so static initialisers in other .cpp files can register in any order. The
// seven slots match FramePhase, whose value is the index; a new phase needs a new slot.
std::array<std::vector<Hook>, 7>& hooks() {
  static std::array<std::vector<Hook>, 7> h;
  return h;
}
std::vector<std::function<void(AppEvent)>>& appHooks() {
  static std::vector<std::function<void(AppEvent)>> h;
  return h;
}
std::vector<ResetHook>& resetHooks() {
  static std::vector<ResetHook> h;
  return h;
}
}  // namespace

bool FrameHooks::OnReset(std::string module, std::function<void()> reset, std::function<std::string()> check,
                         int order) {
  auto& list = resetHooks();
  list.push_back({std::move(module), std::move(reset), std::move(check), order});
  // Stable, so hooks of equal order keep their registration order.
  std::stable_sort(list.begin(), list.end(), [](const ResetHook& a, const ResetHook& b) { return a.order < b.order; });
  return true;
}

void FrameHooks::ResetModules() {
  for (auto& h : resetHooks())
    if (h.reset) h.reset();
}

std::vector<std::string> FrameHooks::Leftovers() {
  std::vector<std::string> out;
  for (auto& h : resetHooks()) {
    if (!h.check) continue;
    std::string left = h.check();
    if (!left.empty()) out.push_back(h.module + ": " + left);
  }
  return out;
}

bool FrameHooks::Add(FramePhase phase, std::function<void()> fn, int order) {
  auto& list = hooks()[static_cast<std::size_t>(phase)];
  list.push_back({order, std::move(fn)});
  std::stable_sort(list.begin(), list.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
  return true;
}

bool FrameHooks::OnAppEvent(std::function<void(AppEvent)> fn) {
  appHooks().push_back(std::move(fn));
  return true;
}

void FrameHooks::Run(FramePhase phase) {
  // A hook must not add to the phase being run: growing the vector would invalidate this loop.
  for (auto& h : hooks()[static_cast<std::size_t>(phase)]) h.fn();
}

void FrameHooks::Raise(AppEvent e) {
  for (auto& h : appHooks()) h(e);
}

}  // namespace engine
