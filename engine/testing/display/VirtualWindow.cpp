// Xvfb started with -displayfd so the server itself picks a free display and tells us which.
#include "engine/testing/display/VirtualWindow.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

extern char** environ;

// Mesa and the X client libraries keep allocations until exit by design.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libGLX\nleak:libGL\nleak:libEGL\nleak:libgallium\nleak:swrast_dri\n"
         "leak:libLLVM\nleak:libSDL2\nleak:libdbus\nleak:libglapi\nleak:dri\nleak:libdrm\n";
}

namespace engine::testing {

namespace {

// Looks in fixed directories, not PATH; the first executable match wins and an empty string means
// none was found.
std::string FindXvfb() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string p = std::string(dir) + "/Xvfb";
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return {};
}

}  // namespace

bool DisplayRequired() {
  const char* v = std::getenv("MF_REQUIRE_DISPLAY");
  return v && std::string_view(v) == "1";
}

VirtualWindow::~VirtualWindow() { Close(); }

bool VirtualWindow::StartServer(std::string& error) {
  std::string bin = FindXvfb();
  if (bin.empty()) return error = "Xvfb is not installed (apt install xvfb)", false;
  // The server writes its display number to fds[1] and this process reads it from fds[0].
  int fds[2];
  if (pipe(fds) != 0) return error = "pipe failed", false;
  std::string fd = std::to_string(fds[1]);
  const char* argv[] = {bin.c_str(),  "-displayfd", fd.c_str(), "-screen", "0",
                        "640x480x24", "-nolisten",  "tcp",      nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child needs only the write end, which stays open under the same number because pipe sets
  // no close-on-exec flag.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawn(&pid_, bin.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Without closing this copy of the write end, a server that died early would never show as end
  // of file, and the read loop would sit out its timeout.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    // A failed spawn leaves the pid unspecified; -1 keeps Close from signalling an unrelated
    // process.
    pid_ = -1;
    return error = "Xvfb did not start", false;
  }
  // Digits arrive up to a newline, so "99" and a newline become ":99". End of file or ten seconds
  // without data also ends the loop.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // The pid stays set on this failure, so Close or the destructor still stops the server.
  if (number.empty()) return error = "Xvfb gave no display", false;
  display_ = ":" + number;
  return true;
}

bool VirtualWindow::Open(int width, int height, const std::string& title, std::string& error) {
  if (!StartServer(error)) return false;
  // SDL and Mesa read these variables when they start, so they are set before the window opens.
  // They stay set for the process after Close.
  setenv("DISPLAY", display_.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("MF_ENGINE_INFO", "0", 1);
  // Kept loaded after the window closes, so the leak checker can still name Mesa's own
  // allocations (and the suppressions above match them).
  for (const char* lib : {"libGLX_mesa.so.0", "swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.title = title;
  window_ = SdlWindowHost::Open(o, error);
  if (!window_) error = "no GL window on " + display_ + ": " + error;
  return window_ != nullptr;
}

void VirtualWindow::Close() {
  // The window goes first because its X connection needs a running server.
  window_.reset();
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waits for the server to exit and reaps it; resetting the pid then lets the destructor call
    // Close again without effect.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
}

}  // namespace engine::testing
