/*
 * Turns a catalogue id into a grid cell with a model preview, and handles presses on it. Populate
 * borrows a pooled clothing instance, copies its world model, takes over its type, unlock type and
 * rarity, and recycles it, so later calls work from the entry's own fields. A press either runs
 * the unlock action or toggles the item as worn and closes the panel. Unlock runs Populate again
 * under the same id, which is why Populate first clears what an earlier run left behind.
 */
#include "game/progression/wardrobe/ClothingPanelEntry.h"

#include <cmath>

#include "engine/core/Bounds.h"
#include "engine/core/Quaternion.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/catalogue/CatalogueCodecs.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/jobs/ObjectPoolManager.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/outreach/SocialPrize.h"
#include "game/progression/wardrobe/ClothingPanel.h"
#include "game/progression/wardrobe/WardrobeCalls.h"
#include "game/ui/hud/SlotModelFit.h"
#include "game/ui/portraits/ShareSnapshot.h"

namespace game {

using namespace engine;

MF_COMPONENT(ClothingPanelEntry);

namespace {

// Searches depth first and returns the first match. An inactive child is skipped with everything
// below it, while a child of the right name but without an Image is still searched inside.
Image* FindLockIcon(Transform& t) {
  for (Transform* child : t.children()) {
    if (!child->gameObject().activeSelf()) continue;
    if (child->gameObject().name == "LockIcon")
      if (auto* image = child->gameObject().GetComponent<Image>()) return image;
    if (Image* found = FindLockIcon(*child)) return found;
  }
  return nullptr;
}

void Show(const Ref<GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace

void ClothingPanelEntry::Describe(TypeBuilder& t) {
  t.Field("lockObject", &ClothingPanelEntry::lockObject)
      .Field("lockText", &ClothingPanelEntry::lockText)
      .Field("clothingPanel", &ClothingPanelEntry::clothingPanel)
      .Field("selectedImage", &ClothingPanelEntry::selectedImage)
      .Field("scrollRect", &ClothingPanelEntry::scrollRect)
      .Field("contents", &ClothingPanelEntry::contents)
      .Field("mainImage", &ClothingPanelEntry::mainImage)
      .Field("centerTransform", &ClothingPanelEntry::centerTransform)
      .Field("clothingParentTransform", &ClothingPanelEntry::clothingParentTransform)
      .Field("scalerTransform", &ClothingPanelEntry::scalerTransform)
      .Field("leftLimit", &ClothingPanelEntry::leftLimit)
      .Field("rightLimit", &ClothingPanelEntry::rightLimit)
      .Field("bottomLimit", &ClothingPanelEntry::bottomLimit)
      .Field("topLimit", &ClothingPanelEntry::topLimit)
      .Field("itemRotation", &ClothingPanelEntry::itemRotation)
      .Field("rarityBackground", &ClothingPanelEntry::rarityBackground)
      .Field("rarityForeground", &ClothingPanelEntry::rarityForeground)
      .Field("rarityColors", &ClothingPanelEntry::rarityColors)
      .Field("scalingFactor", &ClothingPanelEntry::scalingFactor)
      .Field("locked_facebook", &ClothingPanelEntry::locked_facebook)
      .Field("locked_twitter", &ClothingPanelEntry::locked_twitter)
      .Field("locked_rate", &ClothingPanelEntry::locked_rate)
      .Field("locked_youtube", &ClothingPanelEntry::locked_youtube)
      .Field("locked_share", &ClothingPanelEntry::locked_share)
      .Field("border", &ClothingPanelEntry::border)
      .Field("lockIconImage", &ClothingPanelEntry::lockIconImage)
      .Field("id", &ClothingPanelEntry::id)
      .Method("OnButtonPressed", &ClothingPanelEntry::OnButtonPressed);
}

void ClothingPanelEntry::Start() { Show(contents, false); }

void ClothingPanelEntry::Update() {
  const float y = transform().position().y;
  // lastY changes only when this test passes, so slow scrolling adds up: two moves of 0.06 in the
  // same direction make 0.12 and trigger the check.
  if (std::fabs(y - lastY) <= 0.1f) return;
  if (scrollRect) {
    const float height = std::fabs(scrollRect->InverseTransformPoint(transform().position()).y);
    // The distance is taken in the scroll rectangle's own space from its origin, so canvas scaling
    // does not matter. With a height of 600, entries up to 420 away are shown.
    shouldShow = height <= 0.7f * scrollRect->rect().height;
    GameObject* center = centerTransform ? &centerTransform->gameObject() : nullptr;
    // Compares with the object's real state, so the switches run only when visibility changes.
    if (center && shouldShow != center->activeSelf()) {
      if (mainImage) mainImage->SetEnabled(shouldShow);
      center->SetActive(shouldShow);
      Show(border, shouldShow);
    }
  }
  lastY = y;
}

// Can run more than once on the same entry. When no usable item comes back, the entry destroys its
// own object and returns, leaving id unset by this call.
void ClothingPanelEntry::Populate(std::string_view clothingId, int atIndex) {
  // The icon is looked up once and kept. It may be switched off further down, and a later search
  // would then pass over it, since inactive children are skipped.
  if (!lockIconImage && lockObject) lockIconImage = FindLockIcon(lockObject->transform());
  index = atIndex;
  PrefabFactory* factory = PrefabFactory::Instance();
  GameObject* instance = factory ? factory->CreateClothingPrefab(clothingId) : nullptr;
  if (!instance) {
    Object::Destroy(&gameObject());
    return;
  }
  Clothing* item = instance->GetComponent<Clothing>();
  if (!item || !item->worldModel) {
    // The instance came from the pool, so it goes back there even when the entry gives up.
    ObjectPoolManager::DestroyPooled(instance);
    Object::Destroy(&gameObject());
    return;
  }

  // The old preview is replaced here; without this, a second run would leave two models in the
  // cell.
  if (preview_) Object::Destroy(preview_.get());
  GameObject* copy = Instantiate(item->worldModel);
  preview_ = copy;
  if (copy && centerTransform && clothingParentTransform && scalerTransform) {
    Transform& center = *centerTransform;
    Transform& holder = *clothingParentTransform;
    Transform& scaler = *scalerTransform;
    // An earlier run leaves the scaler scaled and rotated. It is reset, and the holder is moved
    // out beside the centre, so the model is measured without either effect.
    scaler.SetParent(&center, false);
    scaler.SetLocalScale(Vector3::one);
    scaler.SetLocalPosition(Vector3::zero);
    scaler.SetLocalRotation(Quaternion::identity);
    holder.SetParent(center.parent(), false);
    holder.SetLocalPosition(Vector3::zero);
    SlotFitSet set;
    set.holder = clothingParentTransform;
    SlotModelFit::Mount(set, copy->transform());

    bool empty = true;
    // Only the new copy's active renderers are measured, so an old preview still waiting for
    // destruction cannot shift the box.
    const Bounds box = SlotModelFit::ActiveBounds(copy->GetComponentsInChildren<MeshRenderer>(false), empty);
    // Moves the holder by the gap between the box's middle and the centre. With the centre at x 5,
    // the box's middle at 7 and the holder at 4, the holder goes to 2 and the box's middle lands
    // on 5. A model without active renderers has no usable box and stays where it is.
    if (!empty) holder.SetPosition(holder.position() + center.position() - box.center);
    // Keeps the world position, so the centring survives the change of parent. The scaler sits on
    // the centre, so scale and rotation then work around the model's middle.
    holder.SetParent(&scaler, true);
    scaler.SetLocalScale(Vector3::one * scalingFactor);
  } else if (copy) {
    // Without its markers the preview still goes with the entry.
    copy->transform().SetParent(&transform(), false);
  }
  // Inactive renderers are included because Update may have switched the centre off.
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    r->castShadows = false;
    r->receiveShadows = false;
  }
  if (copy) SlotModelFit::SetLayerRecursively(*copy, Layers::UI);

  Show(lockObject, false);
  locked = false;
  if (!item->IsUnlocked()) {
    // All overlays are cleared first, because the switch below only turns one on and would leave
    // an earlier one showing.
    for (const Ref<GameObject>* overlay :
         {&locked_facebook, &locked_twitter, &locked_rate, &locked_youtube, &locked_share})
      Show(*overlay, false);
    if (lockIconImage) lockIconImage->gameObject().SetActive(false);
    switch (item->unlockType) {
      case Clothing::UnlockType::FACEBOOK_LIKE: Show(locked_facebook, true); break;
      case Clothing::UnlockType::TWITTER_FOLLOW: Show(locked_twitter, true); break;
      case Clothing::UnlockType::YOUTUBE_SUBSCRIBE: Show(locked_youtube, true); break;
      case Clothing::UnlockType::SHARE_SOCIAL: Show(locked_share, true); break;
      case Clothing::UnlockType::RATE_US: Show(locked_rate, true); break;
      default:
        if (lockIconImage) lockIconImage->gameObject().SetActive(true);
        break;
    }
  }

  id = std::string(clothingId);
  type = item->type;
  unlockType = item->unlockType;
  // Clears the worn mark; the panel selects the worn entry itself once the whole list is built.
  Deselect();

  const auto rarity = static_cast<std::size_t>(item->rarity);
  auto paint = [this](const Color& c) {
    if (rarityBackground) rarityBackground->color = c;
    if (rarityForeground) rarityForeground->color = c;
  };
  // The sign is tested on the int, since a negative rarity would become a huge size_t. A rarity
  // without a colour leaves the frame as it was: with four colours, value 4 paints nothing.
  if (static_cast<int>(item->rarity) >= 0 && rarity < rarityColors.size()) paint(rarityColors[rarity]);
  // Comes after the rarity colour so that it overrides it for items not unlocked through crates.
  if (unlockType != Clothing::UnlockType::LOOTBOX) paint(Color(kSpecialFrame));
  // The rotation is applied last because the bounds above were measured with the scaler unrotated.
  if (scalerTransform)
    scalerTransform->SetLocalRotation(Quaternion::Euler(itemRotation.x, itemRotation.y, itemRotation.z));
  // The item must not be read after this line; everything needed from it has been copied into the
  // entry.
  item->Recycle();
}

void ClothingPanelEntry::Select() {
  Show(selectedImage, true);
  if (clothingPanel) clothingPanel->ScrollToIndex(index);
}

void ClothingPanelEntry::Deselect() { Show(selectedImage, false); }

void ClothingPanelEntry::Unlock() {
  Clothing::UnlockId(id);
  // Populate takes a view and assigns id while it runs, so it is given a copy instead of a view
  // into id itself.
  const std::string again = id;
  Populate(again, index);
}

void ClothingPanelEntry::RunUnlockAction() {
  // The social page or the share sheet unlocks this entry once the player comes back.
  SocialPrize* social = SocialPrize::Instance();
  // Crate items have no page to open, so the press only plays the error sound and blinks the icon.
  // The other types hand this entry over, so that it can be unlocked later.
  switch (unlockType) {
    case Clothing::UnlockType::LOOTBOX:
      SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
      BlinkLockIcon();
      break;
    case Clothing::UnlockType::FACEBOOK_LIKE:
      if (social) social->OpenFacebook(*this);
      break;
    case Clothing::UnlockType::TWITTER_FOLLOW:
      if (social) social->OpenTwitter(*this);
      break;
    case Clothing::UnlockType::YOUTUBE_SUBSCRIBE:
      if (social) social->OpenYoutube(*this);
      break;
    case Clothing::UnlockType::RATE_US:
      if (social) social->OpenRateUs(*this);
      break;
    case Clothing::UnlockType::SHARE_SOCIAL:
      if (ShareSnapshot* share = ShareSnapshot::Instance()) share->Share(this);
      break;
    case Clothing::UnlockType::NONE: break;
  }
}

void ClothingPanelEntry::OnButtonPressed() {
  if (locked || id.empty()) {
    RunUnlockAction();
    return;
  }
  // Decided before the selection changes, as the comparison would give the opposite answer
  // afterwards. Pressing the worn item takes it off; pressing another replaces it.
  const bool wear = Clothing::SelectedClothingId(type) != id;
  if (wear) {
    Clothing::SelectClothing(type, id);
    SoundManager::PlaySound2D(GameSound::Gameplay_Equip_Clothing, 1);
  } else {
    Clothing::DeselectClothing(type);
    SoundManager::PlaySound2D(GameSound::Menu_Remove_Clothing, 1);
  }
  // A local reference lets the panel be reached without going through this entry once hiding the
  // list has destroyed it.
  Ref<ClothingPanel> panel = clothingPanel;
  WardrobeCalls::AfterWornChange();
  if (panel) panel->gameObject().SetActive(false);
  // Hiding the list has destroyed its entries, this one too: only survivors are touched.
  if (panel) panel->DeselectAll();
  if (wear && !gameObject().destroyPending()) Select();
}

void ClothingPanelEntry::BlinkLockIcon() {
  if (lockIconImage) StartCoroutine(Blink(lockIconImage));
}

// Static and given its own reference, so it needs nothing from the entry. The icon may be
// destroyed during the wait, so it is tested again before turning white.
Routine ClothingPanelEntry::Blink(Ref<Image> icon) {
  if (icon) icon->color = Color(Color32(255, 150, 150, 255));
  co_await Seconds{0.1};
  if (icon) icon->color = Color::white;
}

}  // namespace game
