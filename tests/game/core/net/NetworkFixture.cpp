/*
 * Prepares the process-wide state the network tests run on and reduces the overlay to a short text
 * they can compare. A test calls LoadFirstScene before using the managers, which come from scene
 * 0, and UseArenaStandIn before anything loads the arena. The destructor detaches the recorder and
 * resets the asset folder, services and logging.
 */
#include "NetworkFixture.h"

#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"

namespace nettest {

std::string Recorder::Now() { return Str(Time::time); }

NetworkFixture::NetworkFixture() {
  Debug::quiet = true;
  Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
  SetStartMenuOpener([this] { ++startMenuRequests; });
}

NetworkFixture::~NetworkFixture() {
  // The default client outlives this fixture while the recorder is its member, so the client must
  // let go of it first.
  client().RemoveListener(&recorder);
  Paths::SetAssetDir({});
  Services::UseDesktop();
  Debug::quiet = false;
}

// Both scene names build the same marker, so a test need not know which one was loaded.
void NetworkFixture::UseArenaStandIn() {
  SceneManager::RegisterScene("battleMap2", [] { GameObject::Create("ArenaStandIn"); });
  SceneManager::RegisterScene("battleMapTutorial", [] { GameObject::Create("ArenaStandIn"); });
}

void NetworkFixture::LoadFirstScene() {
  ASSERT_TRUE(world.LoadScene(SceneManager::SceneNameAt(0)));
  world.Step();
  // The scene's menu switcher made itself the start-menu opener and its start screen put the
  // join prompts in its own mode; these tests count the requests and start from the default mode.
  SetStartMenuOpener([this] { ++startMenuRequests; });
  if (JoinGamePromptController* prompts = JoinGamePromptController::Instance())
    prompts->SwitchDisplayMode(JoinGamePromptController::DisplayMode::BOTTOM);
  ASSERT_NE(NetworkManagerQor::Instance(), nullptr);
  ASSERT_NE(ConnectionOverlay::Instance(), nullptr);
  ASSERT_NE(JoinGamePromptController::Instance(), nullptr);
  client().AddListener(&recorder);
}

std::string NetworkFixture::OverlayState() {
  ConnectionOverlay& o = overlay();
  std::string s;
  // The order of these calls fixes the order of the words, as in "loading canvas".
  auto add = [&](const char* name, bool on) {
    if (on) s += (s.empty() ? "" : " ") + std::string(name);
  };
  add("connectivity", o.connectivityPrompt->activeSelf());
  add("joinfail", o.joinFailPrompt->activeSelf());
  add("connecting", o.connectingPrompt->activeSelf());
  add("loading", o.loadingPrompt->activeSelf());
  add("canvas", o.canvas->enabled());
  add("failsafe", o.failsafeButton->activeSelf());
  return s;
}

}  // namespace nettest
