// marrowfell: parse the flags, boot the engine, load the first scene and run the frame loop.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/app/DataCheck.h"
#include "engine/app/Engine.h"
#include "engine/app/WindowHost.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

#ifndef MF_VERSION
// Turns the process arguments into one run of the engine and ends a full run with a single JSON
// line on standard output. The data folder override is applied first, ahead of the log file, the
// data check and the preferences; the engine is then booted, an optional input script started and
// scene 0 loaded before the loop begins. The loop runs until the engine asks to quit, the window's
// event pump returns false or the frame limit is reached. The exit code is 0 for success, 1 for
// data problems and 2 for bad arguments or an input script that does not load.
#define MF_VERSION "0.0.0"
#endif

using namespace engine;

namespace {

int CheckData() {
  auto problems = DataCheck::Run();
  for (auto& p : problems) std::cerr << p << "\n";
  std::cout << (problems.empty() ? "data ok" : std::to_string(problems.size()) + " problem(s) in data") << "\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::cerr << "marrowfell: " << error << "\n";
    return 2;
  }
  CommandLine cl = *parsed;
  if (cl.help) {
    std::cout << CommandLine::HelpText();
    return 0;
  }
  if (cl.version) {
    std::cout << "marrowfell " << MF_VERSION << "\n";
    return 0;
  }
  if (!cl.dataDir.empty()) Paths::SetDataDirOverride(cl.dataDir);
  Paths::EnsureDir(Paths::StateDir());
  Debug::OpenLogFile(Paths::StateDir() / "marrowfell.log");
  if (cl.checkData) return CheckData();

  std::unique_ptr<WindowHost> window;
  if (!cl.headless) {
    WindowOptions wo;
    wo.width = cl.width;
    wo.height = cl.height;
    wo.fullscreen = cl.fullscreen;
    window = WindowHost::Open(wo, error);
    if (!window) {
      std::cerr << "marrowfell: " << error << ": running headless\n";
      cl.headless = true;
    }
  }
  // A negative frame count means no limit. A headless run has no window to end it, so it gets a
  // finite default, and this also covers a window that failed to open, since headless has been set
  // by now.
  if (cl.headless && cl.frames < 0) cl.frames = CommandLine::kDefaultHeadlessFrames;

  EngineOptions options;
  options.headless = cl.headless;
  options.seed = cl.seed;
  options.dataDir = cl.dataDir;
  // A window opens on the start screen; the headless run plays the offline match by itself, as
  // the scripts and tests that read its summary expect.
  options.autoplay = cl.headless;
  options.autoplayTutorial = cl.tutorial;
  Engine::Boot(options);
  PlayerPrefs::Open(Paths::DataDir() / "prefs.sqlite3");
  if (!cl.inputScript.empty()) {
    auto script = InputScript::Load(cl.inputScript, error);
    if (!script) {
      std::cerr << "marrowfell: --input-script: " << error << "\n";
      return 2;
    }
    InputScript::Play(std::move(*script));
  }
  if (!SceneManager::LoadSceneNow(SceneManager::SceneNameAt(0)))
    Debug::LogWarning("the first scene loaded with problems");

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  int frames = 0;
  while (!Engine::quitRequested() && (cl.frames < 0 || frames < cl.frames)) {
    // Headless frames use this fixed step whatever the machine's speed, so 600 frames pass 10 s in
    // total to the engine. With a window, the measured time since the previous frame replaces it.
    double dt = 1.0 / 60.0;
    if (window) {
      if (!window->PumpEvents()) break;
      auto now = Clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
      Engine::SetRealtime(std::chrono::duration<double>(now - start).count());
    }
    Engine::Step(dt);
    if (window) window->Present();
    ++frames;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const std::string scene = SceneManager::GetActiveScene().name;
  const std::size_t objects = World::objectCount();
  std::string extra;
  // Each value is pasted in as it stands, so it must already be JSON text. The leading comma lets
  // the fields follow wallSeconds, and with no fields the object still closes correctly.
  for (auto& [name, json] : Engine::SummaryFields()) extra += ",\"" + name + "\":" + json;
  Engine::Shutdown();
  PlayerPrefs::Close();
  std::printf(
      "{\"frames\":%d,\"seed\":%llu,\"headless\":%s,\"scene\":\"%s\",\"objects\":%zu,\"simulatedSeconds\":%.3f,\"wallSeconds\":%.3f%s}\n",
      frames, static_cast<unsigned long long>(cl.seed), cl.headless ? "true" : "false", scene.c_str(), objects,
      Time::unscaledTime, wall, extra.c_str());
  return 0;
}
