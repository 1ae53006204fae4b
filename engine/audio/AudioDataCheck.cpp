// The data checker reports sounds.json entries that can't be synthesised; a window opens the
// sound card.
#include <filesystem>
#include <system_error>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/scene/FrameHooks.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {
// The game runs silent without its sound table, but the data check says so.
[[maybe_unused]] const bool checked = SceneLoader::AddDataCheck([](std::vector<std::string>& problems) {
  const std::filesystem::path file = Paths::AssetDir() / "sounds.json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    problems.push_back("sound table " + file.string() + " is missing or not a regular file");
    return;
  }
  std::string error;
  if (!AudioClips::LoadFile(file.string(), error)) {
    problems.push_back("sound table " + error);
    return;
  }
  for (auto& p : AudioClips::problems()) problems.push_back("sounds.json: " + p);
});

[[maybe_unused]] const bool opened = FrameHooks::OnAppEvent([](AppEvent e) {
  if (e != AppEvent::WindowOpened) return;
  std::string error;
  if (!AudioSystem::UseSdl(error)) Debug::LogWarning("no sound: " + error);
});
}  // namespace
}  // namespace engine
