/*
 * Derives one blend from absolute time per frame and writes it to the texts and images found,
 * alpha included. ChangeColors swaps the end colours without restarting the swing.
 */
#include "game/core/effects/SinColor.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

using namespace engine;

MF_COMPONENT(SinColor);

void SinColor::Describe(TypeBuilder& t) {
  t.Field("colorA", &SinColor::colorA).Field("colorB", &SinColor::colorB).Field("speed", &SinColor::speed);
}

void SinColor::ChangeColors(const Color& a, const Color& b) {
  colorA = a;
  colorB = b;
}

void SinColor::Update() {
  // Maps the sine from -1..1 to 0..1: -1 gives colorA, 0 the midpoint and 1 colorB.
  const Color c = Color::Lerp(colorA, colorB, (std::sin(speed * Time::time) + 1.0f) / 2.0f);
  for (Text* text : gameObject().GetComponentsInChildren<Text>()) text->color = c;
  for (Image* image : gameObject().GetComponentsInChildren<Image>()) image->color = c;
}

}  // namespace game
