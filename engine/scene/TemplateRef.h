// A handle to a loaded object template ("Prefabs/GunPickup"); shared, compared by identity.
#pragma once
#include <memory>

namespace engine {
class Template;
using TemplateRef = std::shared_ptr<const Template>;
}  // namespace engine
