// A headless world on the repository's data with scene 0 loaded (its managers, prompts and
// overlay), recorded services and audio, a recorder of the game client's notifications and a
// counter of start-menu requests. Arena loads can be replaced by a light stand-in scene.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/net/Net.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/net/ConnectionOverlay.h"
#include "game/core/net/JoinGamePrompt.h"
#include "game/core/net/JoinGamePromptController.h"
#include "game/core/net/MenuLink.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/settings/ServerSideSettings.h"

namespace nettest {

using namespace engine;
using namespace game;
using Strings = std::vector<std::string>;

// The game client's notifications as text, in order.
class Recorder : public NetListener {
 public:
  Strings events;
  void OnConnectedToNet() override { events.push_back("connected"); }
  void OnFailedToConnectToNet(DisconnectCause) override { events.push_back("failed@" + Now()); }
  void OnJoinedLobby() override { events.push_back("lobby"); }
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnJoinedRoom() override { events.push_back("joined"); }
  void OnLeftRoom() override { events.push_back("left"); }
  void OnNetJoinRoomFailed(const NetFailure& f) override { events.push_back("joinfailed:" + std::to_string(f.code)); }
  void OnNetRandomJoinFailed(const NetFailure& f) override {
    events.push_back("randomfailed:" + std::to_string(f.code));
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (auto& e : events) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  static std::string Now();
};

class NetworkFixture : public ::testing::Test {
 protected:
  NetworkFixture();
  ~NetworkFixture() override;

  // Replaces the arena scene by an empty stand-in with one marker object ("ArenaStandIn").
  static void UseArenaStandIn();
  // Scene 0 built and its first frame run (every Start, the manager kept across loads).
  void LoadFirstScene();

  NetClient& client() { return net::DefaultClient(); }
  NetworkManagerQor& manager() { return *NetworkManagerQor::Instance(); }
  ConnectionOverlay& overlay() { return *ConnectionOverlay::Instance(); }
  JoinGamePromptController& prompts() { return *JoinGamePromptController::Instance(); }
  // Which overlay prompts are on, the canvas and the fail-safe button, as text:
  // e.g. "loading canvas" or "failsafe".
  std::string OverlayState();
  std::string JoinFailText() { return overlay().joinFailText->text; }

  engine::testing::TestWorld world{8};
  RecordingServices services = Services::UseRecording();
  RecordingAudioBackend& audio = AudioSystem::UseRecording();
  Recorder recorder;
  int startMenuRequests = 0;
};

}  // namespace nettest
