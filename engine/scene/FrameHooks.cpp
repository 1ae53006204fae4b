/*
 * Stores the callbacks that modules register and calls them back in list order when their phase,
 * app event or reset comes. Registration appends to a list, and phase hooks are then sorted by
 * their order.
 */
#include "engine/scene/FrameHooks.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine {

namespace {
struct Hook {
  int order;
  std::function<void()> fn;
};
// One slot for each FramePhase value. The table is built on the first call, so a static
// initialiser in another .cpp can register early.
std::array<std::vector<Hook>, 7>& hooks() {
  static std::array<std::vector<Hook>, 7> h;
  return h;
}
std::vector<std::function<void(AppEvent)>>& appHooks() {
  static std::vector<std::function<void(AppEvent)>> h;
  return h;
}
std::vector<std::function<void()>>& resetHooks() {
  static std::vector<std::function<void()>> h;
  return h;
}
}  // namespace

bool FrameHooks::OnReset(std::function<void()> fn) {
  resetHooks().push_back(std::move(fn));
  return true;
}

void FrameHooks::ResetModules() {
  for (auto& h : resetHooks()) h();
}

bool FrameHooks::Add(FramePhase phase, std::function<void()> fn, int order) {
  auto& list = hooks()[static_cast<std::size_t>(phase)];
  list.push_back({order, std::move(fn)});
  // A stable sort, so hooks of equal order run in the order they were registered.
  std::stable_sort(list.begin(), list.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
  return true;
}

bool FrameHooks::OnAppEvent(std::function<void(AppEvent)> fn) {
  appHooks().push_back(std::move(fn));
  return true;
}

void FrameHooks::Run(FramePhase phase) {
  for (auto& h : hooks()[static_cast<std::size_t>(phase)]) h.fn();
}

void FrameHooks::Raise(AppEvent e) {
  for (auto& h : appHooks()) h(e);
}

}  // namespace engine
