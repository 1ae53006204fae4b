#include "engine/app/Engine.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/FrameHooks.h"
#include "engine/scene/World.h"

namespace engine {

bool Engine::quitRequested_ = false;
double Engine::fixedAccumulator_ = 0;
double Engine::realtime_ = -1;
int Engine::maxFixedSteps_ = 8;
bool Engine::autoplay_ = false;

namespace {
// The window's focus loss, minimise and restore (raised by the platform) reach the behaviours.
// Quit is not mapped: Shutdown broadcasts it itself.
[[maybe_unused]] const bool appEventsReachBehaviours = FrameHooks::OnAppEvent([](AppEvent e) {
  if (e == AppEvent::Pause || e == AppEvent::Resume) World::BroadcastApplicationPause(e == AppEvent::Pause);
  if (e == AppEvent::FocusLost || e == AppEvent::FocusGained) World::BroadcastApplicationFocus(e == AppEvent::FocusGained);
});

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
  Time::Reset();
  Random::InitState(options.seed);
}

void Engine::Step(double deltaSeconds) {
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
}

void Engine::Shutdown() {
  World::BroadcastApplicationQuit();
  FrameHooks::Raise(AppEvent::Quit);
  RoutineScheduler::StopAll();
  World::Clear();
}

}  // namespace engine
