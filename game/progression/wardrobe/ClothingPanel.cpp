/*
 * Fills a scrolling grid with clothing entries when its object is enabled and empties it when
 * disabled. The Populate job clones the prototype for each starter item of clothingType, spreading
 * the work over frames, then selects the worn entry. That selection comes back through
 * ScrollToIndex, which relies on the totalIndices the job stored. The populated flag and
 * populateJob together tell whether a build is finished, under way or absent, and Depopulate uses
 * both to decide if there is anything to undo.
 */
#include "game/progression/wardrobe/ClothingPanel.h"

#include <string>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/catalogue/CatalogueCodecs.h"
#include "game/core/catalogue/PrefabFactory.h"
#include "game/core/sound/SoundManager.h"
#include "game/progression/wardrobe/ClothingPanelEntry.h"
#include "game/progression/wardrobe/WardrobeCalls.h"
#include "game/ui/hud/SlotModelFit.h"

namespace game {

using namespace engine;

MF_COMPONENT(ClothingPanel);

void ClothingPanel::Describe(TypeBuilder& t) {
  t.Field("clothingType", &ClothingPanel::clothingType)
      .Field("entryParent", &ClothingPanel::entryParent)
      .Field("entryProto", &ClothingPanel::entryProto)
      .Field("dismissButton", &ClothingPanel::dismissButton)
      .Field("scrollRect", &ClothingPanel::scrollRect)
      .Field("loadingBar", &ClothingPanel::loadingBar)
      .Field("loadingCover", &ClothingPanel::loadingCover)
      .Field("removeButton", &ClothingPanel::removeButton)
      .Method("RemoveClothing", &ClothingPanel::RemoveClothing)
      .Method("Depopulate", &ClothingPanel::Depopulate);
}

// The prototype stays inactive, so its copies start inactive too and Populate has to switch each
// one on.
void ClothingPanel::Awake() {
  if (entryProto) entryProto->gameObject().SetActive(false);
}

void ClothingPanel::OnEnable() { StartPopulating(); }

void ClothingPanel::OnDisable() { Depopulate(); }

void ClothingPanel::StartPopulating() {
  // This starts a build without removing old entries, so a half-built list must go through
  // Depopulate first.
  if (populated) return;
  populateJob.Kill();
  populateJob = Job::Make(Populate(Ref<ClothingPanel>(this)));
}

void ClothingPanel::Depopulate() {
  if (!populated && !populateJob.running()) return;
  populateJob.Kill();
  populateJob = Job();
  if (entryParent) {
    Transform* proto = entryProto ? &entryProto->transform() : nullptr;
    // Iterates over a copy of the child list, so destroying entries cannot disturb the loop.
    const std::vector<Transform*> children = entryParent->children();
    for (Transform* child : children)
      if (child != proto && child != removeButton.get()) Object::Destroy(&child->gameObject());
  }
  populated = false;
}

void ClothingPanel::SetBuilding(bool building) {
  if (loadingCover) loadingCover->SetActive(building);
  if (dismissButton) dismissButton->interactable = !building;
}

Routine ClothingPanel::Populate(Ref<ClothingPanel> self) {
  self->SetBuilding(true);
  if (self->loadingBar) self->loadingBar->SetFillAmount(0);
  const PrefabFactory* factory = PrefabFactory::Instance();
  const std::vector<PrefabFactory::PrefabEntry> items = factory ? factory->StarterClothingEntries(self->clothingType)
                                                                : std::vector<PrefabFactory::PrefabEntry>{};
  const int count = static_cast<int>(items.size());
  self->totalIndices = count;
  for (int i = 0; i < count; ++i) {
    // The panel may have been destroyed while the job waited for a frame, so self is tested again
    // before it is used.
    if (!self) co_return;
    if (self->entryProto && self->entryParent) {
      const Transform& proto = self->entryProto->transform();
      GameObject* copy = Instantiate(self->entryProto->gameObject(), proto.position(), proto.rotation(),
                                     self->entryParent.get());
      copy->SetActive(true);
      if (auto* entry = copy->GetComponent<ClothingPanelEntry>()) {
        // A panel reference already set on the prototype is carried over by the copy and kept.
        if (!entry->clothingPanel) entry->clothingPanel = self;
        entry->Populate(items[static_cast<std::size_t>(i)].id, i);
      }
    }
    // A list of one item is complete at its only entry.
    if (self->loadingBar) self->loadingBar->SetFillAmount(count > 1 ? float(i) / float(count - 1) : 1.0f);
    // Waits after even indices: the first entry gets a frame to itself, later ones come two to a
    // frame.
    if (i % 2 == 0) co_await EndOfFrame{};
  }
  co_await EndOfFrame{};
  if (!self) co_return;
  // Goes to the top first; a frame later Select may scroll on to the worn entry. In the other
  // order this call would undo that scroll.
  self->ScrollToIndex(0);
  co_await EndOfFrame{};
  if (!self) co_return;
  const std::string worn = Clothing::SelectedClothingId(self->clothingType);
  if (!worn.empty() && self->entryParent)
    for (Transform* child : self->entryParent->children()) {
      GameObject& g = child->gameObject();
      auto* entry = g.GetComponent<ClothingPanelEntry>();
      // Skips the inactive prototype and entries that destroyed themselves in Populate because
      // their item could not be made.
      if (entry && g.activeSelf() && !g.destroyPending() && entry->id == worn) {
        entry->Select();
        break;
      }
    }
  self->SetBuilding(false);
  // Set only at the very end, so a build that was cut short does not count as built and the next
  // StartPopulating runs again.
  self->populated = true;
}

// Position 1 is the top and 0 the bottom. The first two entries give 1, which also covers an empty
// list before anything is divided by rows. Rows in between are spread from 1 - 1/r down to 1/r:
// with 30 items there are 10 rows, index 12 gives row 4, and 3/7 of the way from 0.9 to 0.1 is
// about 0.56.
float ClothingPanel::ScrollPositionFor(int index, int totalIndices) {
  const int rows = (totalIndices + 2) / 3;
  const int k = index + 1;
  if (k <= 2) return 1;
  const int row = k / 3;
  if (row >= totalIndices / 3) return 0;
  const float r = static_cast<float>(rows);
  return Mathf::Lerp(1 - 1 / r, 1 / r, SlotModelFit::InverseLerp(1, r - 2, static_cast<float>(row)));
}

void ClothingPanel::ScrollToIndex(int index) {
  if (!scrollRect) return;
  scrollRect->SetVerticalNormalizedPosition(ScrollPositionFor(index, totalIndices));
  // Remaining scroll inertia would otherwise carry the view away from the position just set.
  scrollRect->StopMovement();
}

float ClothingPanel::HorizontalNormalizedPosition() const {
  return scrollRect ? scrollRect->horizontalNormalizedPosition() : 0;
}

void ClothingPanel::DeselectAll() {
  for (ClothingPanelEntry* e : gameObject().GetComponentsInChildren<ClothingPanelEntry>(false))
    if (!e->gameObject().destroyPending()) e->Deselect();
}

void ClothingPanel::RemoveClothing() {
  Clothing::DeselectClothing(clothingType);
  SoundManager::PlaySound2D(GameSound::Menu_Remove_Clothing, 1);
  WardrobeCalls::AfterWornChange();
  // Must come before the panel is switched off: DeselectAll finds active entries only, and
  // switching off runs OnDisable, which destroys them.
  DeselectAll();
  gameObject().SetActive(false);
}

}  // namespace game
