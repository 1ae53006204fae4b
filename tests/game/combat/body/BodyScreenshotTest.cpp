// A rigged body holding a gun, drawn with the gl backend in a window on a private Xvfb display:
// the head, the shirt, the gun and the background at known places. Skips when Xvfb or a GL
// context is missing.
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

#include "engine/platform/SdlWindowHost.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneLoader.h"
#include "tests/game/combat/ModelsFixture.h"

extern char** environ;

// Mesa and the X client libraries keep allocations until exit by design.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:libEGL\nleak:libgallium\nleak:swrast_dri\n"
         "leak:libLLVM\nleak:libSDL2\nleak:libdbus\nleak:libglapi\nleak:dri\nleak:libdrm\n";
}

namespace game {
namespace {

using namespace engine;

// An X server of our own on the first free display, so nothing is drawn on a real screen.
class Xvfb {
 public:
  bool Start(std::string& error) {
    std::string bin;
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
      if (access((std::string(dir) + "/Xvfb").c_str(), X_OK) == 0) bin = std::string(dir) + "/Xvfb";
    if (bin.empty()) return error = "Xvfb is not installed", false;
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

class BodyScreenshot : public ModelsFixture {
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
    o.title = "body screenshot";
    window_ = SdlWindowHost::Open(o, error);
    if (!window_) GTEST_SKIP() << "screenshot test skipped: no GL window: " << error;
    ModelsFixture::SetUp();
  }
  void TearDown() override {
    if (window_) ModelsFixture::TearDown();
    window_.reset();
    Screen::Reset();
  }

  Xvfb xvfb_;
  std::unique_ptr<SdlWindowHost> window_;
};

TEST_F(BodyScreenshot, ARiggedBodyHoldsItsGunInItsRightHand) {
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  LoadContext ctx;
  SceneLoader::Load(Json::parse(R"([
    {"name": "Sun", "rotation": [40, -150, 0], "components": [{"type": "Light", "intensity": 1.1}]},
    {"name": "Camera", "tag": "MainCamera", "position": [1.7, 1.45, 2.1],
     "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0.1, 0.1, 0.3, 1], "fieldOfView": 45}]},
    {"name": "Floor", "scale": [4, 1, 4], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.45, 0.45, 0.45]}]}
  ])"), ctx);
  ASSERT_TRUE(ctx.errors.empty()) << ctx.errors[0];
  GameObject::Find("Camera")->transform().LookAt(Vector3(0, 1.05f, 0.1f));

  TestHolder* holder = Holder("Bot");
  Body* body = BuildRig("male_head_00", {}, &holder->gameObject());
  ASSERT_NE(body, nullptr);
  Gun* gun = GunFor("rifle_ak", {"optic_reddot"});
  ASSERT_NE(gun, nullptr);
  body->RigGun(gun);
  window_->PumpEvents();
  world.Step(3);

  Texture2D shot(640, 480);
  RenderTexture::SetActive(nullptr);
  shot.ReadPixels(Rect(0, 0, 640, 480), 0, 0);
  auto png = shot.EncodeToPNG();
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "marrowfell-body.png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  std::cout << "screenshot written to " << file << "\n";

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto at = [&](const Vector3& world) {
    Vector3 s = cam->WorldToScreenPoint(world);
    return Color32(shot.GetPixel(int(s.x), int(s.y)));
  };
  auto of = [&](const std::string& path) {
    Transform* t = Body::FindDeepChild(&holder->transform(), path);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->position() : Vector3::zero;
  };
  const Color32 bg = Color32(shot.GetPixel(5, 475));
  EXPECT_NEAR(bg.r, 26, 3);
  EXPECT_NEAR(bg.b, 77, 3);
  const Color32 face = at(body->head->transform().position() + Vector3(0.05f, 0, 0.1f));
  EXPECT_GT(face.r, 120) << "a skin-coloured face";
  EXPECT_GT(face.r, face.g);
  EXPECT_GT(face.g, face.b);
  const Color32 chest = at(of("Chest"));
  EXPECT_GT(chest.b, chest.r + 20) << "a blue shirt";
  const Color32 receiver = at(gun->transform().TransformPoint(Vector3(0, 0.03f, 0.3f)));
  EXPECT_GT(receiver.r, receiver.b) << "the rifle's brown receiver in front of the chest";
  EXPECT_LT(receiver.r, 140);
  EXPECT_TRUE(gun->transform().IsChildOf(*body->aimUpPivot)) << "held by the aim pivot in the right hand";
  const Color32 hand = at(of("Bip001 R Finger0") + Vector3(0.04f, 0, 0));
  EXPECT_GT(hand.r, hand.b + 30) << "a skin-coloured hand";
}

}  // namespace
}  // namespace game
