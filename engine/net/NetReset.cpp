// A fresh test world starts with a fresh room client.
#include "engine/net/Net.h"
#include "engine/hooks/FrameHooks.h"

namespace engine::net {
namespace {
[[maybe_unused]] const bool registered = FrameHooks::OnReset("net", [] { DefaultClient().Reset(); });
}  // namespace
}  // namespace engine::net
