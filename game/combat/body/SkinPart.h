// SkinPart and BraTech: mesh groups of a body tinted as one: skin parts take the head's skin
// colour through one shared catalogue material; BraTech parts colour their own material.
#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
}

namespace game {

class SkinPart : public engine::Behaviour {
 public:
  // Gives every renderer under the part the catalogue's tinted copy of the first renderer's
  // material; returns it, or null without renderers.
  std::shared_ptr<engine::Material> Colorize(const engine::Color& color);
  void ShareMaterial(const std::shared_ptr<engine::Material>& sharedMaterial);
};

// Material copies are reference counted: a renderer's own copy goes with the renderer.
class BraTech : public engine::Behaviour {
 public:
  // The first renderer's own material takes the colour and is shared with the rest.
  std::shared_ptr<engine::Material> Colorize(const engine::Color& color);
};

}  // namespace game
