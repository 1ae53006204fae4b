// Pumps the services once a frame, after drawing, with the notifications.
#include "engine/hooks/FrameHooks.h"
#include "engine/services/Services.h"

namespace engine {
namespace {
[[maybe_unused]] const bool registered = FrameHooks::Add(FramePhase::PostRender, [] { Services::Pump(); });
}  // namespace
}  // namespace engine
