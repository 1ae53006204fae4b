// The wardrobe list's tests: a headless world with a small catalogue of starter items, a sound
// service on the recording backend, the menu stand, and one list panel built from a template
// laid out like the scene's (scroll view, prototype entry with its preview markers, cover).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/json/Value.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/sound/GameSound.h"
#include "game/progression/wardrobe/ClothingPanel.h"
#include "game/progression/wardrobe/ClothingPanelEntry.h"
#include "game/ui/portraits/SoldierStand.h"

namespace game::clothlist {

using engine::GameObject;
using engine::json::Value;

// The constructor builds the services the list depends on. A test then fills the catalogue with
// AddStarter, creates the hidden list with MakeList, shows it and calls StepUntilBuilt before
// reading Entries or Ids. Items have to be added before the list is built from the catalogue.
class ClothingListFixture : public ::testing::Test {
 protected:
  ClothingListFixture() {
    engine::Debug::quiet = true;
    // Preferences outlive a test, so they are cleared here and again in the destructor. A choice
    // stored by one test would otherwise mark an entry in the next.
    engine::PlayerPrefs::DeleteAll();
    factory = GameObject::Create("PrefabFactory")->AddComponent<PrefabFactory>();
    Value table = Value::Array();
    // The table holds the name of each sound at the index of its enum value, so the order of this
    // loop must follow the enum. Plays counts by the same names.
    for (int i = 0; i < kGameSoundCount; ++i) table.Push(std::string(ToString(static_cast<GameSound>(i))));
    // The source sits on a child object, and the service refers to it by its path from the root,
    // Sounds/2D. Renaming either object breaks that reference.
    Value sounds = *Value::Parse(R"({"name": "Sounds", "children": [{"name": "2D",
        "components": [{"type": "AudioSource", "playOnAwake": false}]}]})");
    Value service = Value::Object({{"type", "SoundManager"}, {"audioSource2D", "Sounds/2D"}});
    service.Set("soundDict", table);
    // The service component goes on the root next to the child, so one Instantiate brings up both.
    sounds.Set("components", Value::Array({service}));
    engine::Instantiate(engine::Templates::Register("Tests/ListSounds", sounds));
    GameObject* stand = GameObject::Create("Stand");
    // The parent for bodies is made first, as the stand's one child, which is why GetChild(0)
    // finds it in the next line.
    GameObject::Create("BodyParent")->transform().SetParent(&stand->transform(), false);
    stand->AddComponent<SoldierStand>()->bodyParent = stand->transform().GetChild(0);
  }
  ~ClothingListFixture() override { engine::PlayerPrefs::DeleteAll(); }

  // A starter item of the list's type with a box world model offset from its own origin.
  void AddStarter(const std::string& id, Rarity rarity = Rarity::COMMON,
                  Clothing::UnlockType unlock = Clothing::UnlockType::LOOTBOX, bool worldModel = true,
                  Clothing::Type type = Clothing::Type::SHIRT) {
    // The type and rarity written into the component must agree with the list the id is filed
    // under at the end, so both come from the same arguments.
    Value clothing = Value::Object({{"type", "Clothing"},
                                    {"id", id},
                                    {"clothingType", int(type)},
                                    {"rarity", int(rarity)},
                                    {"unlockType", int(unlock)},
                                    {"isStarterItem", true}});
    // Without a world model the field is left out altogether, which gives tests an item that has
    // nothing to preview.
    if (worldModel) {
      const std::string path = "Tests/ListWorld/" + id;
      // The visible box is off its origin and not a cube, so a preview has to be centred and
      // scaled by its real bounds. The inactive mesh at 9, 9, 9 would throw those bounds far off
      // if it were counted.
      engine::Templates::Register(path, *Value::Parse(R"({"name": "World", "children": [
          {"name": "Mesh", "position": [0.5, 0.25, 0], "scale": [0.4, 0.2, 0.2],
           "components": [{"type": "MeshRenderer", "mesh": "box"}]},
          {"name": "Off", "active": false, "position": [9, 9, 9],
           "components": [{"type": "MeshRenderer", "mesh": "box"}]}]})"));
      clothing.Set("worldModel", path);
    }
    engine::TemplateRef t =
        engine::Templates::Register("Tests/ListClothing/" + id,
                                    Value::Object({{"name", id}, {"components", Value::Array({clothing})}}));
    // Both records are needed: the catalogue row leads from the id to its template, and the
    // starter list tells which ids belong to a type and rarity.
    factory->clothingEntries.push_back({id, t});
    StarterIds(type, rarity).push_back(id);
  }
  // Returns the factory's own list by reference, so tests can add, remove or reorder ids in place.
  // Type and rarity are used directly as indices.
  std::vector<std::string>& StarterIds(Clothing::Type type, Rarity rarity) {
    return factory->organizedEntries.starterClothingList[std::size_t(type)].rarityList[std::size_t(rarity)].ids;
  }

  // The list, hidden until a test shows it.
  ClothingPanel* MakeList(Clothing::Type type = Clothing::Type::SHIRT) {
    // The parts of an entry are named by their full path from the list's root, so this prefix has
    // to match the nesting in the JSON below.
    const std::string e = "List/View/Content/Proto";
    // Built apart from the layout and pushed onto the prototype at the end, because its paths are
    // put together from the prefix.
    Value entry = Value::Object({{"type", "ClothingPanelEntry"},
                                 {"selectedImage", e + "/Selected"},
                                 {"mainImage", e},
                                 {"contents", e + "/Contents"},
                                 {"centerTransform", e + "/Center"},
                                 {"clothingParentTransform", e + "/Holder"},
                                 {"scalerTransform", e + "/Scaler"},
                                 {"rarityBackground", e + "/Back"},
                                 {"rarityForeground", e + "/Front"},
                                 {"rarityColors", Value::Array({"#808080FF", "#00FF00FF", "#0000FFFF"})},
                                 {"lockObject", e + "/Lock"},
                                 {"border", e + "/Border"},
                                 {"scrollRect", "List/View"},
                                 {"scalingFactor", 2},
                                 {"itemRotation", Value::Array({0, 90, 0})}});
    // The root starts inactive, which keeps the list hidden until a test activates it. Content
    // holds the remove button first and the prototype second, and the lookup by index below
    // depends on that order.
    Value list = *Value::Parse(
        R"({"name": "List", "active": false, "transform": {"type": "RectTransform", "sizeDelta": [600, 600]},
      "children": [
        {"name": "View", "transform": {"type": "RectTransform", "sizeDelta": [600, 400]},
         "components": [{"type": "ScrollRect", "content": "List/View/Content", "horizontal": false}],
         "children": [{"name": "Content", "transform": {"type": "RectTransform", "sizeDelta": [600, 400]},
           "children": [
             {"name": "Remove", "transform": {"type": "RectTransform", "sizeDelta": [100, 100]},
              "components": [{"type": "RemoveButton"}]},
             {"name": "Proto", "transform": {"type": "RectTransform", "sizeDelta": [180, 180]},
              "components": [{"type": "Image"}],
              "children": [
                {"name": "Selected", "transform": {"type": "RectTransform"}, "active": false},
                {"name": "Contents", "transform": {"type": "RectTransform"}},
                {"name": "Center", "position": [0, 0, -50], "transform": {"type": "RectTransform"}},
                {"name": "Holder"}, {"name": "Scaler"},
                {"name": "Back", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]},
                {"name": "Front", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]},
                {"name": "Border", "transform": {"type": "RectTransform"}},
                {"name": "Lock", "transform": {"type": "RectTransform"}, "children": [
                  {"name": "LockIcon", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]}]}]}]},
        {"name": "Close", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "Cover", "active": false, "transform": {"type": "RectTransform"}, "children": [
          {"name": "Bar", "transform": {"type": "RectTransform"}, "components": [{"type": "Image"}]}]}]})");
    // The type is the one varying value, so the same layout serves a list of shirts, pants or
    // another type. The cover and its bar are wired as separate objects because the cover starts
    // hidden with the bar inside it.
    Value panel = Value::Object({{"type", "ClothingPanel"},
                                 {"clothingType", int(type)},
                                 {"entryParent", "List/View/Content"},
                                 {"entryProto", e},
                                 {"dismissButton", "List/Close"},
                                 {"scrollRect", "List/View"},
                                 {"loadingBar", "List/Cover/Bar"},
                                 {"loadingCover", "List/Cover"},
                                 {"removeButton", "List/View/Content/Remove"}});
    list.Set("components", Value::Array({panel}));
    // The prototype's entry component sits beside its image.
    Value* proto = list.Modify("children")->Modify(0)->Modify("children")->Modify(0)->Modify("children")->Modify(1);
    // Appended after the image, which the entry names as its main image on the same object.
    proto->Modify("components")->Push(entry);
    // The component must be added to the layout before it is registered, since the instance is
    // made from the registered template. If no instance comes back, the result is null for the
    // test to assert on.
    GameObject* g = engine::Instantiate(engine::Templates::Register("Tests/List", list));
    return g ? g->GetComponent<ClothingPanel>() : nullptr;
  }

 public:
  // The built entries under the list (the prototype and entries on their way out left out).
  static std::vector<ClothingPanelEntry*> Entries(const ClothingPanel& list) {
    std::vector<ClothingPanelEntry*> out;
    for (engine::Transform* child : list.entryParent->children()) {
      auto* e = child->gameObject().GetComponent<ClothingPanelEntry>();
      // The remove button shares the parent but has no entry component, so it drops out here too.
      // Entries being destroyed are skipped because they stay among the children for a while after
      // a rebuild.
      if (e && e != list.entryProto.get() && !child->gameObject().destroyPending()) out.push_back(e);
    }
    return out;
  }

 protected:
  // Gives the ids in child order, so a test can check sorting as well as content.
  static std::vector<std::string> Ids(const ClothingPanel& list) {
    std::vector<std::string> ids;
    for (ClothingPanelEntry* e : Entries(list)) ids.push_back(e->id);
    return ids;
  }
  // Steps until the list is built; false when it takes more than `frames`.
  bool StepUntilBuilt(const ClothingPanel& list, int frames = 60) {
    // The list is filled over frames, so the world has to be stepped. A list that is already built
    // returns true without a step.
    for (int i = 0; i < frames && !list.populated; ++i) world.Step();
    return list.populated;
  }
  // Reads the recording backend, so it needs the services member to be alive. The count is a
  // running total, and a test that cares about one action compares it before and after.
  static int Plays(GameSound s) { return engine::AudioSystem::recording()->Count(ToString(s)); }

  // Declared ahead of the services, the world is created first and destroyed last. Both are ready
  // before the constructor's body starts creating objects.
  engine::testing::TestWorld world{3};
  engine::ScopedRecordingServices services;
  PrefabFactory* factory = nullptr;
};

}  // namespace game::clothlist
