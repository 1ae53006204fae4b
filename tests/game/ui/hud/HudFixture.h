// The HUD slots' tests: a headless world with the catalogue, a sound service on the recording
// backend, the default client offline in a room (the master client), a bare local avatar, and
// pickups whose PickUp requests and avatar calls are recorded. Slots come from their templates,
// each instantiated alone.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/json/Value.h"
#include "engine/net/Net.h"
#include "engine/net/NetworkView.h"
#include "engine/net/Rpc.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/sound/GameSound.h"
#include "game/core/sound/SoundManager.h"

namespace hudtest {

using namespace engine;

// Remote calls that reach an object: the pickups' PickUp and the avatar's animation calls.
class CallLog : public Behaviour {
 public:
  static inline std::vector<std::string>* sink = nullptr;
  static void Describe(TypeBuilder& t) {
    net::Rpc(t, "PickUp", &CallLog::PickUp);
    net::Rpc(t, "PickupGunAnim", &CallLog::GunAnim);
    net::Rpc(t, "PickupOtherAnim", &CallLog::OtherAnim);
  }
  void PickUp(std::int32_t pickerId) { Log("PickUp " + gameObject().name + " by " + std::to_string(pickerId)); }
  void GunAnim() { Log("PickupGunAnim"); }
  void OtherAnim() { Log("PickupOtherAnim"); }

 private:
  static void Log(std::string s) {
    if (sink) sink->push_back(std::move(s));
  }
};
inline const bool callLogRegistered = RegisterComponent<CallLog>("HudCallLog");

class HudWorld : public ::testing::Test {
 protected:
  HudWorld() {
    Debug::quiet = true;
    Paths::SetAssetDir(MF_SOURCE_DIR "/data");
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    NetClient& c = net::DefaultClient();
    c.SetOfflineMode(true);
    c.CreateRoom("");
    CallLog::sink = &calls;
    json::Value table = json::Value::Array();
    for (int i = 0; i < game::kGameSoundCount; ++i)
      table.Push(std::string(game::ToString(static_cast<game::GameSound>(i))));
    json::Value sounds = *json::Value::Parse(R"({"name": "Sounds", "children": [{"name": "2D",
        "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    json::Value service = json::Value::Object({{"type", "SoundManager"}, {"audioSource2D", "Sounds/2D"}});
    service.Set("soundDict", table);
    sounds.Set("components", json::Value::Array({service}));
    Instantiate(Templates::Register("Tests/HudSounds", sounds));
  }
  ~HudWorld() override {
    CallLog::sink = nullptr;
    net::DefaultClient().Reset();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

  // The local human: a bare avatar that has spawned, its own step off.
  game::NetworkedPlayer* LocalAvatar() {
    GameObject* g = GameObject::Create("Me");
    g->AddComponent<NetworkView>()->SetViewId(42);
    auto* p = g->AddComponent<game::NetworkedPlayer>();
    g->AddComponent<CallLog>();
    p->hasSpawned = true;
    p->SetEnabled(false);
    game::NetworkedPlayer::myPlayer = p;
    return p;
  }

  // A pickup of kind T that is not set up (so the master client's grant refuses it); requests to
  // it are logged by its name.
  template <class T>
  T* Pickup(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<NetworkView>()->SetViewId(nextViewId++);
    T* p = g->AddComponent<T>();
    p->isHidden = true;
    g->AddComponent<CallLog>();
    return p;
  }

  static GameObject* Slot(const char* templatePath) { return Instantiate(Templates::Load(templatePath)); }

  int Plays(game::GameSound s) const { return AudioSystem::recording()->Count(game::ToString(s)); }

  engine::testing::TestWorld world{5};
  ScopedRecordingServices services;
  game::PrefabFactory* factory = nullptr;
  std::vector<std::string> calls;
  int nextViewId = 300;
};

}  // namespace hudtest
