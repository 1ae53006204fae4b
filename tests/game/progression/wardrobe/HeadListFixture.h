// The head lists' tests: a headless world with the authored catalogue and its heads, stored
// preferences on disk, the sound service on the recording backend, and a character or head
// list made from scene data (a 400-unit view over a 3000-unit strip of entries), shown or not.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/combat/body/Head.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/GameSound.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/wardrobe/CharacterPanelEntry.h"
#include "game/progression/wardrobe/HeadPanelEntry.h"

namespace headlists {

using namespace engine;

// Gives the character and head list tests a world in which either list can be made, shown and
// read. The constructor readies preferences, catalogue and sounds, and a test then builds a list
// with MakeList and steps it with ShowAndBuild. Both kinds are held through the shared base types,
// so one test body can run over both. The game's settings are statics shared by the whole process,
// so the destructor puts them back for the next test. The list and panel pointers stay unset until
// MakeList runs and are replaced by each further call.
enum class ListKind { Character, Head };

class HeadListWorld : public ::testing::Test {
 protected:
  // Members are constructed before this body runs, so the world's data folder and the recording
  // services already exist here.
  HeadListWorld() : world(7) {
    Debug::quiet = true;
    Paths::SetAssetDir(MF_SOURCE_DIR "/data");
    EXPECT_TRUE(PlayerPrefs::Open(world.dataDir() / "prefs.sqlite3"));
    // The head a list marks when no "selectedHead" is stored. Tests that need another default
    // overwrite it after construction.
    game::GameController::defaultHeadId = "male_head_00";
    game::GameController::menuTutorialStatus = 0;
    factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    std::vector<std::string> errors;
    // Comes after SetAssetDir because the file name is relative. On failure only the first error
    // is printed.
    EXPECT_TRUE(factory->LoadCatalogue("catalogue.json", &errors)) << (errors.empty() ? "" : errors[0]);
    json::Value table = json::Value::Array();
    // Pushed in enum order, so that a sound's place in the table equals its enum value. The names
    // are the same ones Plays counts by.
    for (int i = 0; i < game::kGameSoundCount; ++i)
      table.Push(std::string(game::ToString(static_cast<game::GameSound>(i))));
    json::Value sounds = *json::Value::Parse(R"({"name": "Sounds", "children": [{"name": "2D",
        "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    json::Value service = json::Value::Object({{"type", "SoundManager"}, {"audioSource2D", "Sounds/2D"}});
    service.Set("soundDict", table);
    sounds.Set("components", json::Value::Array({service}));
    Instantiate(Templates::Register("Tests/HeadListSounds", sounds));
  }
  ~HeadListWorld() override {
    // The objects go first, while preferences and the asset folder are still in place for whatever
    // runs as they are torn down.
    World::Clear();
    PlayerPrefs::Close();
    game::GameController::defaultHeadId.clear();
    game::GameController::menuTutorialStatus = 0;
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

  // Counts from the start of the test, so a test that presses more than once compares the count
  // before and after.
  int Plays(game::GameSound s) const { return AudioSystem::recording()->Count(game::ToString(s)); }

  // Keeps the first n heads of the catalogue.
  void KeepHeads(std::size_t n) {
    // Can only shrink the catalogue: with 12 heads, n = 20 changes nothing. A test that needs
    // several sizes must go from large to small.
    if (factory->headEntries.size() > n) factory->headEntries.resize(n);
  }
  std::vector<std::string> HeadIds() const {
    std::vector<std::string> ids;
    for (const auto& e : factory->headEntries) ids.push_back(e.id);
    return ids;
  }

  // The list as scene data makes it, hidden until `Show`.
  GameObject* MakeList(ListKind kind) {
    const bool character = kind == ListKind::Character;
    // References in the scene data are paths from the list's root, so the names in the node tree
    // below must match this one and the others.
    const std::string proto = "List/View/Content/Proto";
    // The two kinds differ only in the component type and in the names of two fields, the model
    // parent and the owning panel.
    const std::string entry = std::string(R"({"type": ")") + (character ? "CharacterPanelEntry" : "HeadPanelEntry") +
                              R"(", ")" + (character ? "bodyModelParent" : "headModelParent") + R"(": ")" + proto +
                              R"(/Model", ")" + (character ? "characterPanel" : "headPanel") + R"(": "List",
        "lockObject": ")" + proto + R"(/Lock", "selectedImage": ")" + proto + R"(/Selected",
        "scrollRect": "List/View", "contents": ")" + proto + R"(/Contents", "mainImage": ")" + proto + R"("})";
    // The view is 400 wide and the content 3000, which leaves 2600 units of travel between scroll
    // positions 0 and 1.
    const std::string node = R"({"name": "List", "active": false, "transform": {"type": "RectTransform"},
      "components": [{"type": ")" + std::string(character ? "CharacterPanel" : "HeadPanel") +
                             R"(", "entryParent": "List/View/Content", "entryProto": "List/View/Content/Proto",
        "dismissButton": "List/Dismiss", "scrollRect": "List/View", "loadingBar": "List/Cover/Bar",
        "loadingCover": "List/Cover"}],
      "children": [
        {"name": "View", "transform": {"type": "RectTransform", "sizeDelta": [400, 200]},
         "components": [{"type": "ScrollRect", "content": "List/View/Content", "vertical": false,
                         "movementType": 2, "inertia": false}],
         "children": [{"name": "Content", "transform": {"type": "RectTransform", "sizeDelta": [3000, 200]},
           "children": [{"name": "Proto", "transform": {"type": "RectTransform", "sizeDelta": [180, 180]},
             "components": [{"type": "Image"},
                            {"type": "Button", "onClick": [{"target": "List/View/Content/Proto",
                                                            "method": "OnButtonPressed"}]}, )" + entry + R"(],
             "children": [{"name": "Model", "transform": {"type": "RectTransform"}},
                          {"name": "Lock", "transform": {"type": "RectTransform"}},
                          {"name": "Selected", "active": false, "transform": {"type": "RectTransform"}},
                          {"name": "Contents", "transform": {"type": "RectTransform"}}]}]}]},
        {"name": "Dismiss", "transform": {"type": "RectTransform"}, "components": [{"type": "Button"}]},
        {"name": "Cover", "active": false, "transform": {"type": "RectTransform"},
         "children": [{"name": "Bar", "transform": {"type": "RectTransform"},
                       "components": [{"type": "Image", "imageType": 3}]}]}]})";
    list = Instantiate(Templates::Register("Tests/HeadList", *json::Value::Parse(node)));
    // Looked up by the base type, which finds either kind of panel.
    panel = list->GetComponent<game::HeadListPanel>();
    return list;
  }

  // Shows the list and steps until its build has ended (at most `frames` frames).
  void ShowAndBuild(int frames = 40) {
    list->SetActive(true);
    // Running out of frames is not reported here, so a test has to check `populated` or the
    // entries itself. If the list is already populated, no frame is stepped.
    for (int i = 0; i < frames && !panel->populated; ++i) world.Step();
  }

  // The entries under the strip that are alive, in child order.
  std::vector<game::HeadListEntry*> Entries() const {
    std::vector<game::HeadListEntry*> out;
    for (Transform* child : panel->entryParent->children()) {
      GameObject& g = child->gameObject();
      // A destroyed entry stays among the children until the frame ends, and the hidden prototype
      // is a child for good. Neither counts as an entry.
      if (g.destroyPending() || !g.activeSelf()) continue;
      if (auto* e = g.GetComponent<game::HeadListEntry>()) out.push_back(e);
    }
    return out;
  }

  // An entry without a selected image counts as unmarked.
  bool Marked(const game::HeadListEntry* e) const { return e->selectedImage && e->selectedImage->activeSelf(); }
  float Scroll() const { return panel->HorizontalNormalizedPosition(); }

  // Declared before the services, so it is constructed first and destroyed last.
  engine::testing::TestWorld world;
  ScopedRecordingServices services;
  game::PrefabFactory* factory = nullptr;
  GameObject* list = nullptr;
  game::HeadListPanel* panel = nullptr;
};

}  // namespace headlists
