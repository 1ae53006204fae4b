// The play zone's tests: a headless world with the default client in an offline room, the HUD
// with a probe that records the banners, the minimap, and a zone built in code around a chosen
// first centre.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/net/Net.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/core/settings/ServerSideSettings.h"
#include "game/match/MatchManager.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/ui/UIManager.h"
#include "engine/ui/Text.h"
#include "game/ui/hud/MessageQueue.h"
#include "game/ui/hud/MiniMap.h"

namespace zonetest {

using namespace engine;
using game::PlayAreaWall;

// Records the HUD banners and the zone's alarm calls it receives.
class ZoneProbe : public NetBehaviour {
 public:
  static void Describe(TypeBuilder& t);
  struct Message {
    std::string id, text;
    float duration;
    bool operator==(const Message&) const = default;
  };
  void PostMessage(std::string id, std::string text, float duration) { messages.push_back({id, text, duration}); }
  void PlayShrinkSound() { ++alarms; }
  std::vector<Message> messages;
  int alarms = 0;
};

class ZoneWorld : public ::testing::Test {
 protected:
  explicit ZoneWorld(double frameSeconds = 0.1) : world(1, frameSeconds) {
    Debug::quiet = true;
    PlayAreaWall::ResetStatics();
    game::MatchManager::isInTutorial = false;
    settings = std::make_shared<game::SettingsRecord>();
    game::ServerSideSettings::settings = settings;
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    c.CreateRoom("");
    GameObject* hud = GameObject::Create("Hud");
    auto* hv = hud->AddComponent<NetworkView>();
    hv->SetViewId(2);
    hudManager = hud->AddComponent<game::UIManager>();
    hudProbe = hud->AddComponent<ZoneProbe>();
    hudManager->messageQueue = hud->AddComponent<game::MessageQueue>();
    miniMap = GameObject::Create("MiniMap")->AddComponent<game::MiniMap>();
    miniMap->timerText = GameObject::Create("Timer")->AddComponent<Text>();
    miniMap->minimapMaterial = std::make_shared<Material>(game::MiniMap::kShader);
  }
  ~ZoneWorld() override {
    net::DefaultClient().Reset();
    game::ServerSideSettings::settings.reset();
    PlayAreaWall::ResetStatics();
    Shader::ClearGlobals();
    Debug::quiet = false;
  }

  // A zone whose first centre is `center`; its start step runs at the next frame.
  PlayAreaWall* MakeZone(const Vector3& center = Vector3()) {
    GameObject* o = GameObject::Create("PlayAreaWall");
    o->AddComponent<NetworkView>()->SetViewId(3);
    zoneProbe = o->AddComponent<ZoneProbe>();
    PlayAreaWall* z = o->AddComponent<PlayAreaWall>();
    z->nextPosition = center;
    return z;
  }
  // Steps until the zone's stage passes `stage` or `seconds` have gone by.
  void StepUntilStage(PlayAreaWall* z, int stage, double seconds) {
    for (double t = 0; t < seconds && z->stage <= stage; t += world.frameSeconds()) world.Step();
  }

  engine::testing::TestWorld world;
  ScopedRecordingServices services;
  std::shared_ptr<game::SettingsRecord> settings;
  game::UIManager* hudManager = nullptr;
  ZoneProbe* hudProbe = nullptr;
  ZoneProbe* zoneProbe = nullptr;
  game::MiniMap* miniMap = nullptr;
};

}  // namespace zonetest
