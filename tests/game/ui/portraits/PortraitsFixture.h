// The portraits' tests: a headless world with stored preferences, recorded services, the real
// catalogue, a small string table, and portrait makers put together as the first scene does.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/RecordingShareSheet.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/ui/portraits/HighScoreSnapshot.h"
#include "game/ui/portraits/ShareSnapshot.h"
#include "game/ui/portraits/SnapshotCamera.h"
#include "game/ui/portraits/SnapshotShareCamera.h"
#include "game/ui/text/Localizer.h"

namespace portraitstest {

using namespace engine;
using game::HighScoreInfo;

// The constructor readies process-wide state for one test: preferences opened in the world's own
// data folder, the catalogue loaded into a PrefabFactory object, and three string rows. Tests then
// get portrait makers from Best and Sharer, both built by MakeMaker, and read what was shared
// through Sheet. Because preferences, string table, asset folder and log switch outlive a test,
// the destructor puts them back.
class PortraitsWorld : public ::testing::Test {
 protected:
  PortraitsWorld() : world(7) {
    Debug::quiet = true;
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    // The checks here are EXPECT_ ones because the ASSERT_ macros return a value and cannot be
    // used in a constructor.
    EXPECT_TRUE(PlayerPrefs::Open(world.dataDir() / "prefs.sqlite3"));
    auto* factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    EXPECT_TRUE(factory->LoadCatalogue("catalogue.json", nullptr));
    game::Localizer::SetEntries(
        {Row("mf_1", "Unlocked!"), Row("mf_65", "Come fight with me!"), Row("mf_189", "I got _placeholder_! ")});
  }
  ~PortraitsWorld() override {
    // Objects go first, so anything they do while being destroyed still finds preferences open.
    World::Clear();
    PlayerPrefs::Close();
    // The string table is static; without this reload the three rows above would stay for later
    // tests in the process.
    game::Localizer::LoadTable(MF_SOURCE_DIR "/data/strings.csv");
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }
  // Fills only the Chinese column, even with English text, because that is the column Translate
  // returns for each language tried in LocalizerTest.
  static game::Localizer::Entry Row(std::string id, std::string chinese) {
    game::Localizer::Entry e;
    e.id = std::move(id);
    e.Chinese = std::move(chinese);
    return e;
  }
  static GameObject* Child(const std::string& name, GameObject* parent) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent->transform(), false);
    return g;
  }
  // A maker with its stand point, its camera rendering into a small target on request, three
  // plaques and a placement label. Its first frame has not run.
  template <class Maker, class Hook>
  Maker* MakeMaker(const std::string& name) {
    GameObject* root = GameObject::Create(name);
    // The root stays inactive until its fields are set, so components are enabled with their
    // references in place.
    root->SetActive(false);
    auto* maker = root->AddComponent<Maker>();
    maker->bodyParent = &Child("Stand", root)->transform();
    maker->snapshotRenderTexture = std::make_shared<RenderTexture>(64, 48);
    GameObject* cam = Child("Camera", root);
    auto* camera = cam->AddComponent<Camera>();
    camera->SetEnabled(false);
    camera->targetTexture = maker->snapshotRenderTexture;
    auto* hook = cam->AddComponent<Hook>();
    // The two hooks name their maker through different fields; the branch not taken is discarded
    // and need not compile for the other hook.
    if constexpr (std::is_same_v<Hook, game::SnapshotCamera>) hook->highScoreSnapshot = maker;
    else hook->shareSnapshot = maker;
    maker->camera = camera;
    for (int i = 0; i < 3; ++i) maker->rankPlaqueImages.emplace_back(Child("Plaque" + std::to_string(i + 1), root));
    maker->rankText = Child("Rank", root)->AddComponent<Text>();
    maker->storeLink = "https://store.example/marrowfell";
    root->SetActive(true);
    return maker;
  }
  game::HighScoreSnapshot* Best() {
    return MakeMaker<game::HighScoreSnapshot, game::SnapshotCamera>("HighScoreSnapshot");
  }
  game::ShareSnapshot* Sharer() { return MakeMaker<game::ShareSnapshot, game::SnapshotShareCamera>("ShareSnapshot"); }
  RecordingShareSheet& Sheet() { return *services->share; }

  static game::Gun::GunDescriptor GunOf(game::Gun::Type type, game::Rarity r, std::string baseId = "") {
    game::Gun::GunDescriptor g;
    g.type = type;
    g.rarity = r;
    g.baseId = std::move(baseId);
    return g;
  }

  // Declared before the services, so the world is built first and destroyed last. Both still exist
  // while the destructor's body runs.
  engine::testing::TestWorld world;
  ScopedRecordingServices services;
};

}  // namespace portraitstest
