/*
 * Assembles a character rig at run time and keeps it moving. RigHead and RigAimUpPivot insert new
 * pivot nodes between the bones and what is mounted on them, and RigGun, RigClothing, TakeDamage
 * and the aiming calls rely on those pivots, so RigAimUpPivot has to run before RigGun, and
 * RigHead before clothing can appear. Hits and aiming only set a rotation or a target; Update then
 * turns the pivots at fixed speeds. Ragdollify ends this by moving the bones to the ragdoll and
 * clearing pivots, after which RigGun, RigClothing and Update find none to act on.
 */
#include "game/combat/body/Body.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/body/AttackTransform.h"
#include "game/combat/body/BodyHolder.h"
#include "game/combat/ChildWalk.h"
#include "game/combat/body/Head.h"
#include "game/combat/body/SkinPart.h"
#include "game/combat/weapons/Gun.h"
#include "game/combat/weapons/LaserPointer.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/sound/SoundManager.h"
#include "game/match/world/FootstepZone.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/progression/wardrobe/ClothingPart.h"

namespace game {

using namespace engine;

MF_COMPONENT(Body);

namespace {

constexpr const char* kRightHand = "Bip001 R Finger0";

// Bones handed to a ragdoll, in this order: each leaves the body with its subtree, so the
// feet, the marker and the hands (with the gun and clothing on them) go before the root.
constexpr const char* kRagdollNodes[] = {"Bip001 L Foot",    "Bip001 R Foot", "tolvane",
                                         "Bip001 L Finger0", kRightHand,      "Bip001"};

void ResetLocal(Transform& t) {
  t.SetLocalPosition(Vector3::zero);
  t.SetLocalRotation(Quaternion::identity);
  t.SetLocalScale(Vector3::one);
}

Transform* NewNode(const char* name) { return &GameObject::Create(name)->transform(); }

}  // namespace

void Body::Describe(TypeBuilder& t) {
  BodyPart::Describe(t);
  t.Field("headPivot", &Body::headPivot)
      .Field("bodyPivot", &Body::bodyPivot)
      .Field("legsPivot", &Body::legsPivot)
      .Field("rightArmParts", &Body::rightArmParts)
      .Field("rightArmPivot", &Body::rightArmPivot)
      .Field("leftArmPivot", &Body::leftArmPivot)
      .Field("rightLegPivot", &Body::rightLegPivot)
      .Field("leftLegPivot", &Body::leftLegPivot)
      .Field("male", &Body::male)
      .Field("surfaceType", &Body::surfaceType)
      .Method("PlayFootStep", &Body::PlayFootStep)
      .Method("PlayParachuteSound", &Body::PlayParachuteSound)
      .Method("PlayHealingSound", &Body::PlayHealingSound)
      .Method("ResetPickup", &Body::ResetPickup)
      .Method("Landed", &Body::Landed)
      .Method("ResumeAnimations", &Body::ResumeAnimations);
}

void Body::Awake() { anim = GetComponent<Animator>(); }

// The positions found here become the rest pose that Update returns to, so a pivot must stand at
// rest when Start runs.
void Body::Start() {
  BodyPart::Start();
  if (Transform* b = bodyPivot.get()) defaultBodyPosition = b->localPosition();
  if (Transform* l = legsPivot.get()) defaultLegsPosition = l->localPosition();
}

// Each pivot moves at a constant speed and stops exactly on its target. A body pivot 0.5 units
// away is back in 0.25 s, and a head turned by 15 degrees recovers in 0.125 s. The pivots are
// tested separately because a body may lack some of them, and after Ragdollify it has none.
void Body::Update() {
  const float dt = Time::deltaTime;
  if (Transform* b = bodyPivot.get(); b && b->localPosition() != defaultBodyPosition)
    b->SetLocalPosition(Vector3::MoveTowards(b->localPosition(), defaultBodyPosition, kPivotReturnSpeed * dt));
  if (Transform* l = legsPivot.get(); l && l->localPosition() != defaultLegsPosition)
    l->SetLocalPosition(Vector3::MoveTowards(l->localPosition(), defaultLegsPosition, kPivotReturnSpeed * dt));
  if (Transform* h = headPivot_damage.get(); h && h->localRotation() != defaultHeadRotation)
    h->SetLocalRotation(Quaternion::RotateTowards(h->localRotation(), defaultHeadRotation, kHeadReturnSpeed * dt));
  if (Transform* a = aimUpPivot.get(); a && a->localRotation() != aimUpTarget)
    a->SetLocalRotation(Quaternion::RotateTowards(a->localRotation(), aimUpTarget, kAimUpTurnSpeed * dt));
}

// Stores the choice only if the unlocked flag was read as set in Start or set by Unlock; otherwise
// the stored body stays as it was.
bool Body::Select() {
  if (!unlocked) return false;
  PlayerPrefs::SetString("selectedBody", id);
  return true;
}

Body* Body::Create(bool male) {
  PrefabFactory* factory = PrefabFactory::Instance();
  GameObject* obj = factory ? factory->CreateBodyPrefab(male) : nullptr;
  if (!obj) return nullptr;
  Body* body = obj->GetComponent<Body>();
  // A model without a Body is of no use to the caller, who gets null and could not destroy it, so
  // it is removed here.
  if (!body) Object::Destroy(obj);
  return body;
}

// Never matches t itself. A direct child wins over a deeper node of the same name, even one under
// an earlier sibling; below that, the first subtree with a match wins.
Transform* Body::FindDeepChild(Transform* t, std::string_view tName) {
  if (!t) return nullptr;
  for (Transform* c : t->children())
    if (c->gameObject().name == tName) return c;
  for (Transform* c : t->children())
    if (Transform* hit = FindDeepChild(c, tName)) return hit;
  return nullptr;
}

// The head is recorded before anything is mounted, which also lets waiting
// WaitForHeadThenRigClothing routines go on. Without the marker bone or a head pivot the head is
// not attached, but the skin parts still take its colour.
void Body::RigHead(Head* h) {
  head = h;
  if (!h) return;
  if (FindDeepChild(&transform(), "tolvane") && headPivot) {
    // A second head reuses the pivot rather than stacking another one.
    if (!headPivot_damage) {
      Transform* pivot = NewNode("head_pivot_damage");
      pivot->SetParent(headPivot.get(), false);
      ResetLocal(*pivot);
      headPivot_damage = pivot;
    }
    h->transform().SetParent(headPivot_damage.get(), false);
    ResetLocal(h->transform());
  }
  std::shared_ptr<Material> skin;
  ForEachInChildren<SkinPart>(gameObject(), true, [&](SkinPart& part) {
    // The first skin part to return a material supplies it for the rest. A part without renderers
    // returns null, so the next one colours itself instead.
    if (!skin) skin = part.Colorize(h->skinColor);
    else part.ShareMaterial(skin);
  });
}

// Builds two pivots: one at the right hand, which AimUp and AimDown turn, and one that carries the
// gun. The aim pivot goes under the finger's first child when there is one. Either is left out
// when its bone is missing, and RigGun needs both.
void Body::RigAimUpPivot() {
  if (Transform* finger = FindDeepChild(&transform(), kRightHand)) {
    Transform* pivot = NewNode("aim_up_pivot");
    pivot->SetParent(finger->childCount() > 0 ? finger->GetChild(0) : finger, true);
    pivot->SetLocalPosition(Vector3::zero);
    pivot->SetLocalRotation(Quaternion::identity);
    aimUpPivot = pivot;
  }
  // The gun's starting bone depends on the sex, while the aim pivot above uses the same finger
  // name for both.
  if (Transform* gunBone = FindDeepChild(&transform(), male ? kRightHand : "arm_right_female")) {
    Transform* gunPivot = NewNode("aim_up_pivot_gun");
    // The local player's own gun is not drawn; found by the holder itself, not by its name,
    // so a bot or a remote player of the same name keeps its gun.
    Transform* holderNode = transform().parent();
    BodyHolder* holder = holderNode ? holderNode->gameObject().GetComponent<BodyHolder>() : nullptr;
    if (holder && holder->IsLocalPlayer()) gunPivot->gameObject().SetActive(false);
    gunPivot->SetParent(gunBone, false);
    gunPivot->SetLocalPosition(Vector3::zero);
    gunPivot->SetLocalRotation(Quaternion::identity);
    aimUpPivot_gun = gunPivot;
    // The gun pivot is placed on its own bone first and then moved under the aim pivot, so raising
    // the aim turns the gun too.
    if (aimUpPivot) gunPivot->SetParent(aimUpPivot.get(), true);
  }
  ForEachInChildren<MeshRenderer>(gameObject(), true, [](MeshRenderer& r) { r.receiveShadows = false; });
}

void Body::RigGun(Gun* g) {
  if (!g || !aimUpPivot || !aimUpPivot_gun) return;
  // Guns already in the hands go before the new one is mounted; g itself is skipped, so mounting
  // the same gun again does not recycle it.
  for (Gun* old : aimUpPivot->gameObject().GetComponentsInChildren<Gun>(true))
    if (old != g) old->Recycle();
  Transform& t = g->transform();
  t.SetParent(aimUpPivot_gun.get(), false);
  t.SetLocalRotation(Quaternion::identity);
  t.SetLocalPosition(Vector3::zero);
  for (LaserPointer* laser : g->gameObject().GetComponentsInChildren<LaserPointer>(true)) laser->Show();
  // Comes last because the search runs over the children of this body, and the new gun's markers
  // are among them only once it is mounted.
  ResolveAttackTransform();
}

void Body::ResolveAttackTransform() {
  attackTransform = nullptr;
  // Starting at -1 lets a marker of the default priority 0 win, while negative priorities are
  // never chosen. The strict comparison keeps the first of equals: with 0, 2, 2 the first 2 is
  // taken.
  int best = -1;
  ForEachInChildren<AttackTransform>(gameObject(), true, [&](AttackTransform& marker) {
    if (marker.priority > best) {
      attackTransform = &marker.transform();
      best = marker.priority;
    }
  });
  Transform* origin = attackTransform.get();
  // With no marker found, attackTransform stays null and the holder keeps the muzzle flash it had.
  if (!origin) return;
  Gun* gun = origin->GetComponentInParent<Gun>(true);
  if (!gun) return;
  ParticleSystem* flash = gun->MoveMuzzle(origin);
  if (BodyHolder* holder = GetComponentInParent<BodyHolder>(true)) holder->SetMuzzleFlash(flash);
}

void Body::RigClothing(Clothing* clothing, bool purgeExistingItems, bool inGame) {
  if (!clothing) return;
  // A starter hat is worn as head armour during a match. The type is changed on the clothing
  // object itself, so it stays changed afterwards, and a second pass through here after the wait
  // has nothing left to change.
  if (inGame && clothing->isStarterItem && clothing->type == Clothing::Type::HAT)
    clothing->type = Clothing::Type::HEAD_ARMOR;
  if (!head) {
    StartCoroutine(WaitForHeadThenRigClothing(clothing, purgeExistingItems, inGame));
    return;
  }
  // No marker (no head damage pivot), no right hand, or turned ragdoll: nothing is worn.
  Transform* damagePivot = headPivot_damage.get();
  if (!damagePivot || !FindDeepChild(&transform(), kRightHand)) return;
  const Quaternion flinch = damagePivot->localRotation();
  // The flinch is taken out while the clothing is mounted and put back afterwards, so items are
  // fitted to the head at rest even when a hit has just turned it.
  damagePivot->SetLocalRotation(Quaternion::identity);
  Head* h = head.get();
  clothing->Rig(headPivot.get(), h->NormalTransform(), h->ShootingTransform(), bodyPivot.get(),
                aimUpPivot ? aimUpPivot.get() : rightArmPivot.get(), leftArmPivot.get(), rightLegPivot.get(),
                leftLegPivot.get(), male, purgeExistingItems, false);
  damagePivot->SetLocalRotation(flinch);
}

// Holds the clothing by Ref because it may be destroyed during the wait, in which case the routine
// ends. Once a head is set, the call back into RigClothing goes past its own wait.
Routine Body::WaitForHeadThenRigClothing(Ref<Clothing> clothing, bool purgeExistingItems, bool inGame) {
  while (true) {
    co_await EndOfFrame{};
    if (!clothing) co_return;
    if (head) {
      RigClothing(clothing.get(), purgeExistingItems, inGame);
      co_return;
    }
  }
}

void Body::ClearClothing() {
  for (ClothingPart* part : gameObject().GetComponentsInChildren<ClothingPart>(true))
    Object::Destroy(&part->gameObject());
}

// Looks the node up by name on each call and does not read the rightArmPivot field.
Transform* Body::RightArmPivot() const { return FindDeepChild(&transform(), "arm_right_pivot"); }

void Body::ShowNormalHead() {
  if (Head* h = head.get()) h->ShowNormalHead();
}

void Body::ShowShootingHead() {
  if (Head* h = head.get()) h->ShowShootingHead();
}

void Body::AimUp() { aimUpTarget = Quaternion::Euler(-90, 0, 0); }

void Body::AimDown() { aimUpTarget = Quaternion::identity; }

void Body::Ragdollify(Transform* ragdollTransform, const Vector3& velocity) {
  if (!ragdollTransform) return;
  // The ragdoll becomes a child of the body for a moment to take its position and scale, then is
  // detached with its world pose kept, so it no longer depends on the body's object.
  ragdollTransform->SetParent(&transform(), true);
  ragdollTransform->SetLocalPosition(Vector3::zero);
  ragdollTransform->SetLocalScale(Vector3::one);
  if (Transform* b = bodyPivot.get()) ragdollTransform->SetRotation(b->rotation());
  ragdollTransform->SetParent(nullptr, true);

  for (const char* name : kRagdollNodes) {
    Transform* target = FindDeepChild(ragdollTransform, name);
    Transform* bone = FindDeepChild(&transform(), name);
    // A bone missing on either side is skipped, and what hangs on it stays with its current
    // parent.
    if (!target || !bone) continue;
    bone->SetParent(target, true);
    ResetLocal(*bone);
    // The marker's rigidbody gets a tenth more speed than the others: a velocity of 10 becomes 11
    // there.
    if (auto* rb = target->GetComponent<Rigidbody>())
      rb->SetVelocity(std::string_view(name) == "tolvane" ? velocity * 1.1f : velocity);
  }

  // Clearing the pivots stops Update from moving nodes that now belong to the ragdoll. The head
  // and aim pivots are first set straight, since nothing would bring them back later.
  bodyPivot = nullptr;
  legsPivot = nullptr;
  if (Transform* h = headPivot_damage.get()) h->SetLocalRotation(Quaternion::identity);
  headPivot_damage = nullptr;
  if (Transform* a = aimUpPivot.get()) a->SetLocalRotation(Quaternion::identity);
  aimUpPivot = nullptr;
}

void Body::TakeDamage(float damage, const Vector3& direction) {
  // Damage of 0 to 20 maps to a strength of 0 to 1, held to at least 0.1. Damage 10 gives 0.5 and
  // a turn of 7.5, damage 1 gives 0.1 and 1.5, and from 20 up it stays at 15 degrees.
  const float k = Mathf::Clamp(Mathf::InverseLerp(0, 20, damage), 0.1f, 1.0f);
  Transform* h = headPivot_damage.get();
  if (!h) return;
  // Starting from rest keeps rapid hits from adding up; each hit replaces the flinch before it.
  h->SetLocalRotation(defaultHeadRotation);
  h->Rotate(Vector3::Cross(direction, Vector3::up).normalized() * k * -15.0f, Space::World);
}

// The flag changes as the fade starts, not when it ends, so further calls during the fade are
// ignored.
void Body::Blueify(float overTime) {
  if (isBlue) return;
  StartCoroutine(BlueifyOverTime(overTime));
  isBlue = true;
}

void Body::UnBlueify(float overTime) {
  if (!isBlue) return;
  StartCoroutine(UnBlueifyOverTime(overTime));
  isBlue = false;
}

Routine Body::BlueifyOverTime(float time) { return TintOverTime(time, true); }

Routine Body::UnBlueifyOverTime(float time) { return TintOverTime(time, false); }

Routine Body::TintOverTime(float time, bool toBlue) {
  const Color white(1, 1, 1, 1), cyan(0, 1, 1, 1);
  const Color from = toBlue ? white : cyan, to = toBlue ? cyan : white;
  // The renderers are held by Ref because the fade spans frames; one destroyed meanwhile is
  // skipped when painting.
  std::vector<Ref<MeshRenderer>> renderers;
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(false)) renderers.emplace_back(r);
  auto paint = [&renderers](const Color& c) {
    for (const Ref<MeshRenderer>& r : renderers)
      if (MeshRenderer* m = r.get()) m->material()->SetColor(c);
  };
  // A time of zero or less paints the end colour directly, which also keeps the division below
  // away from zero.
  if (time <= 0) {
    paint(to);
    co_return;
  }
  for (float s = 0; s < 1; s += Time::deltaTime / time) {
    co_await EndOfFrame{};
    paint(Color::Lerp(from, to, s));
  }
  // The loop ends without painting the full colour: with a time of 2 s and frames of 0.5 s it
  // paints 0, 0.25, 0.5 and 0.75, so the last step is made here.
  paint(to);
}

