/*
 * Draws a sprite, a texture or a plain colour into the rectangle of a UI draw context. Both Draw
 * methods take the same path: fetch the material, multiply the colours, open the material, emit
 * geometry and close it again. Image may first shrink the rectangle to the sprite's aspect, and
 * for the filled type it takes its polygons from FillOutlines.
 */
#include "engine/ui/Image.h"

#include "engine/render/RenderCodecs.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/UiDraw.h"

namespace engine {

MF_COMPONENT(Image);
MF_COMPONENT(RawImage);

void Image::SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  // With both anchors at one point, the size delta is the size itself rather than an addition to
  // the parent's stretch.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(Vector2(sprite->rect.width, sprite->rect.height));
}

float Image::preferredWidth() { return sprite ? sprite->rect.width : 0; }
float Image::preferredHeight() { return sprite ? sprite->rect.height : 0; }

void Image::Draw(UiDrawContext& ctx) {
  Rect r = ctx.rect;
  // The rectangle is relative to the pivot, so x = -25 at width 100 means a pivot of 0.25. A zero
  // side uses the centre instead of dividing by zero.
  const Vector2 pivot = r.width != 0 && r.height != 0 ? Vector2(-r.x / r.width, -r.y / r.height) : Vector2(0.5f, 0.5f);
  if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0 && r.width > 0 && r.height > 0) {
    float aspect = sprite->rect.width / sprite->rect.height;
    // A square sprite in a 200 x 100 box has 2 > 1, so the width shrinks to 100 and a pivot of 0.5
    // moves the image in by 50.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r = Rect(r.x + (r.width - w) * pivot.x, r.y, w, r.height);
    } else {
      float h = r.width / aspect;
      r = Rect(r.x, r.y + (r.height - h) * pivot.y, r.width, h);
    }
  }
  MaterialPtr mat = materialForRendering();
  Color c = color * tint() * (mat ? mat->color() : Color::white);
  const Texture* tex = sprite ? sprite->texture.get()
                              : (mat && mat->mainTexture() ? mat->mainTexture().get() : nullptr);
  Rect uv = sprite ? sprite->uvRect() : Rect(0, 0, 1, 1);
  const Matrix4x4& m = ctx.matrix;
  ctx.BeginMaterial(mat);
  if (ctx.customShader && !tex) tex = Texture2D::whiteTexture().get();  // so the shader gets real UVs
  if (type != ImageType::Filled) {
    ctx.Quad(m, r, uv, c, tex);
    ctx.EndMaterial();
    return;
  }
  for (const auto& outline : FillOutlines(fillMethod, fillOrigin, fillAmount_, fillClockwise)) {
    Vector2 pts[16], uvs[16];
    int n = 0;
    for (const Vector2& p : outline) {
      // FillOutlines yields at most 7 points (centre, two sweep ends, four corners), so 16 slots
      // are enough.
      if (n == 16) break;
      pts[n] = Vector2(r.x + p.x * r.width, r.y + p.y * r.height);
      // Position and UV come from the same unit-square point, so a partial fill cuts the picture
      // instead of squeezing it.
      uvs[n] = Vector2(uv.x + p.x * uv.width, uv.y + p.y * uv.height);
      ++n;
    }
    ctx.Polygon(m, pts, uvs, n, c, tex);
  }
  ctx.EndMaterial();
}

void Image::Describe(TypeBuilder& t) {
  Graphic::Describe(t);
  t.Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("preserveAspect", &Image::preserveAspect);
}

void RawImage::Draw(UiDrawContext& ctx) {
  MaterialPtr mat = materialForRendering();
  Color c = color * tint() * (mat ? mat->color() : Color::white);
  ctx.BeginMaterial(mat);
  const Texture* tex = texture ? texture.get() : (ctx.customShader ? Texture2D::whiteTexture().get() : nullptr);
  ctx.Quad(ctx.matrix, ctx.rect, uvRect, c, tex);
  ctx.EndMaterial();
}

void RawImage::Describe(TypeBuilder& t) {
  Graphic::Describe(t);
  t.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}

}  // namespace engine
