// The character and head lists of the first scene in the window on a private Xvfb display: every
// entry in view shows its figure or head over its plain background, written to PNG files. Skips
// without Xvfb or a GL context, unless MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/display/VirtualWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/progression/wardrobe/HeadListEntry.h"
#include "game/progression/wardrobe/HeadListPanel.h"
#include "game/ui/menus/MenusManager.h"

namespace {

using namespace engine;

class CharacterListShot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!screen_.Open(1280, 720, "character list test", error))
      MF_SKIP_UNLESS_DISPLAY_REQUIRED("screenshot test: " + error);
    world_ = std::make_unique<engine::testing::TestWorld>(4);
    Debug::quiet = true;
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    ASSERT_TRUE(PlayerPrefs::Open(world_->dataDir() / "prefs.sqlite3"));
    game::MenusManager::ResetStatics();
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    net::DefaultClient().Reset();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    world_.reset();
    PlayerPrefs::Close();
    screen_.Close();
    Screen::Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }
  void Step(double seconds) {
    const double end = Time::unscaledTime + seconds;
    while (Time::unscaledTime < end) {
      screen_.window()->PumpEvents();
      world_->Step();
    }
  }
  std::unique_ptr<Texture2D> Shot(const std::string& name) {
    auto shot = std::make_unique<Texture2D>(1280, 720);
    RenderTexture::SetActive(nullptr);
    shot->ReadPixels(Rect(0, 0, 1280, 720), 0, 0);
    auto png = shot->EncodeToPNG();
    const char* dir = std::getenv("MF_SCREENSHOT_DIR");
    std::filesystem::path file = std::filesystem::path(dir ? dir : ::testing::TempDir()) /
                                 ("marrowfell-" + name + ".png");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::cout << "screenshot written to " << file << "\n";
    return shot;
  }
  static Rect ScreenRectOf(const GameObject* g) {
    auto* r = g ? dynamic_cast<RectTransform*>(&g->transform()) : nullptr;
    return r ? RectTransformUtility::ScreenRect(*r, nullptr) : Rect();
  }
  static void Press(std::string_view path) {
    GameObject* g = GameObject::Find(path);
    auto* b = g ? g->GetComponent<Button>() : nullptr;
    ASSERT_NE(b, nullptr) << path;
    b->Press();
  }
  // Pixels of a box that differ clearly from a colour.
  static int Differing(const Texture2D& t, const Rect& box, Color32 from) {
    int n = 0;
    for (int y = static_cast<int>(box.y); y < box.y + box.height; y += 2)
      for (int x = static_cast<int>(box.x); x < box.x + box.width; x += 2) {
        const Color32 c(t.GetPixel(std::clamp(x, 0, 1279), std::clamp(y, 0, 719)));
        n += std::abs(c.r - from.r) + std::abs(c.g - from.g) + std::abs(c.b - from.b) > 60 ? 1 : 0;
      }
    return n;
  }
  // Opens the list at `panel` from the locker, waits for it to be built and checks that
  // every unselected entry wholly inside the view shows a model in its middle.
  void ExpectPreviews(const std::string& panel, const std::string& shotName) {
    ASSERT_STREQ(RenderBackend::Current().name(), "gl");
    ASSERT_TRUE(world_->LoadScene(SceneManager::SceneNameAt(0)));
    Step(4.5);
    ASSERT_EQ(game::MenusManager::Instance()->curMenu, game::MenuType::START) << "the intro has ended";
    Press("Menus/StartMenu/Content/Buttons/LockerButton");
    Step(0.3);
    Press("Menus/LockerMenu/Content/CharacterButton");
    if (panel.ends_with("HeadPanel")) {
      Step(0.3);
      Press("CharacterLists/CharacterPanel/Card/Switch");
    }
    Step(1.0);
    GameObject* shown = GameObject::Find(panel);
    ASSERT_NE(shown, nullptr) << panel;
    auto* list = shown->GetComponent<game::HeadListPanel>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->populated);
    const std::unique_ptr<Texture2D> taken = Shot(shotName);
    const Rect view = ScreenRectOf(GameObject::Find(panel + "/Card/View"));
    const Color32 plain(0x24, 0x39, 0x5A, 0xFF);
    int checked = 0;
    for (Transform* c : list->entryParent->children()) {
      auto* e = c->gameObject().GetComponent<game::HeadListEntry>();
      if (!e || e == list->entryProto.get() || !c->gameObject().activeSelf() || c->gameObject().destroyPending())
        continue;
      const Rect box = ScreenRectOf(&e->gameObject());
      if (box.x < view.x || box.x + box.width > view.x + view.width || e->selectedImage->activeSelf()) continue;
      SCOPED_TRACE(e->id);
      const Rect inner(box.x + box.width * 0.3f, box.y + box.height * 0.3f, box.width * 0.4f, box.height * 0.4f);
      EXPECT_GT(Differing(*taken, inner, plain), 20) << "a model is drawn in the middle of the entry";
      ++checked;
    }
    EXPECT_GE(checked, 3) << "several entries are in view";
  }

  engine::testing::VirtualWindow screen_;
  std::unique_ptr<engine::testing::TestWorld> world_;
  ScopedRecordingServices services_;
};

TEST_F(CharacterListShot, TheCharacterListShowsAFigureOnEveryEntryInView) {
  ExpectPreviews("CharacterLists/CharacterPanel", "character-list");
}

TEST_F(CharacterListShot, TheHeadListShowsAHeadOnEveryEntryInView) {
  ExpectPreviews("CharacterLists/HeadPanel", "head-list");
}

}  // namespace
