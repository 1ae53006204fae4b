// The data checker reports sounds.json entries that can't be synthesised; a window opens the
// sound card.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {
[[maybe_unused]] const bool checked = SceneLoader::AddDataCheck([](std::vector<std::string>& problems) {
  AudioClips::Names();  // loads the library
  for (auto& p : AudioClips::problems()) problems.push_back("sounds.json: " + p);
});

[[maybe_unused]] const bool opened = FrameHooks::OnAppEvent([](AppEvent e) {
  if (e != AppEvent::WindowOpened) return;
  std::string error;
  if (!AudioSystem::UseSdl(error)) Debug::LogWarning("no sound: " + error);
});
}  // namespace
}  // namespace engine
