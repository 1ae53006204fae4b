// The match's tests: a headless world with the catalogue, the default client in an offline room
// of 14 places, and either a bare match controller or the arena scene.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/net/Net.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/bots/AIPlayer.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/input/InputManager.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/MatchManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/menus/MenuMatchOverMP.h"
#include "game/ui/menus/MenusManager.h"

namespace matchtest {

using namespace engine;
using game::MatchManager;
using game::ScoreboardEntry;

inline void ResetStatics() {
  game::NetworkedPlayer::instance.Reset();
  game::NetworkedPlayer::myPlayer.Reset();
  game::NetworkedPlayer::mySpawnPosition = Vector3();
  game::InputManager::Unfreeze();
  game::UIManager::lastMatchmakingChange = -1000;
  game::MenusManager::ResetStatics();
  game::MenuMatchOverMP::ResetStatics();
  game::ServerSideSettings::ResetStatics();
}

class MatchWorld : public ::testing::Test {
 protected:
  MatchWorld() : world(7) {
    Debug::quiet = true;
    ResetStatics();
    Screen::SetSize(1280, 720);
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    Object::DontDestroyOnLoad(&factory->gameObject());
    // The switcher without panels, as the first scene keeps it across loads.
    GameObject::Create("MenusManager")->AddComponent<game::MenusManager>();
    Templates::Register("Test/Bot", [](GameObject& g) {
      g.AddComponent<NetworkView>();
      g.AddComponent<game::AIPlayer>();
    });
  }
  ~MatchWorld() override {
    net::DefaultClient().Reset();
    ResetStatics();
    Screen::Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

  // Settings of this test in force (the service's global copy).
  std::shared_ptr<game::ServerSideSettings::Settings> Settings() {
    if (!game::ServerSideSettings::settings)
      game::ServerSideSettings::settings = std::make_shared<game::ServerSideSettings::Settings>();
    return game::ServerSideSettings::settings;
  }

  void OfflineRoom(int maxPlayers = 14) {
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    c.SetPlayerName("Me");
    c.CreateRoom("", o);
  }
  // A match controller on its own, its first frame not yet run.
  MatchManager* BareMatch() {
    OfflineRoom();
    GameObject* g = GameObject::Create("MatchManager");
    g->AddComponent<NetworkView>()->SetViewId(1);
    return g->AddComponent<MatchManager>();
  }
  // The arena scene in the offline room: its first frame has not run yet.
  MatchManager* Arena(int maxPlayers = 14) {
    OfflineRoom(maxPlayers);
    EXPECT_TRUE(world.LoadScene("battleMap2"));
    return MatchManager::Instance();
  }
  // A bot object with its display name, as its appearance record leaves it.
  game::AIPlayer* Bot(const std::string& name) {
    GameObject* g = net::DefaultClient().InstantiateRoomObject("Test/Bot", Vector3(), Quaternion::identity);
    auto* b = g ? g->GetComponent<game::AIPlayer>() : nullptr;
    if (b) b->fakeName = name;
    return b;
  }
  static NetPlayer Local() { return net::DefaultClient().localPlayer(); }
  // Another room member as a handle (its name is what the sort compares).
  static NetPlayer Other(int actor, const std::string& name) {
    auto info = std::make_shared<NetPlayerInfo>();
    info->actorNumber = actor;
    info->name = name;
    return NetPlayer(info);
  }

  engine::testing::TestWorld world;
  ScopedRecordingServices services;
  game::PrefabFactory* factory = nullptr;
};

}  // namespace matchtest
