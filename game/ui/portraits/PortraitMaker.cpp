// Building, rendering, reading back and sharing a portrait figure.
#include "game/ui/portraits/PortraitMaker.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Rect.h"
#include "engine/core/StringUtil.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/combat/body/Body.h"
#include "game/combat/body/Head.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/util/Util.h"
#include "game/progression/wardrobe/ClothingPanelEntry.h"
#include "game/ui/menus/MenuWindows.h"
#include "game/ui/menus/MenusManager.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

namespace {

// A model without a clothing component is not worn; it goes back where it came from.
Clothing* ClothingOf(GameObject* model) {
  if (!model) return nullptr;
  if (Clothing* c = model->GetComponent<Clothing>()) return c;
  ObjectPoolManager::DestroyPooled(model);
  return nullptr;
}

// Any other kind of entry is told by message.
void UnlockEntry(Behaviour& entry) {
  if (auto* listEntry = dynamic_cast<ClothingPanelEntry*>(&entry)) {
    listEntry->Unlock();
    return;
  }
  entry.gameObject().SendMessage("Unlock");
}

void DestroyChildren(Transform* parent) {
  if (!parent) return;
  // Walks a copy of the child list, so that destroying a child cannot disturb the iteration.
  const std::vector<Transform*> children = parent->children();
  for (Transform* child : children) Object::Destroy(&child->gameObject());
}

}  // namespace

void PortraitMaker::Describe(TypeBuilder& t) {
  t.Field("camera", &PortraitMaker::camera)
      .Field("bodyParent", &PortraitMaker::bodyParent)
      .Field("snapshotRenderTexture", &PortraitMaker::snapshotRenderTexture)
      .Field("rankText", &PortraitMaker::rankText)
      .Field("rankPlaqueImages", &PortraitMaker::rankPlaqueImages)
      .Field("storeLink", &PortraitMaker::storeLink)
      .Method("MakeHighestSnapshot", &PortraitMaker::MakeHighestSnapshot)
      .Method("ProcessSnapshot", &PortraitMaker::ProcessSnapshot)
      .Method("Share", &PortraitMaker::Share);
}

void PortraitMaker::Start() { MakeHighestSnapshot(); }

// Only a record that was actually read reaches OnStoredRecord; the default one is stored and built
// without that call.
void PortraitMaker::MakeHighestSnapshot() {
  std::optional<HighScoreInfo> info = HighScoreInfo::ReadStored();
  if (info) {
    OnStoredRecord(*info);
  } else {
    info = HighScoreInfo::Default();
    HighScoreInfo::Store(*info);
  }
  MakeSnapshot(info->headId, info->baseClothingIds, info->armor, info->guns, info->rank);
}

// Replaces the figure under the stand point in one pass, then leaves the render to a coroutine. If
// no body can be made, the rank text and plaques are still updated and the camera still renders,
// with no new figure.
void PortraitMaker::MakeSnapshot(const std::string& headId, const std::vector<std::string>& baseClothingIds,
                                 const std::vector<std::optional<Clothing::ClothingComboDescriptor>>& armor,
                                 const std::vector<std::optional<Gun::GunDescriptor>>& guns, int rank) {
  DestroyChildren(bodyParent.get());
  figure_.Reset();
  lastRank = rank;

  Head* head = Head::Create(headId);
  // The body follows the head's male flag; without a head it is created with true.
  Body* body = Body::Create(head ? head->male : true);
  // The head is not attached to anything yet, so without a body it has to be destroyed here or it
  // would stay loose in the scene.
  if (!body && head) Object::Destroy(&head->gameObject());
  PrefabFactory* factory = PrefabFactory::Instance();
  if (body) {
    figure_ = &body->gameObject();
    if (body->anim) {
      body->anim->SetTrigger("Snapshot");
      // The subclass picks the pose: HighScoreSnapshot derives it from the rank, ShareSnapshot
      // uses 6 for every rank.
      body->anim->SetInteger("Pose", Pose(rank));
    }
    Transform& t = body->transform();
    // Parented first, so that the local position, scale and rotation set next are relative to the
    // stand point.
    t.SetParent(bodyParent.get(), false);
    t.SetLocalPosition(Vector3::zero);
    PlaceFigure(t);
    body->RigHead(head);
    // A head comes switched off; the portrait is of a face, so it is shown once mounted.
    if (head) head->gameObject().SetActive(true);
    body->RigAimUpPivot();

    for (const std::string& id : baseClothingIds)
      if (Clothing* c = ClothingOf(factory ? factory->CreateClothingPrefab(id) : nullptr))
        body->RigClothing(c, true, true);

    for (const auto& combo : armor) {
      // Armour slots are optional; an empty slot or a combo without parts adds nothing.
      if (!combo || combo->clothingParts.empty()) continue;
      // Marks the first part that is really made, not the first listed: if part 0 of three yields
      // no clothing, part 1 is rigged with true and part 2 with false.
      bool first = true;
      for (const Clothing::ClothingDescriptor& part : combo->clothingParts) {
        Clothing* c = ClothingOf(factory ? factory->CreateClothingPrefab(part.id) : nullptr);
        if (!c) continue;
        // Every part takes the type of its combo, and takes it before RigClothing sees the piece.
        c->type = combo->type;
        body->RigClothing(c, first, true);
        first = false;
      }
    }

    // A single gun is shown, the one BestGun picks; when it picks none, the figure is left
    // unarmed.
    if (std::optional<Gun::GunDescriptor> best = HighScoreInfo::BestGun(guns)) {
      if (Gun* gun = Gun::CreateFromDescriptor(std::make_shared<Gun::GunDescriptor>(*best))) {
        body->RigGun(gun);
        // A gun that still has no parent after RigGun was not mounted, so it goes back to the pool
        // instead of lingering in the scene.
        if (gun->transform().parent() == nullptr) ObjectPoolManager::DestroyPooled(&gun->gameObject());
      }
    }
  }

  // Plaque i stands for rank i + 1: rank 3 shows index 2 and hides the rest, while a rank below 1
  // or past the list hides them all.
  for (std::size_t i = 0; i < rankPlaqueImages.size(); ++i)
    if (GameObject* plaque = rankPlaqueImages[i].get()) plaque->SetActive(rank == static_cast<int>(i) + 1);
  if (rankText) rankText->text = HighScoreInfo::RankText(rank);
  if (body) body->ShowShootingHead();
  StartCoroutine(Capture(figure_));
}

