// The grenade and health slots and the four pick-up buttons, each slot from its template alone:
// the equip sound on counts, the use button's cues, the room tests at the press and at the end
// of the fill, the health button that hides on a refusal and shows at the next comparison, and
// the special meter.
#include "HudFixture.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "game/match/loot/ClothingPickup.h"
#include "game/match/loot/GrenadePickup.h"
#include "game/match/loot/GunPickup.h"
#include "game/match/loot/HealthPickup.h"
#include "game/ui/hud/ClothingSlot.h"
#include "game/ui/hud/GrenadeSlot.h"
#include "game/ui/hud/HealthSlot.h"
#include "game/ui/hud/PickupComparisonButton.h"
#include "game/ui/hud/SpecialButton.h"
#include "game/ui/hud/WeaponSlot.h"

namespace hudtest {
namespace {

using game::GameSound;

// Tests the HUD slots and their buttons against a local avatar, reading results from sound counts,
// animator triggers and the recorded calls list. A pick-up runs in two stages: pressing a
// comparison button captures the pickup and starts a fill, and the end of the fill sends the
// request if that pickup is still the compared one and there is room. Sound and trigger counts
// keep growing, so the tests compare with an earlier count or start from a fresh slot, and calls
// is cleared before the action to be checked.
int Triggers(const Animator& a, const std::string& name) {
  int n = 0;
  for (const std::string& t : a.triggerHistory()) n += t == name;
  return n;
}

class Consumables : public HudWorld {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can use the slot
  // pointers without checking them again.
  void SetUp() override {
    grenades = Slot("UI/Hud/GrenadeSlot")->GetComponent<game::GrenadeSlot>();
    health = Slot("UI/Hud/HealthSlot")->GetComponent<game::HealthSlot>();
    weapons = Slot("UI/Hud/WeaponSlot")->GetComponent<game::WeaponSlot>();
    armour = Slot("UI/Hud/ClothingSlot")->GetComponent<game::ClothingSlot>();
    ASSERT_TRUE(grenades && health && weapons && armour);
    me = LocalAvatar();
  }
  template <class B>
  static B* Button(Component* slot) {
    return slot->gameObject().GetComponentInChildren<B>(true);
  }
  // These do not own the slots. The end-of-fill test destroys a slot and stores its successor
  // here, so a button pointer fetched earlier is no longer valid after that.
  game::GrenadeSlot* grenades = nullptr;
  game::HealthSlot* health = nullptr;
  game::WeaponSlot* weapons = nullptr;
  game::ClothingSlot* armour = nullptr;
  game::NetworkedPlayer* me = nullptr;
};

TEST_F(Consumables, EquipSoundPlaysWhenTheCountRises) {
  struct Step {
    int count;
    int sounds;
  };
  for (game::ConsumableSlot* slot :
       {static_cast<game::ConsumableSlot*>(grenades), static_cast<game::ConsumableSlot*>(health)}) {
    // Both slots play the same sound, so the second starts with the first one's plays already
    // counted and needs its own baseline.
    const int before = Plays(GameSound::Gameplay_Equip_Weapon);
    // A sound belongs to a rise, not to a value: 1 and 2 each add one, the drop to 1 adds none,
    // the return to 2 adds the third, and going to 0 or staying there adds none.
    for (const Step& s : {Step{1, 1}, Step{2, 2}, Step{1, 2}, Step{2, 3}, Step{0, 3}, Step{0, 3}}) {
      slot->Populate(s.count);
      EXPECT_EQ(Plays(GameSound::Gameplay_Equip_Weapon) - before, s.sounds) << "count " << s.count;
      EXPECT_EQ(slot->lastCount, s.count);
    }
  }
}

TEST_F(Consumables, UseCuesTheCooldownOrTheErrorFromIdleOnly) {
  Animator* cooldown = health->cooldownAnimator.get();
  ASSERT_NE(cooldown, nullptr);
  // Half health with one pack makes the first use succeed. Setting healthTarget as well leaves no
  // healing under way that could alter the result.
  me->health = me->healthTarget = 0.5f;
  me->healthPacks = 1;
  health->UseHealth();
  EXPECT_EQ(me->healthPacks, 0);
  EXPECT_EQ(Triggers(*cooldown, "Press"), 1);
  EXPECT_EQ(Plays(GameSound::Menu_Error), 0);
  // The press animation must be over first, because the error trigger is set from the idle state
  // alone. The assertion confirms that state before the second use.
  world.StepSeconds(2);
  ASSERT_TRUE(cooldown->GetCurrentAnimatorStateInfo(0).IsName("CooldownIdle"));
  health->UseHealth();  // no pack left: the error from the idle state
  EXPECT_EQ(Triggers(*cooldown, "Error"), 1);
  EXPECT_EQ(Plays(GameSound::Menu_Error), 1);
  // Two steps are short enough for the error animation to be still running, which is the case
  // tested next.
  world.Step(2);
  health->UseHealth();  // during the error animation: only the sound
  EXPECT_EQ(Triggers(*cooldown, "Error"), 1);
  EXPECT_EQ(Plays(GameSound::Menu_Error), 2);
  // Without a local avatar the use must fail with the error sound instead of reaching for a
  // player. The grenade slot is used here, so its refusal is covered too.
  game::NetworkedPlayer::myPlayer.Reset();
  world.StepSeconds(1);
  grenades->UseGrenade();
  EXPECT_EQ(Plays(GameSound::Menu_Error), 3) << "no avatar";
}

TEST_F(Consumables, PanelOpensOnAPickupAndClosesOnlyWhenOneWasCompared) {
  auto active = [](const game::ConsumableSlot* s) {
    int n = 0;
    // Animators that lack an Active parameter are left out, so the count covers those that can
    // open.
    for (const Ref<Animator>& a : s->animator) n += a->HasParameter("Active") && a->GetBool("Active");
    return n;
  };
  auto* first = Pickup<game::GrenadePickup>("G1");
  auto* second = Pickup<game::GrenadePickup>("G2");
  grenades->SetComparison(first);
  // The number of animators depends on the slot's template, so it is recorded here and the switch
  // to the second pickup must keep it unchanged.
  const int open = active(grenades);
  EXPECT_GT(open, 0);
  grenades->SetComparison(second);
  EXPECT_EQ(active(grenades), open);
  EXPECT_EQ(grenades->currentComparisonPickup(), second);
  grenades->SetComparison(nullptr);
  EXPECT_EQ(active(grenades), 0);
  EXPECT_EQ(grenades->currentComparisonPickup(), nullptr);
}

TEST_F(Consumables, PressWithoutRoomSoundsFlashesAndOnlyTheHealthButtonHides) {
  auto* g = Pickup<game::GrenadePickup>("G");
  auto* h = Pickup<game::HealthPickup>("H");
  auto* gun = Pickup<game::GunPickup>("Gun");
  gun->gunDescriptor = game::Gun::DefaultDescriptor();
  auto* vest = Pickup<game::ClothingPickup>("Vest");
  vest->descriptor.emplace();
  vest->descriptor->type = game::Clothing::Type::BODY_ARMOR;
  vest->descriptor->clothingParts.push_back({});
  vest->descriptor->clothingParts[0].id = "clothing_bodyarmor_00";
  grenades->SetComparison(g);
  health->SetComparison(h);
  weapons->SetComparison(gun);
  armour->SetComparison(vest);
  // The avatar is filled up after the comparisons are set, so the grenade and health presses are
  // refused for lack of room. The gun and the vest are accepted all the same.
  me->grenades = me->grenadeCapacity;
  me->healthPacks = me->healthPackCapacity;
  struct Case {
    game::PickupComparisonButton* button;
    bool refused;
    bool hides;
    const char* animation;
  };
  const Case cases[] = {
      {Button<game::GrenadePickupComparisonButton>(grenades), true, false, ""},
      {Button<game::HealthPickupComparisonButton>(health), true, true, ""},
      {Button<game::WeaponComparisonButton>(weapons), false, false, "PickupGunAnim"},
      {Button<game::ClothingComparisonButton>(armour), false, false, "PickupOtherAnim"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.button, nullptr);
    const int errors = Plays(GameSound::Menu_Error);
    // Emptied before the press so that calls[0] can only come from this button. A refused press
    // leaves the list empty, which matches the empty animation name in the table.
    calls.clear();
    c.button->OnPress();
    EXPECT_EQ(Plays(GameSound::Menu_Error) - errors, c.refused ? 1 : 0) << c.button->gameObject().name;
    EXPECT_EQ(calls.empty() ? "" : calls[0], c.animation);
    EXPECT_EQ(c.button->gameObject().activeSelf(), !c.hides);
    EXPECT_EQ(static_cast<bool>(c.button->comparedPickup), !c.refused) << "a refused press captures nothing";
    // The cast picks out the two consumable buttons; the weapon and clothing buttons have no
    // fullAmmo flash to check.
    if (auto* consumable = dynamic_cast<game::ConsumablePickupButton*>(c.button)) {
      world.Step(1);
      EXPECT_TRUE(consumable->fullAmmo->enabled());
      world.StepSeconds(0.3);
      EXPECT_FALSE(consumable->fullAmmo->enabled()) << "the flash ends, even on a hidden button";
    }
  }
  // The hidden health button comes back at the next comparison.
  auto* other = Pickup<game::HealthPickup>("H2");
  health->SetComparison(other);
  EXPECT_TRUE(Button<game::HealthPickupComparisonButton>(health)->gameObject().activeSelf());
}

TEST_F(Consumables, EndOfFillRequestsOnlyTheCapturedPickupWhileThereIsRoom) {
  struct Case {
    bool grenade;
    bool replacedDuringFill;
    bool fullDuringFill;
    bool sent;
  };
  // Each kind of consumable gets the same three cases: undisturbed, pickup replaced, and avatar
  // filled up. Only the undisturbed one may send a request.
  const Case cases[] = {
      {true, false, false, true},  {true, true, false, false},  {true, false, true, false},
      {false, false, false, true}, {false, true, false, false}, {false, false, true, false},
  };
  for (const Case& c : cases) {
    me->grenades = me->healthPacks = 0;
    game::WorldPickup* first = nullptr;
    game::PickupComparisonButton* button = nullptr;
    if (c.grenade) {
      auto* p = Pickup<game::GrenadePickup>("First");
      grenades->SetComparison(p);
      first = p;
      button = Button<game::GrenadePickupComparisonButton>(grenades);
    } else {
      auto* p = Pickup<game::HealthPickup>("First");
      health->SetComparison(p);
      first = p;
      button = Button<game::HealthPickupComparisonButton>(health);
    }
    button->OnPress();
    EXPECT_EQ(button->comparedPickup.get(), first);
    EXPECT_EQ(Triggers(*button->radialFill, "Fill"), 1) << "the consumable buttons start their fill";
    // The nearer pickup becomes the slot's comparison while the button still holds the first. At
    // the end of the fill the two differ, so nothing may be requested for either.
    if (c.replacedDuringFill) {
      if (c.grenade) grenades->SetComparison(Pickup<game::GrenadePickup>("Nearer"));
      else health->SetComparison(Pickup<game::HealthPickup>("Nearer"));
    }
    // The press already passed its room test with zero of each, so this checks the second test at
    // the end of the fill. One of each is enough to count as full here.
    if (c.fullDuringFill) me->grenades = me->healthPacks = 1;
    calls.clear();
    // The end of the fill is called by hand, with no time passing, so the button's own animation
    // cannot send the request first.
    if (c.grenade) static_cast<game::GrenadePickupComparisonButton*>(button)->SelectComparedGrenadePickup();
    else static_cast<game::HealthPickupComparisonButton*>(button)->SelectComparedHealthPickup();
    EXPECT_EQ(calls.size(), c.sent ? 1u : 0u) << c.grenade << c.replacedDuringFill << c.fullDuringFill;
    if (c.sent && !calls.empty()) {
      EXPECT_EQ(calls[0], "PickUp First by 42");
    }
    EXPECT_FALSE(button->radialFill->GetBool("Active"));
    // The used pickup stays in the world, so it is renamed to leave the name First to the next
    // case's pickup.
    first->gameObject().name = "Used";
    world.Step(1);
    // A fresh button for the next case: its animator's trigger history counts from zero.
    Object::Destroy(&(c.grenade ? static_cast<Component*>(grenades) : health)->gameObject());
    // Gives the destroyed slot a step to go before its successor is built at the same path.
    world.Step(1);
    if (c.grenade) grenades = Slot("UI/Hud/GrenadeSlot")->GetComponent<game::GrenadeSlot>();
    else health = Slot("UI/Hud/HealthSlot")->GetComponent<game::HealthSlot>();
  }
}

TEST_F(Consumables, WeaponButtonPressedNextToAPickupRequestsItAtTheEndOfTheFill) {
  auto* gun = Pickup<game::GunPickup>("Gun");
  gun->gunDescriptor = game::Gun::DefaultDescriptor();
  weapons->SetComparison(gun);
  auto* button = Button<game::WeaponComparisonButton>(weapons);
  // The press itself makes just the animation call. The pick-up request must not appear until the
  // fill has run, which is why the count is checked before time moves on.
  button->OnPress();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "PickupGunAnim");
  // The button's own animation ends the fill and calls the request by name.
  world.StepSeconds(1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], "PickUp Gun by 42");
}

