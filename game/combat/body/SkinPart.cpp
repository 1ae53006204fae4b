/*
 * Tints groups of renderers by giving them one material. A SkinPart colours its own renderers and
 * returns the material, which the body then hands to its other skin parts through ShareMaterial.
 */
#include "game/combat/body/SkinPart.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/ChildWalk.h"
#include "game/core/catalogue/PrefabFactory.h"

namespace game {

using namespace engine;

MF_COMPONENT(SkinPart);
MF_COMPONENT(BraTech);

std::shared_ptr<Material> SkinPart::Colorize(const Color& color) {
  std::shared_ptr<Material> held;
  PrefabFactory* factory = PrefabFactory::Instance();
  ForEachInChildren<MeshRenderer>(gameObject(), true, [&](MeshRenderer& r) {
    if (!held) {
      MaterialPtr own = r.sharedMaterial();
      if (!own) own = r.material();
      // The first renderer's material serves as the source for the catalogue's tinted one. Without
      // a factory or a result from it, a copy is tinted instead, so the source keeps its colour.
      held = factory ? factory->SkinMaterial(color, own) : nullptr;
      if (!held) {
        held = std::make_shared<Material>(*own);
        held->SetColor(color);
      }
    }
    // Replacing the renderer's own copy drops it.
    r.SetSharedMaterial(held);
  });
  return held;
}

void SkinPart::ShareMaterial(const std::shared_ptr<Material>& sharedMaterial) {
  ForEachInChildren<MeshRenderer>(gameObject(), true, [&](MeshRenderer& r) { r.SetSharedMaterial(sharedMaterial); });
}

std::shared_ptr<Material> BraTech::Colorize(const Color& color) {
  std::shared_ptr<Material> held;
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    if (!held) {
      // Later renderers get this same material, so a colour set on it afterwards shows on them
      // all.
      held = r->material();
      held->SetColor(color);
    } else {
      r->SetSharedMaterial(held);
    }
  }
  return held;
}

}  // namespace game
