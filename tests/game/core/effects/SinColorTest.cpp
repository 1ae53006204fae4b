// SinColor on a fake clock: the colour its texts and images show.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/effects/SinColor.h"

using namespace engine;
using game::SinColor;

namespace {

// Speeds are given as multiples of pi so that half a second lands the sine on an exact extreme:
// sin(0.5 * pi) is 1 and sin(0.5 * 3 * pi) is -1.
constexpr float kPi = 3.14159265f;
const Color kA(1, 0, 0, 1);
const Color kB(0, 0.5f, 1, 0);

void ExpectNear(const Color& actual, const Color& expected, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " channel " << i;
}

}  // namespace

TEST(SinColorTest, ColoursTextsAndImagesOfItsActiveHierarchy) {
  struct Case {
    float speed;
    Color expected;  // after 0.5 s
    const char* what;
  };
  // The sine runs from colorA at -1 to colorB at 1, so speed 0 gives sin 0 = 0 and the average of
  // both: red (1 + 0) / 2 = 0.5, green (0 + 0.5) / 2 = 0.25.
  const Case cases[] = {
      {0, Color(0.5f, 0.25f, 0.5f, 0.5f), "speed 0 shows the exact midpoint"},
      {kPi, kB, "sin at its top shows colorB"},
      {3 * kPi, kA, "sin at its bottom shows colorA"},
  };
  for (const Case& c : cases) {
    engine::testing::TestWorld world(1, 0.25);
    GameObject* root = GameObject::Create("Label");
    GameObject* child = GameObject::Create("Icon");
    GameObject* hidden = GameObject::Create("Hidden");
    child->transform().SetParent(&root->transform());
    hidden->transform().SetParent(&child->transform());
    // Switched off before the first frame, so the effect never has a chance to colour it while it
    // is active.
    hidden->SetActive(false);
    Text* text = root->AddComponent<Text>();
    Image* image = child->AddComponent<Image>();
    Text* hiddenText = hidden->AddComponent<Text>();
    const Color authored = hiddenText->color;
    auto* s = root->AddComponent<SinColor>();
    s->ChangeColors(kA, kB);
    s->speed = c.speed;

    // Two quarter-second frames make the 0.5 s that the expected colours are worked out for.
    world.Step(2);
    ExpectNear(text->color, c.expected, c.what);
    ExpectNear(image->color, c.expected, c.what);
    EXPECT_EQ(hiddenText->color, authored) << "an inactive object keeps its colour";
  }
}
