#include "game/progression/wardrobe/HeadListPanel.h"

#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/combat/body/Head.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/progression/wardrobe/HeadListEntry.h"

namespace game {

using namespace engine;

void HeadListPanel::Describe(TypeBuilder& t) {
  t.Field("entryParent", &HeadListPanel::entryParent)
      .Field("entryProto", &HeadListPanel::entryProto)
      .Field("dismissButton", &HeadListPanel::dismissButton)
      .Field("scrollRect", &HeadListPanel::scrollRect)
      .Field("loadingBar", &HeadListPanel::loadingBar)
      .Field("loadingCover", &HeadListPanel::loadingCover)
      .Method("ScrollToIndex", &HeadListPanel::ScrollToIndex);
}

float HeadListPanel::ScrollPosition(int index, int total) {
  if (index <= 1) return 0;
  if (index <= total - 3) return Mathf::Lerp(0.0f, 1.0f, Mathf::InverseLerp(2.0f, float(total - 3), float(index)));
  return 1;
}

void HeadListPanel::ScrollToIndex(int index) {
  if (!scrollRect) return;
  scrollRect->SetHorizontalNormalizedPosition(ScrollPosition(index, totalIndices));
  scrollRect->StopMovement();
}

float HeadListPanel::HorizontalNormalizedPosition() const {
  return scrollRect ? scrollRect->horizontalNormalizedPosition() : 0.0f;
}

void HeadListPanel::Awake() {
  if (entryProto) entryProto->gameObject().SetActive(false);
}

void HeadListPanel::OnEnable() {
  if (populated) return;
  populateJob.Kill();
  // A build hidden half way was killed with its entries; this only guards a list whose
  // entries were left by other means.
  DestroyEntries();
  populateJob = Job(Populate());
}

void HeadListPanel::OnDisable() { Depopulate(); }

void HeadListPanel::Depopulate() {
  // Also while building: a build left running would add its entries beside the next one's.
  populateJob.Kill();
  populateJob = Job();
  DestroyEntries();
  populated = false;
}

void HeadListPanel::DestroyEntries() {
  if (!entryParent) return;
  // While the list itself is being destroyed its entries go with it; queueing them as well
  // would leave the destroy queue holding objects already freed.
  for (Transform* t = entryParent.get(); t; t = t->parent())
    if (t->gameObject().destroyPending()) return;
  const GameObject* proto = entryProto ? &entryProto->gameObject() : nullptr;
  for (Transform* child : entryParent->children())
    if (&child->gameObject() != proto) Object::Destroy(&child->gameObject());
}

Routine HeadListPanel::Populate() {
  Ref<HeadListPanel> self(this);
  if (loadingCover) loadingCover->SetActive(true);
  if (loadingBar) loadingBar->SetFillAmount(0);
  if (dismissButton) dismissButton->interactable = false;

  std::vector<std::string> ids;
  if (PrefabFactory* factory = PrefabFactory::Instance())
    for (const PrefabFactory::PrefabEntry& e : factory->headEntries) ids.push_back(e.id);
  const int count = static_cast<int>(ids.size());
  totalIndices = count;
  int selectedIndex = 0;
  const std::string selectedId = Head::SelectedHeadId();

  for (int i = 0; i < count; ++i) {
    if (!self) co_return;
    if (entryParent && entryProto) {
      const Transform& protoT = entryProto->transform();
      GameObject* copy = Instantiate(entryProto->gameObject(), protoT.position(), protoT.rotation(), entryParent.get());
      copy->SetActive(true);
      if (HeadListEntry* entry = copy->GetComponent<HeadListEntry>()) entry->Populate(ids[std::size_t(i)], i);
    }
    if (selectedId == ids[std::size_t(i)]) selectedIndex = i;
    // A list of one entry is full at its only entry.
    if (loadingBar) loadingBar->SetFillAmount(count > 1 ? float(i) / float(count - 1) : 1.0f);
    if (i % 2 == 0) co_await EndOfFrame{};
  }

  co_await EndOfFrame{};
  if (!self) co_return;
  ScrollToIndex(selectedIndex);
  co_await EndOfFrame{};
  if (!self) co_return;
  if (loadingCover) loadingCover->SetActive(false);
  if (dismissButton) dismissButton->interactable = true;
  populated = true;
}

}  // namespace game