TEST_F(Consumables, SpecialMeterIsFullWhenShownAndRefillsOnlyForALivingAvatar) {
  GameObject* g = GameObject::Create("Special");
  auto* image = g->AddComponent<Image>();
  image->SetFillAmount(0.2f);
  // The object is inactive while the component is added, so radialImage is set before it is
  // enabled. The earlier fill of 0.2 makes the jump to 1 on showing visible.
  g->SetActive(false);
  auto* b = g->AddComponent<game::SpecialButton>();
  b->radialImage = image;
  g->SetActive(true);
  EXPECT_EQ(image->fillAmount(), 1);
  b->StartFill(1);
  EXPECT_EQ(image->fillAmount(), 1) << "a full meter does not refill";
  image->SetFillAmount(0.5f);
  b->StartFill(1);
  // A reading near 0.5 halfway through a one-second fill shows that the meter restarts from empty;
  // continuing from 0.5 would already have put it higher.
  world.StepSeconds(0.5);
  EXPECT_NEAR(image->fillAmount(), 0.5f, 0.05f);
  world.StepSeconds(0.6);
  EXPECT_EQ(image->fillAmount(), 1);
  image->SetFillAmount(0.5f);
  me->isDead = true;
  // Two steps are far too short for a ten-second fill, so a full meter here can only come from the
  // shortcut for a dead avatar.
  b->StartFill(10);
  world.Step(2);
  EXPECT_EQ(image->fillAmount(), 1) << "full at once while the avatar is not alive";
}

}  // namespace
}  // namespace hudtest
