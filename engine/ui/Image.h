// Image: a sprite (or plain colour) tinted by `color`, drawn simple, sliced, tiled (both drawn
// as simple) or filled: fillAmount 0..1 of the image shows, cut by the fill method. Its type is
// authored as "imageType" ("type" names the component in scene data).
// RawImage: any texture (a render texture, for instance) with a UV rectangle.
#pragma once
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageFill.h"
#include "engine/ui/Sprite.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

class Image : public Graphic {
 public:
  SpritePtr sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float v);
  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  void Draw(UiDrawContext& ctx) override;
  void Undrawn() override { PrepareMaterialForRendering(); }
  float preferredWidth() override;
  float preferredHeight() override;
  static void Describe(TypeBuilder& t);

 private:
  float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
 public:
  TexturePtr texture;
  Rect uvRect = Rect(0, 0, 1, 1);

  void Draw(UiDrawContext& ctx) override;
  void Undrawn() override { PrepareMaterialForRendering(); }
  static void Describe(TypeBuilder& t);
};

}  // namespace engine
