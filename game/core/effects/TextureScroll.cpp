/*
 * Adds a step to each material's present offset every frame, so a speed change alters the motion
 * without a jump.
 */
#include "game/core/effects/TextureScroll.h"

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

MF_COMPONENT(TextureScroll);

void TextureScroll::Describe(TypeBuilder& t) {
  t.Field("horizontalSpeed", &TextureScroll::horizontalSpeed).Field("verticalSpeed", &TextureScroll::verticalSpeed);
}

void TextureScroll::Update() {
  // Scaling by frame time keeps the speed steady: speed 1 over 0.02 s moves the texture 0.02
  // units.
  const Vector2 step(horizontalSpeed * Time::deltaTime, verticalSpeed * Time::deltaTime);
  for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>()) {
    MaterialPtr m = r->material();
    if (m) m->SetMainTextureOffset(m->mainTextureOffset() + step);
  }
}

}  // namespace game
