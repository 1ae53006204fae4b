// Completes finished HTTP transfers once a frame, before Update, so a routine awaiting a request
// resumes in the routines phase of the frame its answer arrived.
#include "engine/http/HttpRequest.h"
#include "engine/hooks/FrameHooks.h"

namespace engine {
namespace {
[[maybe_unused]] const bool registered = FrameHooks::Add(FramePhase::PreUpdate, [] { HttpRequest::PumpAll(); });
}  // namespace
}  // namespace engine
