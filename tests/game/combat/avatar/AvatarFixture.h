// The avatar's tests: a headless world with the catalogue, the default client in an offline
// room, and the arena scene loaded (its match controller creates the local avatar).
#pragma once
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/net/Net.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/input/InputManager.h"
#include "game/combat/input/Joystick.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/MatchManager.h"
#include "game/ui/UIManager.h"

namespace avatartest {

using namespace engine;
using game::NetworkedPlayer;

// Statics of the controls and the avatar back to a fresh start.
inline void ResetStatics() {
  NetworkedPlayer::instance.Reset();
  NetworkedPlayer::myPlayer.Reset();
  NetworkedPlayer::mySpawnPosition = Vector3();
  game::InputManager::moveStart_screen = game::InputManager::curMove_screen = Vector3();
  game::InputManager::attackStart_screen = game::InputManager::curAttack_screen = Vector3();
  game::InputManager::Unfreeze();
  game::Joystick::quaternion = Quaternion::identity;
  game::GameController::performanceRating = 0;
  game::UIManager::lastMatchmakingChange = -1000;
}

class AvatarWorld : public ::testing::Test {
 protected:
  explicit AvatarWorld(double frameSeconds = 1.0 / 60.0) : world(1, frameSeconds) {
    Debug::quiet = true;
    ResetStatics();
    Screen::SetSize(1280, 720);
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    Object::DontDestroyOnLoad(&factory->gameObject());
  }
  ~AvatarWorld() override {
    net::DefaultClient().Reset();
    game::ServerSideSettings::ResetStatics();
    ResetStatics();
    Screen::Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

 public:
  // The default client offline in a room, then the arena: its controller makes the avatar.
  NetworkedPlayer* LoadArena() {
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    RoomOptions match;
    match.maxPlayers = 14;
    c.CreateRoom("", match);
    EXPECT_TRUE(world.LoadScene("battleMap2"));
    // These tests script the avatar alone: the match's forced spawn and its end when one
    // combatant is left would cut into them.
    auto settings = game::ServerSideSettings::CurrentSettings();
    if (!game::ServerSideSettings::settings) game::ServerSideSettings::settings = settings;
    game::ServerSideSettings::settings->forceSpawns = false;
    if (auto* hud = game::UIManager::Instance()) Object::DestroyImmediate(&hud->gameObject());
    // Without its controller the matchmaking panel would stay over the sticks.
    if (GameObject* panel = GameObject::Find("Hud/StartPanel")) panel->SetActive(false);
    world.Step();
    return NetworkedPlayer::myPlayer.get();
  }
  // Holds the move stick from one pixel to another (the camera follows the avatar looking
  // along +z, so a horizontal drag moves along x).
  static void HoldMoveStick(Vector3 from, Vector3 to) {
    game::InputManager::moveStart_screen = from;
    game::InputManager::curMove_screen = to;
  }
  static void ReleaseMoveStick() { HoldMoveStick(Vector3(), Vector3()); }

 protected:
  engine::testing::TestWorld world;
  ScopedRecordingServices services;
  game::PrefabFactory* factory = nullptr;
};

}  // namespace avatartest