// Holds its own Ref to the figure it was started for. If a rebuild destroys that figure during the
// first wait, the layer change is skipped, but the camera still renders.
Routine PortraitMaker::Capture(Ref<GameObject> figure) {
  co_await EndOfFrame{};
  if (figure) Util::SetLayerRecursively(figure.get(), Layers::HighScoreSnapshot);
  co_await Seconds{0.15f};
  // Nothing is read back here: the camera's OnPostRender hook calls ProcessSnapshot when the
  // render is done.
  if (camera) camera->Render();
}

void PortraitMaker::ProcessSnapshot() {
  RenderTexturePtr target = snapshotRenderTexture;
  if (!target) return;
  snapshotTexture = std::make_shared<Texture2D>(target->width(), target->height(), TextureFormat::ARGB32, false);
  // ReadPixels is given no source and reads the active render target, so the target must be active
  // before the call and is released after it. OnPictureReady comes last because it hands out the
  // filled texture.
  RenderTexture::SetActive(target);
  snapshotTexture->ReadPixels(Rect(0, 0, static_cast<float>(target->width()), static_cast<float>(target->height())), 0,
                              0);
  snapshotTexture->Apply();
  RenderTexture::SetActive(nullptr);
  OnPictureReady();
}

// A null entry is allowed and means that the share unlocks nothing, as with the best-placement
// share button.
void PortraitMaker::Share(Behaviour* e) {
  if (!snapshotTexture) return;
  MenusManager* menus = MenusManager::Instance();
  const bool resultsOpen = menus && menus->GetCurMenuType() == MenuType::MP_MATCH_OVER;
  ShareContent content;
  content.text = ShareText(resultsOpen);
  content.png = snapshotTexture->EncodeToPNG();
  const Vector3 touch = Input::mousePosition();
  content.anchorX = touch.x;
  content.anchorY = touch.y;
  // The sheet may close after this portrait is gone, so the callback checks a Ref before using it.
  Ref<PortraitMaker> self = this;
  Services::Share().Share(std::move(content), [self](const ShareResult& result) {
    if (PortraitMaker* maker = self.get()) maker->ShareClosed(result);
  });
  // Overwritten by null as well, so a share without an entry forgets the entry of an earlier one.
  prizeEntry = e;
}

void PortraitMaker::ShareClosed(const ShareResult& result) {
  Debug::Log(Str("Share closed: ", result.completed ? "completed" : "not completed",
                 result.error.empty() ? "" : " (" + result.error + ")"));
  // Needs both the subclass's consent and an entry that still exists. A share that was not
  // completed unlocks nothing for HighScoreSnapshot but does for ShareSnapshot. The confirmation
  // window opens only after an unlock.
  if (!UnlocksOn(result) || !prizeEntry) return;
  UnlockEntry(*prizeEntry);
  if (ConfirmationWindow* window = ConfirmationWindow::Instance()) window->Open(Localizer::String("mf_1"));
}

}  // namespace game
