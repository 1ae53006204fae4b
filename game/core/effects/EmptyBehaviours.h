// Behaviours that do nothing, kept because scenes and templates still carry them. (`script` and
// `eve` had empty start and per-frame steps; leaving them out skips them in the frame.)
#pragma once
#include "engine/scene/Component.h"

namespace game {

class ShadowsOffForAmazon : public engine::Behaviour {};

class VersionMessage : public engine::Behaviour {};

class script : public engine::Behaviour {};

class eve : public engine::Behaviour {};

}  // namespace game
