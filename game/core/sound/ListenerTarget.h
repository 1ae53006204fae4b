// The camera target that follows the local avatar (FollowPlayer::Instance of the avatar's
// cameras): positional sounds are attenuated by their distance to it. The cameras register the
// lookup here, so the sound service does not depend on them.
#pragma once
#include <functional>

namespace engine {
class Transform;
}

namespace game {

// The target, or null when there is none (as in the menus).
engine::Transform* ListenerTarget();
// Empty: no target.
void SetListenerTargetSource(std::function<engine::Transform*()> source);

}  // namespace game
