// A window on a private Xvfb display over a fresh headless world, for screenshot tests of the
// first scene's menus: steps that pump the window's events, PNG shots, screen rectangles and
// presses by path. Skips without Xvfb or a GL context, unless MF_REQUIRE_DISPLAY=1.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/display/VirtualWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/ui/menus/MenusManager.h"

namespace firstscene {

// Runs each test inside a real 1280x720 window with a newly built world, and undoes the
// process-wide state afterwards so that the next test starts clean. SetUp opens the window first
// and builds the rest on it; a derived test then loads a scene, advances it with Step, and looks
// at the result through Shot and ScreenRectOf. The asset folder, preferences, input, network
// client and player references are static, so TearDown resets them by hand.
class FirstSceneWindow : public ::testing::Test {
 protected:
  FirstSceneWindow(const char* title, std::uint64_t seed) : title_(title), seed_(seed) {}

  void SetUp() override {
    using namespace engine;
    std::string error;
    if (!screen_.Open(1280, 720, title_, error)) MF_SKIP_UNLESS_DISPLAY_REQUIRED("screenshot test: " + error);
    world_ = std::make_unique<engine::testing::TestWorld>(seed_);
    Debug::quiet = true;
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    ASSERT_TRUE(PlayerPrefs::Open(world_->dataDir() / "prefs.sqlite3"));
    game::MenusManager::ResetStatics();
    Input::Reset();
  }
  // GoogleTest calls this even when SetUp skipped or failed part way, so world_ may still be null
  // here. The static player references are dropped while the world they point into still exists.
  void TearDown() override {
    using namespace engine;
    InputScript::Stop();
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

  // Runs whole frames until the engine's unscaled clock reaches the target, so it can overshoot by
  // part of a frame, and zero or negative seconds run none. Events are pumped before each world
  // step so that the frame can see them.
  void Step(double seconds) {
    const double end = engine::Time::unscaledTime + seconds;
    while (engine::Time::unscaledTime < end) {
      screen_.window()->PumpEvents();
      world_->Step();
    }
  }
  // Reads the window back and writes it to marrowfell-<name>.png (MF_SCREENSHOT_DIR, or the
  // test's temporary folder).
  std::unique_ptr<engine::Texture2D> Shot(const std::string& name) {
    using namespace engine;
    auto shot = std::make_unique<Texture2D>(1280, 720);
    RenderTexture::SetActive(nullptr);
    shot->ReadPixels(Rect(0, 0, 1280, 720), 0, 0);
    auto png = shot->EncodeToPNG();
    const char* dir = std::getenv("MF_SCREENSHOT_DIR");
    // A variable that is set but empty is still used, which puts the file in the working
    // directory.
    std::filesystem::path file =
        std::filesystem::path(dir ? dir : ::testing::TempDir()) / ("marrowfell-" + name + ".png");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::cout << "screenshot written to " << file << "\n";
    return shot;
  }
  static engine::Rect ScreenRectOf(const engine::GameObject* g) {
    auto* r = g ? dynamic_cast<engine::RectTransform*>(&g->transform()) : nullptr;
    return r ? engine::RectTransformUtility::ScreenRect(*r, nullptr) : engine::Rect();
  }
  static engine::Rect ScreenRectOf(std::string_view path) {
    engine::GameObject* g = engine::GameObject::Find(path);
    // EXPECT rather than ASSERT, because a function that returns a value can't use ASSERT; a
    // missing object is reported and yields a default rectangle.
    EXPECT_NE(g, nullptr) << path;
    return ScreenRectOf(g);
  }
  // Pixels of a box that differ clearly from a colour.
  static int Differing(const engine::Texture2D& t, const engine::Rect& box, engine::Color32 from) {
    // Counts samples, not pixels: with a stride of 2 both ways, a 100x40 box gives at most 50 * 20
    // = 1000.
    int n = 0;
    for (int y = static_cast<int>(box.y); y < box.y + box.height; y += 2)
      for (int x = static_cast<int>(box.x); x < box.x + box.width; x += 2) {
        const engine::Color32 c(t.GetPixel(std::clamp(x, 0, 1279), std::clamp(y, 0, 719)));
        // The three channel differences are summed, so 20 + 20 + 20 = 60 doesn't count but 21 + 20
        // + 20 does.
        n += std::abs(c.r - from.r) + std::abs(c.g - from.g) + std::abs(c.b - from.b) > 60 ? 1 : 0;
      }
    return n;
  }
  static void Press(std::string_view path) {
    engine::GameObject* g = engine::GameObject::Find(path);
    auto* b = g ? g->GetComponent<engine::Button>() : nullptr;
    // A failed ASSERT leaves only Press; the calling test carries on.
    ASSERT_NE(b, nullptr) << path;
    b->Press();
  }

  engine::testing::VirtualWindow screen_;
  std::unique_ptr<engine::testing::TestWorld> world_;

 private:
  // Only the pointer is kept, so the text must outlive the fixture; a string literal does.
  const char* title_;
  std::uint64_t seed_;
};

}  // namespace firstscene
