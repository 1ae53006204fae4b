/*
 * Keeps a group of bodies walking, turning and changing clothes and heads without input. Start
 * attaches the heads and launches two endless coroutines, which run independently of each other
 * and of the turning in Update.
 */
#include "game/progression/wardrobe/ClothingTester.h"

#include "engine/anim/Animator.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {

using namespace engine;

MF_COMPONENT(ClothingTester);

void ClothingTester::Describe(TypeBuilder& t) {
  t.Field("heads", &ClothingTester::heads)
      .Field("bodies", &ClothingTester::bodies)
      .Field("clothing", &ClothingTester::clothing);
}

void ClothingTester::Start() {
  // Heads and bodies are paired by index; extras in the longer list stay unpaired.
  for (std::size_t i = 0; i < heads.size() && i < bodies.size(); ++i)
    if (heads[i] && bodies[i]) bodies[i]->SetHead(heads[i].get());
  for (const Ref<Body>& body : bodies)
    if (body && body->anim) body->anim->SetTrigger("walk");
  StartCoroutine(DressBodies());
  StartCoroutine(SwitchHeads());
}

void ClothingTester::Update() {
  // The angle comes from total time, not from adding steps, so it does not depend on frame rate:
  // 20 degrees a second, a full turn in 18 seconds.
  const Quaternion turn = Quaternion::Euler(0, 20 * Time::time, 0);
  for (const Ref<Body>& body : bodies)
    if (body) body->transform().SetRotation(turn);
}

Routine ClothingTester::DressBodies() {
  while (true) {
    co_await Seconds{0.2};
    // A one in ten chance every 0.2 seconds clears the clothes about once every 2 seconds on
    // average.
    if (Random::value() < 0.1f)
      for (const Ref<Body>& body : bodies)
        if (body) body->ClearClothing();
    // Goes back to the wait at the top, so an empty list does not spin.
    if (clothing.empty()) continue;
    // Drawn once per pass, so every body gets its own copy of the same item.
    const TemplateRef& item = clothing[static_cast<std::size_t>(Random::Range(0, static_cast<int>(clothing.size())))];
    for (const Ref<Body>& body : bodies) {
      if (!body) continue;
      GameObject* copy = Instantiate(item);
      if (!copy) continue;
      copy->SetActive(true);
      if (Clothing* c = copy->GetComponent<Clothing>())
        body->RigClothing(c, true, true);
      else
        Object::Destroy(copy);
    }
  }
}

Routine ClothingTester::SwitchHeads() {
  // Shooting heads appear after 1 second, normal ones after 2, shooting ones again after 3.
  co_await Seconds{1};
  while (true) {
    for (const Ref<Head>& head : heads)
      if (head) head->ShowShootingHead();
    co_await Seconds{1};
    for (const Ref<Head>& head : heads)
      if (head) head->ShowNormalHead();
    co_await Seconds{1};
  }
}

}  // namespace game
