/*
 * Keeps a replaceable lookup and runs it on each call, so the target is not cached between calls.
 */
#include "game/core/sound/ListenerTarget.h"

namespace game {

namespace {
std::function<engine::Transform*()>& source() {
  static std::function<engine::Transform*()> f;
  return f;
}
}  // namespace

engine::Transform* ListenerTarget() { return source() ? source()() : nullptr; }

void SetListenerTargetSource(std::function<engine::Transform*()> f) { source() = std::move(f); }

}  // namespace game
