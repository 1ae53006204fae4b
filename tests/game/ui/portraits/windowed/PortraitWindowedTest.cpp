// The best-placement portrait at the end of a match in a real window on a private Xvfb display:
// a script walks the local avatar and presses the leave button, the results screen asks for the
// portrait, and a click on its picture button shares it; the desktop share sheet writes the
// picture as a PNG, which shows the dressed figure. Two runs with one seed write the same
// picture, and nothing logs a warning. Skips without Xvfb or GL, unless MF_REQUIRE_DISPLAY=1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/display/VirtualWindow.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/match/MatchManager.h"
#include "game/match/world/PlayAreaWall.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/ui/menus/MenusManager.h"
#include "game/ui/portraits/HighScoreSnapshot.h"

namespace {

using namespace engine;

// The test plays the same match twice through Run, each time in a new world but in one window that
// stays open. Run loads the first scene, joins an offline game, feeds scripted input, waits frame
// by frame for each stage and returns what the share sheet wrote. It must then clear the statics
// the match left behind, or the second run would start differently. The test body judges the first
// picture by its pixels and compares the second with it byte for byte.
constexpr int kWidth = 960, kHeight = 540;

// Holds copies that outlive the run's world. An empty png means the run stopped before anything
// was shared.
struct Shared {
  std::vector<std::uint8_t> png;
  std::string text;
  int rank = 0;
};

class PortraitWindowed : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!screen_.Open(kWidth, kHeight, "portrait test", error))
      MF_SKIP_UNLESS_DISPLAY_REQUIRED("portrait test: " + error);
    Debug::quiet = true;
    // Collects warnings and errors from both runs for the end of the test. The sink holds this
    // fixture's address, so TearDown must remove it before the fixture is gone.
    Debug::SetSink([this](LogLevel level, std::string_view message) {
      if (level == LogLevel::Error || level == LogLevel::Warning) problems_.emplace_back(message);
    });
  }
  void TearDown() override {
    Debug::SetSink(nullptr);
    screen_.Close();
    Screen::Reset();
    Debug::quiet = false;
  }

  // Window events are pumped before the step so that the step can use them, and the finished frame
  // is presented afterwards.
  void Frame() {
    screen_.window()->PumpEvents();
    world_->Step();
    screen_.window()->Present();
  }
  // Waits on unscaled time, so a change of the game's time scale does not alter its length. With
  // steps of 1/30 s, Seconds(1.5) takes about 45 frames.
  void Seconds(double s) {
    const double end = Time::unscaledTime + s;
    while (Time::unscaledTime < end) Frame();
  }
  // A missing object is recorded as a failure but does not stop the run; the caller then gets a
  // default point.
  static Vector2 CentreOf(std::string_view path) {
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    auto* r = g ? dynamic_cast<RectTransform*>(&g->transform()) : nullptr;
    return r ? RectTransformUtility::ScreenRect(*r, nullptr).center() : Vector2();
  }
  // Times count from the moment the script starts. Click(0.1, p) presses at 0.1 s and releases at
  // 0.2 s, so the caller must keep running frames for at least that long.
  static void Click(double at, Vector2 where) {
    InputScript s;
    s.MouseButton(at, 0, true, where).MouseButton(at + 0.1, 0, false, where);
    InputScript::Play(std::move(s));
  }
  static std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // One match from the first scene to the shared portrait; the world is gone afterwards.
  Shared Run(std::uint64_t seed, const std::string& name) {
    Shared out;
    // A fixed seed and a fixed step of 1/30 s are what let two runs give the same picture.
    world_ = std::make_unique<engine::testing::TestWorld>(seed, 1.0 / 30.0);
    ScopedRecordingServices services;
    const std::filesystem::path shares = world_->dataDir() / "shares";
    // Comes after the recording services are installed, so that it replaces their share sheet with
    // one that writes files into this run's own data folder.
    Services::UseShare(std::make_shared<DesktopShareSheet>(shares));
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    EXPECT_TRUE(PlayerPrefs::Open(world_->dataDir() / "prefs.sqlite3"));
    game::MenusManager::ResetStatics();
    Input::Reset();
    PlayerPrefs::SetString("selectedHead", "male_head_00");
    game::Clothing::SelectClothing(game::Clothing::Type::HAT, "clothing_hat_01");

    // ASSERT_ macros return from the enclosing function. Inside this lambda they leave only the
    // lambda, so a failed run still reaches the clean-up below.
    [&] {
      ASSERT_TRUE(world_->LoadScene(SceneManager::SceneNameAt(0)));
      Seconds(1.5);
      auto* net = game::NetworkManagerQor::Instance();
      ASSERT_NE(net, nullptr);
      net->EnterOfflineMode(false);
      net->JoinRandomGame(false);
      Ref<game::NetworkedPlayer> me;
      // Waits at most 900 frames, which is 30 s of game time. The local player is read again each
      // frame because it may not exist yet.
      for (int i = 0; i < 30 * 30 && !(me && me->IsAlive()); ++i) {
        Frame();
        me = game::NetworkedPlayer::myPlayer;
      }
      ASSERT_TRUE(me && me->IsAlive()) << "the local avatar spawns";
      InputScript walk;
      // W is held from 0.2 s to 1.2 s, and the leave button is pressed at 1.5 s, when the walk is
      // over.
      walk.KeyDown(0.2, KeyCode::W).KeyUp(1.2, KeyCode::W);
      const Vector2 leave = CentreOf("Hud/Gameplay/LeaveButton");
      walk.MouseButton(1.5, 0, true, leave).MouseButton(1.6, 0, false, leave);
      InputScript::Play(std::move(walk));
      // Allows 150 frames, or 5 s. The loop also ends if the avatar's reference empties, and the
      // assertion below then fails.
      for (int i = 0; i < 30 * 5 && me && !me->isDead; ++i) Frame();
      ASSERT_TRUE(me && me->isDead) << "the leave button ends the local avatar";

      game::HighScoreSnapshot* portrait = game::HighScoreSnapshot::Instance();
      ASSERT_NE(portrait, nullptr);
      GameObject* pictureButton = GameObject::Find("MatchOverMenu/Content/PictureButton");
      // Up to 240 frames, or 8 s, leave room for the 3 s the results screen waits before it asks
      // for the portraits. The button is looked up afresh each frame, and its becoming active is
      // taken as the sign that the picture exists.
      for (int i = 0; i < 30 * 8 && !(pictureButton && pictureButton->activeInHierarchy()); ++i) {
        Frame();
        pictureButton = GameObject::Find("MatchOverMenu/Content/PictureButton");
      }
      ASSERT_TRUE(pictureButton && pictureButton->activeInHierarchy()) << "the picture is ready";
      out.rank = portrait->lastRank;
      Seconds(0.6);
      // Taken before the click, so the file shows the results screen as it was before sharing.
      ShotOfScreen(name);
      Click(0.1, CentreOf("MatchOverMenu/Content/PictureButton"));
      Seconds(0.5);
      std::error_code ec;
      // With an error code the iterator does not throw when the folder is missing. The loop is
      // then empty and the assertion on png reports it.
      for (const auto& entry : std::filesystem::directory_iterator(shares, ec)) {
        if (entry.path().extension() == ".png") out.png = ReadFile(entry.path());
        if (entry.path().extension() == ".txt") {
          const std::vector<std::uint8_t> bytes = ReadFile(entry.path());
          out.text.assign(bytes.begin(), bytes.end());
        }
      }
      ASSERT_FALSE(out.png.empty()) << "the share sheet wrote the picture";
      const char* dir = std::getenv("MF_SCREENSHOT_DIR");
      const std::filesystem::path file = std::filesystem::path(dir ? dir : ::testing::TempDir()) /
                                         ("marrowfell-portrait-" + name + ".png");
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(out.png.data()), static_cast<std::streamsize>(out.png.size()));
      std::cout << "portrait written to " << file << "\n";
    }();

    // Input, network and the static player references are reset while the world still exists.
    // Preferences close only after it is destroyed, so objects going down with it still find them
    // open.
    InputScript::Stop();
    Input::Reset();
    net::DefaultClient().Reset();
    game::NetworkedPlayer::instance.Reset();
    game::NetworkedPlayer::myPlayer.Reset();
    world_.reset();
    PlayerPrefs::Close();
    game::PlayAreaWall::ResetStatics();
    Shader::ClearGlobals();
    Paths::SetAssetDir({});
    return out;
  }
  static void ShotOfScreen(const std::string& name) {
    Texture2D shot(kWidth, kHeight);
    // With no active render texture, ReadPixels reads the window's own image.
    RenderTexture::SetActive(nullptr);
    shot.ReadPixels(Rect(0, 0, kWidth, kHeight), 0, 0);
    const std::vector<std::uint8_t> png = shot.EncodeToPNG();
    const char* dir = std::getenv("MF_SCREENSHOT_DIR");
    const std::filesystem::path file = std::filesystem::path(dir ? dir : ::testing::TempDir()) /
                                       ("marrowfell-results-" + name + ".png");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }

  engine::testing::VirtualWindow screen_;
  // Made and destroyed by each Run, while the window above stays open for both.
  std::unique_ptr<engine::testing::TestWorld> world_;
  std::vector<std::string> problems_;
};

