// A fresh test world starts with a fresh room client.
#include "engine/net/Net.h"
#include "engine/scene/FrameHooks.h"

namespace engine::net {
namespace {
[[maybe_unused]] const bool registered = FrameHooks::OnReset([] { DefaultClient().Reset(); });
}  // namespace
}  // namespace engine::net
