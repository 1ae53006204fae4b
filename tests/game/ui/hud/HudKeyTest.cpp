// The desktop keys of the HUD buttons: what each button shows, and a held key pressing the
// shown button through a virtual finger.
#include "HudFixture.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/hud/HealthSlot.h"
#include "game/ui/hud/HudKeyBinding.h"

namespace hudtest {
namespace {

// Digit names lose their "Alpha" prefix whatever its case, letters stay as they are, and an
// unknown name gives an empty label rather than the raw text.
TEST(HudKeyLabel, ShowsTheKeyAsAPlayerReadsIt) {
  EXPECT_EQ(game::HudKeyBinding::KeyLabel("Alpha1"), "1");
  EXPECT_EQ(game::HudKeyBinding::KeyLabel("alpha4"), "4");
  EXPECT_EQ(game::HudKeyBinding::KeyLabel("G"), "G");
  EXPECT_EQ(game::HudKeyBinding::KeyLabel("E"), "E");
  EXPECT_EQ(game::HudKeyBinding::KeyLabel("NoSuchKey"), "");
}

// The screen size is global, so it is fixed for these tests and reset afterwards.
class HudKeys : public HudWorld {
 protected:
  HudKeys() { Screen::SetSize(1280, 720); }
  ~HudKeys() override { Screen::Reset(); }
};

// Follows a key from the simulated input through the virtual finger to the slot's button, and
// reads the result from the avatar's pack count. The finger presses through the UI, which is why
// the slot needs a canvas above it and an event system.
TEST_F(HudKeys, HeldKeyPressesTheShownButtonOnce) {
  Instantiate(Templates::Register("Tests/HudCanvas", *json::Value::Parse(R"({"name": "Hud",
      "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}]})")));
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  GameObject* slot = Instantiate(Templates::Load("UI/Hud/HealthSlot"), &GameObject::Find("Hud")->transform());
  ASSERT_NE(slot, nullptr);
  auto* rect = dynamic_cast<RectTransform*>(&slot->transform());
  ASSERT_NE(rect, nullptr);
  rect->SetAnchoredPosition(Vector2(-200, -100));
  game::NetworkedPlayer* me = LocalAvatar();
  // Health is low so that a pack has a use, and there are two packs so that a repeated press
  // during the ten held frames would show as a count below 1.
  me->health = me->healthTarget = 0.3f;
  me->healthPacks = 2;
  world.Step(2);
  auto* key = slot->GetComponentInChildren<game::HudKeyBinding>();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->label->text, "H");

  Input::SimulateKeyDown(KeyCode::H);
  world.Step(10);
  Input::SimulateKeyUp(KeyCode::H);
  world.Step(2);
  EXPECT_EQ(me->healthPacks, 1) << "one press while held";

  // One pack is left, so a press reaching the hidden slot could still be seen in the count.
  slot->SetActive(false);
  Input::SimulateKeyDown(KeyCode::H);
  world.Step(3);
  Input::SimulateKeyUp(KeyCode::H);
  world.Step(2);
  EXPECT_EQ(me->healthPacks, 1) << "a hidden button is not pressed";
}

}  // namespace
}  // namespace hudtest
