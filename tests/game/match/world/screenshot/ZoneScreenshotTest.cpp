// The zone in the arena, drawn by the gl backend on a private Xvfb display: a shrinking circle
// around the local avatar, its wall, the gas tint outside it and the target ring inside. Writes
// the frame to a PNG and checks pixels. Skips when Xvfb or a GL context is missing.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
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
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/match/MatchManager.h"
#include "game/match/world/PlayAreaWall.h"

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


class ZoneShot : public ::testing::Test {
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
    o.title = "zone screenshot test";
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
    game::PlayAreaWall::ResetStatics();
    Shader::ClearGlobals();
    Screen::Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }

  Color32 At(const Texture2D& t, const Vector3& screen) {
    EXPECT_TRUE(screen.z > 0 && screen.x >= 0 && screen.x < 640 && screen.y >= 0 && screen.y < 480)
        << "off screen: " << screen.x << "," << screen.y;
    return Color32(t.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y)));
  }

  Xvfb xvfb_;
  std::unique_ptr<SdlWindowHost> window_;
  std::unique_ptr<engine::testing::TestWorld> world_;
};

TEST_F(ZoneShot, WallTintAndTargetRingShowAroundTheAvatar) {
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
  const Vector3 at = hit.position;
  p->transform().SetPosition(at);
  p->lastPos = at;

  // A shrink from radius 7 to 3 just behind the avatar, just begun; the follow camera stands
  // inside the circle.
  game::PlayAreaWall* zone = game::PlayAreaWall::Instance();
  ASSERT_NE(zone, nullptr);
  zone->lastPosition = zone->nextPosition = Vector3(at.x, 0, at.z - 1);
  zone->lastRadius = 7;
  zone->nextRadius = 3;
  zone->remainingTimeToStart = 0;
  zone->timeToShrink = zone->remainingTimeToShrink = 1000;
  window_->PumpEvents();
  world_->Step(4);
  ASSERT_TRUE(game::PlayAreaWall::playZoneActive);
  ASSERT_TRUE(game::PlayAreaWall::safeZoneActive);

  Texture2D shot(640, 480);
  RenderTexture::SetActive(nullptr);
  shot.ReadPixels(Rect(0, 0, 640, 480), 0, 0);
  auto png = shot.EncodeToPNG();
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "marrowfell-zone.png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::cout << "screenshot written to " << file << "\n";

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const float r = game::PlayAreaWall::playZoneRadius;
  const Vector3 c = game::PlayAreaWall::playZoneCenter;
  const float ground = at.y + 0.02f;
  // Grass inside the wall, between the ring and the wall.
  Color32 inside = At(shot, cam->WorldToScreenPoint(Vector3(c.x + 1, ground, c.z + 4.5f)));
  EXPECT_GT(inside.g, inside.r + 20);
  EXPECT_GT(inside.g, inside.b + 20);
  // The gas tint outside: the grass turns purple.
  Color32 outside = At(shot, cam->WorldToScreenPoint(Vector3(c.x - 1, ground, c.z + r + 0.7f)));
  EXPECT_GT(outside.r, outside.g) << int(outside.r) << "," << int(outside.g) << "," << int(outside.b);
  EXPECT_GT(outside.b, outside.g - 10);
  // The wall itself, a little up on the far side (the camera looks along +z).
  Color32 wall = At(shot, cam->WorldToScreenPoint(Vector3(c.x + 1, ground + 0.3f, c.z + std::sqrt(r * r - 1))));
  EXPECT_GT(wall.b, wall.g + 20) << int(wall.r) << "," << int(wall.g) << "," << int(wall.b);
  // The white target ring at radius 3 on the far side.
  Color32 ring = At(shot, cam->WorldToScreenPoint(Vector3(c.x + 1, at.y + 0.15f, c.z + std::sqrt(8.0f))));
  EXPECT_GT(std::min({ring.r, ring.g, ring.b}), 170) << int(ring.r) << "," << int(ring.g) << "," << int(ring.b);
}

}  // namespace
