// Stored preferences are flushed when the app quits, pauses or loses focus, so nothing saved in
// memory is lost when the player leaves.
#include "engine/prefs/PlayerPrefs.h"
#include "engine/hooks/FrameHooks.h"

namespace engine {
namespace {
[[maybe_unused]] const bool registered = FrameHooks::OnAppEvent([](AppEvent e) {
  if (e == AppEvent::Quit || e == AppEvent::Pause || e == AppEvent::FocusLost) PlayerPrefs::Save();
});
}  // namespace
}  // namespace engine
