// A headless run of the game as `marrowfell --headless --seed S --frames N` plays it (the first
// scene, the demo's offline match, which ends the run when it ends), inside the test process;
// it returns the match's digest.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/match/MatchDigest.h"
#include "tests/game/match/MatchFixture.h"

namespace golden {

// `beforeFirstFrame` runs once the first scene is loaded, before its first frame: where a test
// changes what the scene's managers set up.
inline std::string PlayHeadless(std::uint64_t seed, int frames, const std::function<void()>& beforeFirstFrame = {}) {
  using namespace engine;
  Debug::quiet = true;
  matchtest::ResetStatics();
  std::string hash;
  {
    engine::testing::TestWorld world(seed);
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    EngineOptions options;
    options.headless = true;
    options.seed = seed;
    options.autoplay = true;
    Engine::Boot(options);
    PlayerPrefs::Open(Paths::DataDir() / "prefs.sqlite3");
    SceneManager::LoadSceneNow(SceneManager::SceneNameAt(0));
    if (beforeFirstFrame) beforeFirstFrame();
    for (int i = 0; i < frames && !Engine::quitRequested(); ++i) Engine::Step(1.0 / 60.0);
    hash = game::MatchDigest::Hash();
    Engine::Shutdown();
    PlayerPrefs::Close();
    net::DefaultClient().Reset();
    matchtest::ResetStatics();
    Paths::SetAssetDir({});
    Engine::Boot(EngineOptions{});
  }
  Debug::quiet = false;
  return hash;
}

}  // namespace golden
