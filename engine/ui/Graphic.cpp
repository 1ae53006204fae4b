/*
 * Finds a graphic's canvas and works out its rendering material lazily. Changes only mark the
 * material dirty; the next PrepareMaterialForRendering works it out.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/RenderCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

// A disabled canvas is passed over in favour of one further up.
Canvas* Graphic::canvas() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return c;
  return nullptr;
}

void Graphic::SetMaterial(MaterialPtr m) {
  material_ = std::move(m);
  SetMaterialDirty();
}

void Graphic::SetMaterialDirty() {
  // The minimap marks its picture dirty every frame; a graphic never settled (or one that stays
  // settled, a text) leaves the headless frame's memory of the settled ones standing.
  const bool was = undrawnSettled();
  materialDirty_ = true;
  // Only a step from settled to unsettled moves the epoch, so repeated marking costs nothing.
  if (was && !undrawnSettled()) ++ui_detail::gMaterialEpoch;
}

bool Graphic::undrawnSettled() const {
  static const TypeInfo* const text = &TypeRegistry::Get(typeid(Text));
  static const TypeInfo* const image = &TypeRegistry::Get(typeid(Image));
  static const TypeInfo* const raw = &TypeRegistry::Get(typeid(RawImage));
  const TypeInfo* t = &type();
  // Compares exact types: a subclass may override Undrawn and so never counts as settled.
  if (t == text) return true;
  return (t == image || t == raw) && !materialDirty_ && rendering_;
}

void Graphic::WorkOutRenderingMaterial() {
  // Cleared before GetModifiedMaterial, so a SetMaterialDirty made inside that call is kept.
  materialDirty_ = false;
  MaterialPtr base = material_ ? material_ : Material::Find("UI/Default");
  rendering_ = GetModifiedMaterial(base);
  // A modifier that returns null falls back to the unmodified material.
  if (!rendering_) rendering_ = base;
}

void Graphic::Describe(TypeBuilder& t) {
  t.Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("material", &Graphic::material_);
}

}  // namespace engine