Routine Body::ApplyForceOverTime(Ref<Rigidbody> rb, Vector3 force, Vector3 torque, float timeout) {
  const float deadline = Time::time + timeout;
  // The body is tested again after each frame, so its destruction ends the push early. A timeout
  // of zero applies no force.
  while (rb && Time::time < deadline) {
    rb->AddForce(force);
    rb->AddTorque(torque);
    co_await EndOfFrame{};
  }
}

Routine Body::WaitThenFixRagdoll(std::vector<Ref<Transform>> transforms) {
  co_await EndOfFrame{};
  for (const Ref<Transform>& t : transforms)
    if (Transform* x = t.get()) ResetLocal(*x);
}

void Body::PlayFootStep() {
  // The flag flips after each step, so successive steps pass false, true, false and so on to the
  // sound lookup.
  SoundManager::PlaySoundAt(FootstepZone::SurfaceToGameSound(surfaceType, stepTick), transform().position(), 0.8f);
  stepTick = !stepTick;
}

void Body::PlayParachuteSound() {
  SoundManager::PlaySoundAt(GameSound::Gameplay_ParachuteClose, transform().position(), 1);
}

void Body::PlayHealingSound() {
  SoundManager::PlaySoundAt(male ? GameSound::Gameplay_MaleHealing : GameSound::Gameplay_FemaleHealing,
                            transform().position(), 1);
}

void Body::ResetPickup() {
  if (Animator* a = anim.get()) a->SetBool("PickingUp", false);
}

void Body::Landed() {
  if (Animator* a = anim.get()) a->SetBool("InAir", false);
}

void Body::ResumeAnimations() {
  if (BodyHolder* holder = GetComponentInParent<BodyHolder>(true)) holder->ResumeAnimations();
}

}  // namespace game
