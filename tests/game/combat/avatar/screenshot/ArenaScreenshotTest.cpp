// The windowed game in the arena, drawn by the gl backend on a private Xvfb display: the local
// avatar spawned on a grass field, seen by the follow camera over the ground, under the sky.
// Writes the frame to a PNG and checks pixels. Skips when Xvfb or a GL context is missing.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/Net.h"
#include "engine/platform/SdlWindowHost.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/combat/body/Body.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"

extern char** environ;

// Mesa and the X client libraries keep allocations until exit by design.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:libEGL\nleak:libgallium\nleak:swrast_dri\n"
         "leak:libLLVM\nleak:libSDL2\nleak:libdbus\nleak:libglapi\nleak:dri\nleak:libdrm\n";
}

namespace {

using namespace engine;

std::string FindXvfb() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/Xvfb";
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

// An Xvfb of our own on the first free display, so the test never draws on a real screen.
class Xvfb {
 public:
  bool Start(std::string& error) {
    std::string bin = FindXvfb();
    if (bin.empty()) return error = "Xvfb is not installed (apt install xvfb)", false;
    int fds[2];
    if (pipe(fds) != 0) return error = "pipe failed", false;
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {bin.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid_, bin.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      pid_ = -1;
      return error = "Xvfb did not start", false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return error = "Xvfb gave no display", false;
    display_ = ":" + number;
    return true;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};


class ArenaShot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!xvfb_.Start(error)) GTEST_SKIP() << "screenshot test skipped: " << error;
    setenv("DISPLAY", xvfb_.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("MF_ENGINE_INFO", "0", 1);
    for (const char* lib : {"libGLX_mesa.so.0", "swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    WindowOptions o;
    o.width = 640;
    o.height = 480;
    o.title = "arena screenshot test";
    window_ = SdlWindowHost::Open(o, error);
    if (!window_) GTEST_SKIP() << "screenshot test skipped: no GL window on " << xvfb_.display() << ": " << error;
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
    window_.reset();
    Screen::Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

  Color32 At(const Texture2D& t, Vector2 p) { return Color32(t.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y))); }

  Xvfb xvfb_;
  std::unique_ptr<SdlWindowHost> window_;
  std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(ArenaShot, FollowCameraShowsTheAvatarOnTheGround) {
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  NetClient& client = net::DefaultClient();
  client.SetOfflineMode(true);
  client.CreateRoom("");
  ASSERT_TRUE(world_->LoadScene("battleMap2"));
  window_->PumpEvents();
  world_->Step();
  game::NetworkedPlayer* p = game::NetworkedPlayer::myPlayer.get();
  ASSERT_NE(p, nullptr);
  game::MatchManager::Instance()->matchStarted = true;
  p->DoSpawn();
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(100, 0, -130), hit, 5, NavMesh::AllAreas));
  p->transform().SetPosition(hit.position);
  p->lastPos = hit.position;
  window_->PumpEvents();
  world_->Step(3);

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  game::Body* body = p->GetBody();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->bodyPivot);
  // Twice: where the avatar spawned, and after it was moved 12 units toward the middle (so the
  // view stays inside the zone's first circle, untinted): the camera keeps it in the middle of
  // the view, shirt over grass.
  for (int shotIndex = 0; shotIndex < 2; ++shotIndex) {
    SCOPED_TRACE(shotIndex);
    Texture2D shot(640, 480);
    RenderTexture::SetActive(nullptr);
    shot.ReadPixels(Rect(0, 0, 640, 480), 0, 0);
    if (shotIndex == 0) {
      auto png = shot.EncodeToPNG();
      std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "marrowfell-arena.png";
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      std::cout << "screenshot written to " << file << "\n";
    }
    for (Vector2 corner : {Vector2(20, 20), Vector2(620, 20), Vector2(20, 460), Vector2(620, 460)}) {
      Color32 grass = At(shot, corner);
      EXPECT_GT(grass.g, grass.r + 20) << "grass at " << corner.x << "," << corner.y;
      EXPECT_GT(grass.g, grass.b + 20) << "grass at " << corner.x << "," << corner.y;
    }
    Vector3 torso = cam->WorldToScreenPoint(body->bodyPivot->position() + Vector3(0, 0.2f, 0));
    ASSERT_GT(torso.z, 0);
    EXPECT_NEAR(torso.x, 320, 12) << "the follow camera centres the avatar";
    EXPECT_GT(torso.y, 120);
    EXPECT_LT(torso.y, 360);
    Color32 c = At(shot, Vector2(torso.x, torso.y));
    EXPECT_FALSE(c.g > c.r + 20 && c.g > c.b + 20) << "the avatar, not grass: " << int(c.r) << "," << int(c.g) << ","
                                                   << int(c.b);
    p->transform().SetPosition(p->transform().position() + Vector3(-12, 0, 0));
    p->lastPos = p->transform().position();
    window_->PumpEvents();
    world_->Step(2);
  }
}

}  // namespace