TEST_F(PortraitWindowed, TheMatchsPortraitIsSharedAsAPictureOfTheDressedFigure) {
  // The colour checks below need real rendering, so any other backend ends the test here.
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  const Shared first = Run(11, "first");
  ASSERT_FALSE(first.png.empty());
  EXPECT_GE(first.rank, 2) << "the first to leave of the room";
  EXPECT_NE(first.text.find("https://"), std::string::npos) << first.text;

  Texture2D picture(1, 1);
  // Loading resizes the 1 by 1 texture to the size of the PNG.
  ASSERT_TRUE(picture.LoadImage(first.png));
  ASSERT_EQ(picture.width(), 512);
  ASSERT_EQ(picture.height(), 512);
  const Color32 background(31, 51, 82, 255);
  // Compares each channel by itself: with tolerance 6, a red of 25 to 37 still matches the
  // backdrop's 31.
  auto near = [](Color32 a, Color32 b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  };
  EXPECT_TRUE(near(Color32(picture.GetPixel(4, 4)), background, 3)) << "the portrait's backdrop in the corner";
  EXPECT_TRUE(near(Color32(picture.GetPixel(507, 507)), background, 3));
  int figure = 0, skin = 0, hat = 0, skinTop = -1, hatTop = -1;
  for (int y = 0; y < 512; ++y)
    for (int x = 128; x < 384; ++x) {
      const Color32 c(picture.GetPixel(x, y));
      if (near(c, background, 6)) continue;
      ++figure;
      // Shading scales the channels together: the skin stays warm, the cap's blue keeps its low green.
      if (c.r > 110 && c.g > 70 && c.g > c.b && c.r > c.b + 40) {
        ++skin;
        skinTop = std::max(skinTop, y);
      }
      // Tests ratios, so a darker shade still counts. A blue of (30, 40, 100) passes with 4000 <
      // 5800 and 3000 < 5000. The backdrop (31, 51, 82) would fail on green, as 5100 is not below
      // 4756.
      if (c.b > 50 && c.g * 100 < c.b * 58 && c.r * 100 < c.b * 50) {
        ++hat;
        hatTop = std::max(hatTop, y);
      }
    }
  // 13107 pixels, about a tenth of the 256 by 512 strip that was scanned.
  EXPECT_GT(figure, 512 * 512 / 20) << "a figure fills the middle";
  EXPECT_GT(skin, 200) << "the face and hands are shown";
  EXPECT_GT(hat, 200) << "the blue cap is worn";
  // Rows are counted from the bottom, so the larger y lies higher in the picture.
  EXPECT_GT(hatTop, skinTop) << "the cap sits on top of the head";

  // Only the name differs, and it goes just into the file names, so the two runs do not overwrite
  // each other's images.
  const Shared second = Run(11, "second");
  EXPECT_EQ(second.rank, first.rank);
  EXPECT_TRUE(second.png == first.png) << "one seed, one picture";
  for (const std::string& p : problems_) ADD_FAILURE() << "logged: " << p;
}

}  // namespace
