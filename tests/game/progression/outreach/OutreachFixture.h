// The outreach links' and the tutorial entry's tests: a headless world with in-memory
// preferences, the string table of data/, recorded services and a sound service on the
// recording audio backend.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/json/Value.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "game/core/sound/GameSound.h"
#include "game/core/sound/SoundManager.h"

namespace outreachtest {

using namespace engine;

// Prepares and clears the process-wide state that the outreach tests touch. The constructor sets
// the asset directory, empties the preferences and instantiates a sound service from a template
// built in JSON; tests then create components with Make, count sounds with Plays and read outgoing
// calls from the recorded services. The destructor clears the world before the preferences, so
// that nothing written while objects go away is left for the next test.
class OutreachWorld : public ::testing::Test {
 protected:
  OutreachWorld() : world(7) {
    Debug::quiet = true;
    Paths::SetAssetDir(MF_SOURCE_DIR "/data");
    PlayerPrefs::DeleteAll();
    // One entry per sound in enum order, each with the sound's own name, which is the name Plays
    // counts by.
    json::Value table = json::Value::Array();
    for (int i = 0; i < game::kGameSoundCount; ++i)
      table.Push(std::string(game::ToString(static_cast<game::GameSound>(i))));
    // The service refers to this child by its path, Sounds/2D. playOnAwake is off so that the
    // source adds no play of its own.
    json::Value sounds = *json::Value::Parse(R"({"name": "Sounds", "children": [{"name": "2D",
        "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    json::Value service = json::Value::Object({{"type", "SoundManager"}, {"audioSource2D", "Sounds/2D"}});
    service.Set("soundDict", table);
    sounds.Set("components", json::Value::Array({service}));
    Instantiate(Templates::Register("Tests/OutreachSounds", sounds));
  }
  ~OutreachWorld() override {
    World::Clear();
    PlayerPrefs::DeleteAll();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

  static int Plays(game::GameSound s) { return AudioSystem::recording()->Count(game::ToString(s)); }
  template <class T>
  static T* Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = GameObject::Create(name);
    // The parent is set first, so the component already has it when it is added.
    if (parent) g->transform().SetParent(&parent->transform(), false);
    return g->AddComponent<T>();
  }

  // Both members exist before the constructor's body runs, so the sound service is created in the
  // test world with the recorded services in place.
  engine::testing::TestWorld world;
  ScopedRecordingServices services;
};

}  // namespace outreachtest
