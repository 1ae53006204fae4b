// The tutorial's first prompt drawn by the gl backend on a private Xvfb display over the
// arena: its dark panel in the middle, its text in white and its amber control below it.
// Writes the frame to a PNG. Skips without Xvfb or GL, unless MF_REQUIRE_DISPLAY=1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/net/Net.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/display/VirtualWindow.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/input/InputManager.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"
#include "game/progression/tutorial/TutorialManager.h"

namespace {

using namespace engine;

constexpr int kWidth = 960, kHeight = 540;

class PromptShot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!screen_.Open(kWidth, kHeight, "tutorial prompt screenshot test", error))
      MF_SKIP_UNLESS_DISPLAY_REQUIRED("screenshot test: " + error);
    world_ = std::make_unique<engine::testing::TestWorld>();
    Debug::quiet = true;
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    auto* factory = GameObject::Create("PrefabFactory")->AddComponent<game::PrefabFactory>();
    factory->LoadCatalogue("catalogue.json", nullptr);
    Object::DontDestroyOnLoad(&factory->gameObject());
  }
  void TearDown() override {
    net::DefaultClient().Reset();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    world_.reset();
    screen_.Close();
    Screen::Reset();
    game::MatchManager::isInTutorial = false;
    game::InputManager::Unfreeze();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      screen_.window()->PumpEvents();
      world_->Step();
      screen_.window()->Present();
    }
  }

  engine::testing::VirtualWindow screen_;
  std::unique_ptr<engine::testing::TestWorld> world_;
};

bool Near(Color32 c, int r, int g, int b) {
  return std::abs(c.r - r) < 24 && std::abs(c.g - g) < 24 && std::abs(c.b - b) < 24;
}

TEST_F(PromptShot, TheFirstPromptShowsItsPanelTextAndControl) {
  NetClient& client = net::DefaultClient();
  client.SetOfflineMode(true);
  client.CreateRoom("");
  ASSERT_TRUE(world_->LoadScene("battleMapTutorial"));
  Frames(1);
  game::TutorialManager* t = game::TutorialManager::Current();
  ASSERT_NE(t, nullptr);
  // Six seconds in, past the 3.5-s start: the prompt over the arena.
  for (int i = 0; i < 60 * 7 && !t->prompt1->activeInHierarchy(); ++i) Frames(1);
  ASSERT_TRUE(t->prompt1->activeInHierarchy());
  Frames(2);

  Texture2D shot(kWidth, kHeight);
  RenderTexture::SetActive(nullptr);
  shot.ReadPixels(Rect(0, 0, kWidth, kHeight), 0, 0);
  auto png = shot.EncodeToPNG();
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "marrowfell-tutorial-prompt.png";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::cout << "screenshot written to " << file << "\n";

  // The panel spans 720 x 280 of the 1280 x 720 reference: 540 x 210 here, around the middle.
  int panel = 0, text = 0, control = 0;
  for (int y = kHeight / 2 - 100; y < kHeight / 2 + 100; ++y)
    for (int x = kWidth / 2 - 260; x < kWidth / 2 + 260; ++x) {
      const Color32 c(shot.GetPixel(x, y));
      if (Near(c, 0x0E, 0x1A, 0x24)) ++panel;
      else if (c.r > 200 && c.g > 200 && c.b > 200) ++text;
      else if (Near(c, 0xE0, 0xA0, 0x30)) ++control;
    }
  EXPECT_GT(panel, 40000) << "the dark panel";
  EXPECT_GT(text, 300) << "the prompt's text";
  EXPECT_GT(control, 3000) << "the amber control";
}

}  // namespace
