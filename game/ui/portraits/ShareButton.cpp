// The share button's flag.
#include "game/ui/portraits/ShareButton.h"

#include "engine/hooks/FrameHooks.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

// Share raises a static flag common to all share buttons, and a coroutine lowers it again.
MF_COMPONENT(ShareButton);

namespace {
[[maybe_unused]] const bool kReset = FrameHooks::OnReset("share button", [] { ShareButton::isSharing = false; });
}  // namespace

void ShareButton::Describe(TypeBuilder& t) { t.Method("Share", &ShareButton::Share); }

void ShareButton::Share() {
  isSharing = true;
  // Each press starts its own timer: after presses at 0 s and 3 s, the flag drops at 5 s.
  StartCoroutine(ClearLater());
}

Routine ShareButton::ClearLater() {
  co_await Seconds{kSharingSeconds};
  isSharing = false;
}

}  // namespace game
