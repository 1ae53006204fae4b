// The menu character stand's figure.
#include "game/ui/portraits/SoldierStand.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/combat/weapons/Gun.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/util/Util.h"
#include "game/progression/wardrobe/Clothing.h"

namespace game {

using namespace engine;

// Builds the menu's soldier from the current selection. Repopulate does the work: it clears the
// stand, creates head and body, rigs the selected clothing and the default gun, and starts a
// coroutine that moves the figure to its display layer at the end of the frame. OnEnable runs it
// each time the stand is enabled, and other code can reach it through the static Instance.
MF_COMPONENT(SoldierStand);

namespace {
[[maybe_unused]] const bool kReset = FrameHooks::OnReset("soldier stand", [] { SoldierStand::ResetStatics(); });
}  // namespace

void SoldierStand::Describe(TypeBuilder& t) {
  t.Field("bodyParent", &SoldierStand::bodyParent).Method("Repopulate", &SoldierStand::Repopulate);
}

void SoldierStand::Awake() {
  instance_ = this;
  Object::DontDestroyOnLoad(&gameObject());
}

void SoldierStand::OnEnable() { Repopulate(); }

void SoldierStand::OnDestroy() {
  if (instance_.get() == this) instance_.Reset();
}

void SoldierStand::Repopulate() {
  Transform* stand = bodyParent.get();
  if (stand) {
    // Clothing is recycled before the old body is destroyed, as destroying the body would take the
    // pieces still under it along. The pieces are held as Refs and checked one by one, so one that
    // disappears meanwhile is skipped.
    std::vector<Ref<Clothing>> worn;
    for (Clothing* c : stand->gameObject().GetComponentsInChildren<Clothing>(true)) worn.emplace_back(*c);
    for (const Ref<Clothing>& c : worn)
      if (c) c->Recycle();
    const std::vector<Transform*> children = stand->children();
    for (Transform* child : children) Object::Destroy(&child->gameObject());
  }
  // Reset ahead of the early return below, so that Figure() gives null rather than the old body
  // when no new one can be made.
  figure_.Reset();

  Head* head = Head::Create(Head::SelectedHeadId());
  Body* body = Body::Create(head ? head->male : true);
  if (!body) {
    // Still unattached at this point, the head would otherwise be left behind in the scene.
    if (head) Object::Destroy(&head->gameObject());
    return;
  }
  figure_ = &body->gameObject();
  if (body->anim) body->anim->SetTrigger("Menu");
  Transform& t = body->transform();
  // The local values that follow are relative to the stand, so parenting comes first.
  t.SetParent(stand, false);
  t.SetLocalPosition(Vector3::zero);
  t.SetLocalScale(Vector3::one);
  t.SetLocalRotation(Quaternion::identity);
  body->RigHead(head);
  // A head comes switched off; left so, the stand would show neither the selected head nor the
  // hat and mask worn on it.
  if (head) head->gameObject().SetActive(true);
  body->RigAimUpPivot();

  PrefabFactory* factory = PrefabFactory::Instance();
  // Runs after RigHead because the hat and mask are worn on the head. Each type gives at most one
  // piece, and a type with no selected id is left bare.
  for (Clothing::Type type : {Clothing::Type::HAT, Clothing::Type::MASK, Clothing::Type::SHIRT, Clothing::Type::PANTS,
                              Clothing::Type::SHOES}) {
    const std::string id = Clothing::SelectedClothingId(type);
    if (id.empty() || !factory) continue;
    GameObject* model = factory->CreateClothingPrefab(id);
    if (!model) continue;
    // A model without a Clothing component cannot be rigged and is returned to the pool.
    if (Clothing* c = model->GetComponent<Clothing>()) body->RigClothing(c, true, false);
    else ObjectPoolManager::DestroyPooled(model);
  }

  if (Gun* gun = Gun::CreateFromDescriptor(std::make_shared<Gun::GunDescriptor>(Gun::DefaultDescriptor()))) {
    body->RigGun(gun);
    // No parent after RigGun means the gun was not mounted, so it is returned too.
    if (gun->transform().parent() == nullptr) ObjectPoolManager::DestroyPooled(&gun->gameObject());
  }
  StartCoroutine(LayerAtEndOfFrame(figure_));
}

Routine SoldierStand::LayerAtEndOfFrame(Ref<GameObject> figure) {
  co_await EndOfFrame{};
  // If another Repopulate has destroyed this figure before the frame ended, there is nothing to
  // do; the newer figure has its own coroutine.
  if (figure) Util::SetLayerRecursively(figure.get(), Layers::UI_World);
}

}  // namespace game
