/*
 * Fills one list entry with a head's preview and keeps its face, lock and selection marks in step
 * with the stored choice. The list calls Populate for each copy it makes; subclasses supply the
 * mounting, the press sound and the owning list. A press stores the id, has the stand rebuild its
 * figure and hides the list. Hiding runs the list's Depopulate, which destroys this entry while
 * its own press handler is still running, so the last steps test for that.
 */
#include "game/progression/wardrobe/HeadListEntry.h"


#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/body/BodyPart.h"
#include "game/combat/body/Head.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/wardrobe/HeadListPanel.h"
#include "game/ui/portraits/SoldierStand.h"

namespace game {

using namespace engine;

void HeadListEntry::Describe(TypeBuilder& t) {
  t.Field("lockObject", &HeadListEntry::lockObject)
      .Field("lockText", &HeadListEntry::lockText)
      .Field("selectedImage", &HeadListEntry::selectedImage)
      .Field("scrollRect", &HeadListEntry::scrollRect)
      .Field("contents", &HeadListEntry::contents)
      .Field("mainImage", &HeadListEntry::mainImage)
      .Method("Select", &HeadListEntry::Select)
      .Method("Deselect", &HeadListEntry::Deselect)
      .Method("OnButtonPressed", &HeadListEntry::OnButtonPressed);
}

void HeadListEntry::Populate(std::string_view headId, int atIndex) {
  index = atIndex;
  Head* head = Head::Create(headId);
  if (!head) {
    Object::Destroy(&gameObject());
    return;
  }
  if (!MountPreview(*head)) {
    Object::Destroy(&gameObject());
    return;
  }
  // The catalogue leaves a new head switched off; a preview must show it. Its own first frame
  // must not put back the normal face over the chosen one's shooting face.
  head->skipNormalStart = true;
  head->gameObject().SetActive(true);
  for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    r->castShadows = false;
    r->receiveShadows = false;
  }

  locked = !BodyPart::IsUnlocked(headId);
  if (lockObject) lockObject->SetActive(locked);

  id = std::string(headId);
  // Only the worn head's entry marks itself, and Select() also scrolls the list to it. The
  // coroutine sets the shooting face a second time at the end of the frame, once the head has been
  // switched on.
  if (id == Head::SelectedHeadId()) {
    Select();
    StartCoroutine(switchHead(true));
  } else {
    Deselect();
  }
}

void HeadListEntry::Select() {
  if (selectedImage) selectedImage->SetActive(true);
  SwitchHead(true);
  if (HeadListPanel* owner = Owner()) owner->ScrollToIndex(index);
}

void HeadListEntry::Deselect() {
  if (selectedImage) selectedImage->SetActive(false);
  SwitchHead(false);
}

void HeadListEntry::SwitchHead(bool shooting) {
  Head* head = gameObject().GetComponentInChildren<Head>(false);
  if (!head) return;
  if (shooting)
    head->ShowShootingHead();
  else
    head->ShowNormalHead();
}

Routine HeadListEntry::switchHead(bool shooting) {
  co_await EndOfFrame{};
  SwitchHead(shooting);
}

void HeadListEntry::OnButtonPressed() {
  // The id stays empty until Populate has mounted a preview, so an entry without a head refuses
  // the press just as a locked one does.
  if (locked || id.empty()) {
    SoundManager::PlaySound2D(GameSound::Menu_Error, 1);
    return;
  }
  // Stored before the stand repopulates, because the stand asks Head::SelectedHeadId() which head
  // to build.
  PlayerPrefs::SetString("selectedHead", id);
  if (SoldierStand* stand = SoldierStand::Instance()) stand->Repopulate();
  SoundManager::PlaySound2D(PressSound(), 1);
  // The owner and a reference to this entry are taken before the list is hidden, since the entry
  // may be gone or queued for destruction afterwards.
  HeadListPanel* owner = Owner();
  Ref<HeadListEntry> self(this);
  if (owner) owner->gameObject().SetActive(false);
  AfterPress();
  // Hiding the list destroyed its entries, this one too: those are left alone.
  if (owner && owner->entryParent)
    for (HeadListEntry* e : owner->entryParent->gameObject().GetComponentsInChildren<HeadListEntry>(false))
      if (!e->gameObject().destroyPending()) e->Deselect();
  if (self && !gameObject().destroyPending()) Select();
}

}  // namespace game
