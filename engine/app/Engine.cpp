// The frame loop and the summary fields of the exit line.
#include "engine/app/Engine.h"

#include "engine/core/Check.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/World.h"

namespace engine {

bool Engine::quitRequested_ = false;
double Engine::fixedAccumulator_ = 0;
double Engine::realtime_ = -1;
int Engine::maxFixedSteps_ = 8;
bool Engine::autoplay_ = false;
bool Engine::autoplayTutorial_ = false;
bool Engine::headless_ = true;
bool Engine::inFrame_ = false;

namespace {
// The window's focus loss, minimise and restore (raised by the platform) reach the behaviours.
// Quit is not mapped: Shutdown broadcasts it itself.
[[maybe_unused]] const bool appEventsReachBehaviours = FrameHooks::OnAppEvent([](AppEvent e) {
  if (e == AppEvent::Pause || e == AppEvent::Resume) World::BroadcastApplicationPause(e == AppEvent::Pause);
  if (e == AppEvent::FocusLost || e == AppEvent::FocusGained)
    World::BroadcastApplicationFocus(e == AppEvent::FocusGained);
});

// The frame loop owns the clock: a test world starts at time zero with default steps.
[[maybe_unused]] const bool registered = FrameHooks::OnReset(
    "frame clock", [] { Time::Reset(); }, {}, ResetOrder::Clock);

// A phase that did not unwind (an exception out of a behaviour) leaves its walk counter up,
// and the lists it guards would never be compacted again.
void CheckBetweenPhases() {
  MF_CHECK(World::phaseDepth() == 0, "a frame phase is still walking the behaviours between frames");
  MF_CHECK(RoutineScheduler::PhaseDepth() == 0, "a frame phase is still walking the routines between frames");
  MF_CHECK(!World::loading(), "a scene or template load is still open between frames");
}

std::vector<std::pair<std::string, std::function<std::string()>>>& summaryFields() {
  static std::vector<std::pair<std::string, std::function<std::string()>>> fields;
  return fields;
}
}  // namespace

bool Engine::AddSummaryField(std::string name, std::function<std::string()> json) {
  summaryFields().emplace_back(std::move(name), std::move(json));
  return true;
}

std::vector<std::pair<std::string, std::string>> Engine::SummaryFields() {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& [name, json] : summaryFields()) out.emplace_back(name, json ? json() : "null");
  return out;
}

void Engine::Boot(const EngineOptions& options) {
  quitRequested_ = false;
  fixedAccumulator_ = 0;
  realtime_ = -1;
  maxFixedSteps_ = options.maxFixedStepsPerFrame;
  autoplay_ = options.autoplay;
  autoplayTutorial_ = options.autoplayTutorial;
  headless_ = options.headless;
  Time::Reset();
  Random::InitState(options.seed);
}

void Engine::Step(double deltaSeconds) {
  MF_CHECK(!inFrame_, "Engine::Step called from inside a frame");
  CheckBetweenPhases();
  inFrame_ = true;
  if (deltaSeconds < 0) deltaSeconds = 0;
  Time::frameCount += 1;
  Time::unscaledDeltaTime = static_cast<float>(deltaSeconds);
  Time::deltaTime = static_cast<float>(deltaSeconds * Time::timeScale);
  Time::unscaledTime += Time::unscaledDeltaTime;
  Time::time += Time::deltaTime;
  Time::realtimeSinceStartup = realtime_ >= 0 ? realtime_ : Time::unscaledTime;

  FrameHooks::Run(FramePhase::Input);

  // Fixed steps catch up with scaled time, a bounded number per frame.
  fixedAccumulator_ += Time::deltaTime;
  const float frameDelta = Time::deltaTime;
  int steps = 0;
  while (Time::fixedDeltaTime > 0 && fixedAccumulator_ >= Time::fixedDeltaTime) {
    fixedAccumulator_ -= Time::fixedDeltaTime;
    if (steps++ >= maxFixedSteps_) continue;  // drop what a slow frame can't catch up
    Time::fixedTime += Time::fixedDeltaTime;
    Time::inFixedStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    World::FixedUpdatePhase();
    FrameHooks::Run(FramePhase::FixedStep);
    Time::inFixedStep = false;
    Time::deltaTime = frameDelta;
  }

  World::StartPhase();
  FrameHooks::Run(FramePhase::PreUpdate);
  World::UpdatePhase();
  RoutineScheduler::RunRoutinesPhase();
  FrameHooks::Run(FramePhase::PostRoutines);
  World::LateUpdatePhase();
  FrameHooks::Run(FramePhase::Render);
  FrameHooks::Run(FramePhase::PostRender);
  RoutineScheduler::RunEndOfFramePhase();
  FrameHooks::Run(FramePhase::EndOfFrame);
  World::EndOfFramePhase();
  inFrame_ = false;
  CheckBetweenPhases();
}

void Engine::Shutdown() {
  World::BroadcastApplicationQuit();
  FrameHooks::Raise(AppEvent::Quit);
  RoutineScheduler::StopAll();
  World::Clear();
}

}  // namespace engine
