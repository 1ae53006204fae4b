// Graphic: what a UI element draws (Image, RawImage, Text): a colour, whether pointers hit it
// (raycastTarget), a material, and the material the UI renders with, which subclasses may
// change through GetModifiedMaterial (asked again after SetMaterialDirty).
#pragma once
#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/ui/detail/RoleMark.h"

namespace engine {

namespace ui_detail {
// Moves whenever a graphic that was settled (see Graphic::undrawnSettled) is given a material
// or marked dirty: only that can make asking a settled graphic again do something.
inline std::uint64_t gMaterialEpoch = 1;
}  // namespace ui_detail

class Canvas;
class RectTransform;
class TypeBuilder;
struct UiDrawContext;

// Components beside a graphic (or on its parents) that decide whether a pointer at a pixel may
// hit it; all of them must agree.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(const Vector2& screenPoint, const class Camera* eventCamera) = 0;
};

class Graphic : public Behaviour {
 public:
  Color color = Color::white;
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;

  const MaterialPtr& material() const { return material_; }
  void SetMaterial(MaterialPtr m);
  // The material the UI renders with: GetModifiedMaterial of material() (or the default UI
  // material), worked out at the next draw after SetMaterialDirty.
  MaterialPtr materialForRendering() {
    PrepareMaterialForRendering();
    return rendering_;
  }
  // Works out the material the UI renders with when it is due, without handing it out.
  void PrepareMaterialForRendering() {
    if (materialDirty_ || !rendering_) WorkOutRenderingMaterial();
  }
  virtual MaterialPtr GetModifiedMaterial(MaterialPtr baseMaterial) { return baseMaterial; }
  void SetMaterialDirty();
  void SetVerticesDirty() {}
  void SetAllDirty() { SetMaterialDirty(); }

  // A multiplier the selectable transitions set, apart from `color`.
  Color tint() const { return tint_; }
  // Transitions are instant: timed fades are the animators' job, and an instant tint keeps
  // frame-by-frame tests exact.
  void CrossFadeColor(const Color& target, float, bool, bool useAlpha) {
    tint_ = Color(target.r, target.g, target.b, useAlpha ? target.a : tint_.a);
  }
  void CrossFadeAlpha(float alpha, float, bool) { tint_.a = alpha; }

  // Draws into the UI draw list (the UI module calls it in order).
  virtual void Draw(UiDrawContext& ctx) = 0;
  // What a draw would ask of the graphic, for a frame nothing draws (headless): images ask for
  // their material, whose modifier may hand it on.
  virtual void Undrawn() {}
  // Whether Undrawn would do nothing now: the UI's own texts never do anything there, its own
  // images nothing once their material is worked out; any other class may.
  bool undrawnSettled() const;
  // Width and height a layout would give it by its content (0 when it has no opinion).
  virtual float preferredWidth() { return 0; }
  virtual float preferredHeight() { return 0; }

  static void Describe(TypeBuilder& t);

 protected:
  MaterialPtr material_;

 private:
  MaterialPtr rendering_;
  void WorkOutRenderingMaterial();
  bool materialDirty_ = true;
  Color tint_ = Color::white;
  ui_detail::RoleMark roleMark_;
};

}  // namespace engine
