// The wardrobe's clothing lists: the scroll table, the frame-stepped build behind its cover,
// wearing and taking off from the list, the remove button, and hiding mid-build.
#include <cmath>

#include "engine/core/Bounds.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/progression/wardrobe/RemoveButton.h"
#include "tests/game/progression/wardrobe/ClothingListFixture.h"

namespace game::clothlist {
namespace {

using engine::Ref;

// The position runs from 1 for the first entries down to 0 for the last. Indices 0 and 1 both give
// 1, and index total - 1 gives 0, as with 9 entries at index 8 or 3 entries at index 2. Lists of
// one or no entries give 1, so the last-entry case must not win over the first-entry case there.
TEST(ClothingListScroll, ScrollToIndexTablesForNineAndThirtyEntries) {
  struct Case {
    int total, index;
    float position;
  };
  // 0.9 - 0.8 * 4/7 is about 0.443, which lies between the 0.9 expected at index 2 and the 0.1
  // expected at index 26 of 30.
  const float mid30 = 0.9f + (0.1f - 0.9f) * (4.0f / 7.0f);
  const Case cases[] = {
      {9, 0, 1},      {9, 1, 1},   {9, 2, 2.0f / 3}, {9, 4, 2.0f / 3}, {9, 7, 2.0f / 3},
      {9, 8, 0},      {30, 0, 1},  {30, 1, 1},       {30, 2, 0.9f},    {30, 14, mid30},
      {30, 26, 0.1f}, {30, 29, 0}, {1, 0, 1},        {0, 0, 1},        {3, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " entries, index " << c.index);
    EXPECT_NEAR(ClothingPanel::ScrollPositionFor(c.index, c.total), c.position, 1e-4f);
  }
  // Ties the fraction to the decimal 0.443, which the scroll view test below uses as a literal.
  EXPECT_NEAR(mid30, 0.443f, 1e-3f);
}

// The tests share one course: add starter items, make a list, activate its object to start the
// build, then step frames until it is built. Items and the worn id have to be stored before the
// activation, because the build shows what it finds then.
class ClothingListTest : public ClothingListFixture {};

TEST_F(ClothingListTest, ScrollToIndexMovesTheScrollViewAndStopsIt) {
  ClothingPanel* list = MakeList();
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  auto* content = dynamic_cast<engine::RectTransform*>(list->entryParent.get());
  ASSERT_NE(content, nullptr);
  // No starter was added, so the content height and totalIndices are set by hand. With 30 indices,
  // index 14 must land on the 0.443 of the table test.
  content->SetSizeDelta(engine::Vector2(600, 2000));
  list->totalIndices = 30;
  // A scroll still in motion, so that the zero velocity checked below can only come from
  // ScrollToIndex.
  list->scrollRect->SetVelocity(engine::Vector2(0, 300));
  list->ScrollToIndex(14);
  EXPECT_NEAR(list->scrollRect->verticalNormalizedPosition(), 0.443f, 1e-3f);
  EXPECT_EQ(list->scrollRect->velocity(), engine::Vector2::zero);
  list->ScrollToIndex(29);
  EXPECT_NEAR(list->scrollRect->verticalNormalizedPosition(), 0, 1e-4f);
}

// Counts the list's entries after the routines of each frame, as the frame shows them.
class EntryCounter : public engine::Behaviour {
 public:
  // Empty until the test assigns it, which is why LateUpdate tests it before use.
  Ref<ClothingPanel> list;
  std::vector<int> counts;
  void LateUpdate() override {
    // Counting ends once the list is populated, so a frame that completes the build before
    // LateUpdate leaves no count. That is why the test asks for at least four counts and not for
    // an exact number.
    if (list && !list->populated) counts.push_back(int(ClothingListFixture::Entries(*list).size()));
  }
};

// Mixes items that belong in the shirt list with ones that do not, then checks the count frame by
// frame, the final order, and the state of the cover, bar and dismiss button before and after the
// build.
TEST_F(ClothingListTest, BuildsOneEntryThenTwoPerFrameBehindItsCover) {
  for (const char* id : {"shirt_a", "shirt_b", "shirt_c", "shirt_d", "shirt_e"}) AddStarter(id);
  // The rare shirt is added before the uncommon one, so the order expected below must come from
  // the rarity and not from the order of adding.
  AddStarter("shirt_r", Rarity::RARE);
  AddStarter("shirt_u", Rarity::UNCOMMON);
  AddStarter("shirt_nomodel", Rarity::COMMON, Clothing::UnlockType::LOOTBOX, false);
  AddStarter("pants_a", Rarity::COMMON, Clothing::UnlockType::LOOTBOX, true, Clothing::Type::PANTS);
  // Puts a starter id into the common shirts with no catalogue item behind it, to show that such
  // an id is dropped before the list is counted.
  StarterIds(Clothing::Type::SHIRT, Rarity::COMMON).push_back("shirt_not_in_catalogue");
  Clothing::SelectClothing(Clothing::Type::SHIRT, "shirt_u");

  ClothingPanel* list = MakeList();
  ASSERT_NE(list, nullptr);
  // The counter has to exist before the list is activated, or the first frame's single entry would
  // be missed.
  auto* counter = GameObject::Create("Counter")->AddComponent<EntryCounter>();
  counter->list = list;
  list->gameObject().SetActive(true);
  EXPECT_FALSE(list->entryProto->gameObject().activeSelf()) << "the prototype is hidden at creation";
  world.Step();
  EXPECT_TRUE(list->loadingCover->activeSelf());
  EXPECT_FALSE(list->dismissButton->interactable) << "the list cannot close while it builds";
  ASSERT_TRUE(StepUntilBuilt(*list));

  // Eight starter shirts (the unknown id never reaches the list): entry 0 in the first frame,
  // then two a frame; the sixth, without a world model, removes itself as it is built.
  ASSERT_GE(counter->counts.size(), 4u);
  EXPECT_EQ(counter->counts[0], 1);
  EXPECT_EQ(counter->counts[1], 3);
  EXPECT_EQ(counter->counts[2], 5);
  // This frame handles indices 5 and 6. Index 5 is shirt_nomodel, which removes itself, so the
  // count grows by one, from 5 to 6, and not by two.
  EXPECT_EQ(counter->counts[3], 6);
  // Five common shirts, the one without a model, the uncommon and the rare make 8. The total
  // counts catalogue items, so it is one more than the entries that remain.
  EXPECT_EQ(list->totalIndices, 8);
  EXPECT_EQ(Ids(*list),
            (std::vector<std::string>{"shirt_a", "shirt_b", "shirt_c", "shirt_d", "shirt_e", "shirt_u", "shirt_r"}))
      << "common, uncommon, rare in that order; the item without a model left out";
  // The bar must reach its end even though one of the eight items left no entry.
  EXPECT_FLOAT_EQ(list->loadingBar->fillAmount(), 1);
  EXPECT_FALSE(list->loadingCover->activeSelf());
  EXPECT_TRUE(list->dismissButton->interactable);

  for (ClothingPanelEntry* e : Entries(*list)) {
    SCOPED_TRACE(e->id);
    EXPECT_EQ(e->selectedImage->activeSelf(), e->id == "shirt_u") << "only the worn entry is marked";
    EXPECT_FALSE(e->locked);
    EXPECT_FALSE(e->lockObject->activeSelf()) << "no entry shows a lock in this edition";
  }
  // The seventh entry is shirt_r. Its index is 7 because shirt_nomodel used up index 5 before it
  // went, so an entry's index can differ from its position among the remaining entries.
  EXPECT_EQ(Entries(*list)[6]->index, 7) << "an entry keeps its place in the catalogue's list";
}

// Covers the two smallest lists. Both must still finish, since the cover is only lifted by a
// completed build.
TEST_F(ClothingListTest, EmptyListAndListOfOneComplete) {
  ClothingPanel* empty = MakeList(Clothing::Type::MASK);
  empty->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*empty));
  EXPECT_TRUE(Entries(*empty).empty());
  EXPECT_EQ(empty->totalIndices, 0);
  EXPECT_FALSE(empty->loadingCover->activeSelf());

  AddStarter("hat_only", Rarity::COMMON, Clothing::UnlockType::LOOTBOX, true, Clothing::Type::HAT);
  // The worn id names no item in this list, so marking the worn entry has to cope with finding no
  // match.
  Clothing::SelectClothing(Clothing::Type::HAT, "hat_gone");
  ClothingPanel* one = MakeList(Clothing::Type::HAT);
  one->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*one));
  EXPECT_EQ(Ids(*one), std::vector<std::string>{"hat_only"});
  // A fill worked out as index / (total - 1) would divide by zero here, so a change to the
  // progress formula must keep this case.
  EXPECT_FLOAT_EQ(one->loadingBar->fillAmount(), 1) << "a list of one fills the bar";
  EXPECT_FALSE(Entries(*one)[0]->selectedImage->activeSelf()) << "a worn id not in the list selects nothing";
}

TEST_F(ClothingListTest, PreviewIsCentredScaledAndKeptOffTheShadowsOnTheUiLayer) {
  AddStarter("shirt_a");
  ClothingPanel* list = MakeList();
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  ClothingPanelEntry* e = Entries(*list).at(0);

  // Passing false leaves out inactive objects, so only meshes that would be drawn are counted; the
  // layer and shadow loop below passes true to reach the hidden ones as well.
  std::vector<engine::MeshRenderer*> shown = e->gameObject().GetComponentsInChildren<engine::MeshRenderer>(false);
  ASSERT_EQ(shown.size(), 1u) << "the preview copy's active mesh only";
  // The centre of the mesh's bounds is compared, not its transform's position, so a mesh modelled
  // away from its own origin must still appear in the middle of the entry.
  const engine::Vector3 centre = shown[0]->bounds().center;
  const engine::Vector3 target = e->centerTransform->position();
  EXPECT_NEAR(centre.x, target.x, 1e-3f);
  EXPECT_NEAR(centre.y, target.y, 1e-3f);
  EXPECT_NEAR(centre.z, target.z, 1e-3f);
  EXPECT_NEAR(e->scalerTransform->localScale().x, 2, 1e-5f);
  // The nesting is centre, then scaler, then clothing parent, so the scale of 2 applies to the
  // clothing while the centre transform keeps its own.
  EXPECT_EQ(e->scalerTransform->parent(), e->centerTransform.get());
  EXPECT_EQ(e->clothingParentTransform->parent(), e->scalerTransform.get());
  for (auto* r : e->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
    EXPECT_FALSE(r->castShadows);
    EXPECT_FALSE(r->receiveShadows);
    EXPECT_EQ(r->gameObject().layer(), engine::Layers::UI);
  }
  EXPECT_EQ(factory->clothingEntries.size(), 1u);
  // The entry keeps a copy of the meshes only. A Clothing component left under it would mean that
  // a pooled instance is still held by the list.
  EXPECT_EQ(e->gameObject().GetComponentsInChildren<Clothing>(true).size(), 0u)
      << "the catalogue instance went back to the pool";
}

TEST_F(ClothingListTest, FrameTakesTheRarityColourOrTheSpecialColour) {
  AddStarter("shirt_c");
  AddStarter("shirt_share", Rarity::COMMON, Clothing::UnlockType::SHARE_SOCIAL);
  AddStarter("shirt_r", Rarity::RARE, Clothing::UnlockType::LOOTBOX);
  AddStarter("shirt_rate", Rarity::RARE, Clothing::UnlockType::RATE_US);
  ClothingPanel* list = MakeList();
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  const engine::Color32 special = ClothingPanelEntry::kSpecialFrame;
  for (ClothingPanelEntry* e : Entries(*list)) {
    SCOPED_TRACE(e->id);
    // The unlock type is tested before the rarity. shirt_rate is RARE but unlocks by RATE_US, so
    // it takes the special colour, while shirt_r with LOOTBOX takes the blue of its rarity.
    const engine::Color32 expected = e->unlockType != Clothing::UnlockType::LOOTBOX ? special
                                     : e->id == "shirt_r"                           ? engine::Color32(0, 0, 255, 255)
                                                          : engine::Color32(128, 128, 128, 255);
    // Both sides are compared as Color32, in whole bytes, so float rounding in the image's colour
    // does not matter.
    EXPECT_EQ(engine::Color32(e->rarityBackground->color), expected);
    EXPECT_EQ(engine::Color32(e->rarityForeground->color), expected);
  }
}

TEST_F(ClothingListTest, PressWearsThenTakesOffAndClosesTheList) {
  AddStarter("shirt_a");
  AddStarter("shirt_b");
  ClothingPanel* list = MakeList();
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  EXPECT_FALSE(Clothing::IsIdUnlocked("shirt_b"));

  // Held as a Ref because the press closes the list and destroys this entry; the Ref then tests
  // false, where a plain pointer would dangle.
  Ref<ClothingPanelEntry> b = Entries(*list)[1];
  b->OnButtonPressed();
  EXPECT_EQ(Clothing::SelectedClothingId(Clothing::Type::SHIRT), "shirt_b") << "worn although not owned";
  EXPECT_EQ(Plays(GameSound::Gameplay_Equip_Clothing), 1);
  EXPECT_FALSE(list->gameObject().activeSelf()) << "the list closes";
  EXPECT_FALSE(list->populated);
  // Destruction only takes effect in the next step, so the entry can still be read here, after the
  // list has closed.
  EXPECT_FALSE(b->selectedImage->activeSelf()) << "an entry the closing destroyed is not marked";
  world.Step();
  EXPECT_FALSE(b) << "hiding destroyed the entries";
  EXPECT_NE(list->removeButton.get(), nullptr) << "the remove button survives";

  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  ASSERT_EQ(Entries(*list).size(), 2u);
  EXPECT_TRUE(Entries(*list)[1]->selectedImage->activeSelf()) << "the worn entry is marked on opening";
  // Pressing the entry that is already worn takes the item off, so the same call has two results
  // that depend on the stored id.
  Entries(*list)[1]->OnButtonPressed();
  EXPECT_EQ(Clothing::SelectedClothingId(Clothing::Type::SHIRT), "");
  EXPECT_EQ(Plays(GameSound::Menu_Remove_Clothing), 1);
  EXPECT_FALSE(list->gameObject().activeSelf());
}

// The first press finds nothing worn and must still store the empty id, play the sound and close
// the list. The second takes off a real item.
TEST_F(ClothingListTest, RemoveButtonTakesOffTheSlotEvenWhenEmpty) {
  AddStarter("pants_a", Rarity::COMMON, Clothing::UnlockType::LOOTBOX, true, Clothing::Type::PANTS);
  ClothingPanel* list = MakeList(Clothing::Type::PANTS);
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  // Fetched once and used again after the list was closed and rebuilt, which works because closing
  // spares the remove button.
  auto* remove = list->removeButton->gameObject().GetComponent<RemoveButton>();
  ASSERT_NE(remove, nullptr);
  remove->OnPressed();
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("selectedClothing_Legs")) << "an empty worn id is stored";
  EXPECT_EQ(Clothing::SelectedClothingId(Clothing::Type::PANTS), "");
  EXPECT_EQ(Plays(GameSound::Menu_Remove_Clothing), 1);
  EXPECT_FALSE(list->gameObject().activeSelf());

  Clothing::SelectClothing(Clothing::Type::PANTS, "pants_a");
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  remove->OnPressed();
  EXPECT_EQ(Clothing::SelectedClothingId(Clothing::Type::PANTS), "");
  EXPECT_EQ(Plays(GameSound::Menu_Remove_Clothing), 2);

  GameObject* loose = GameObject::Create("Loose");
  loose->AddComponent<RemoveButton>()->OnPressed();
  EXPECT_EQ(Plays(GameSound::Menu_Remove_Clothing), 2) << "a remove button outside a list does nothing";
}

// A build can be stopped halfway, and the next showing has to start again from the first entry
// without leaving old ones behind or adding any twice.
TEST_F(ClothingListTest, HidingMidBuildAndShowingAgainBuildsEachEntryOnce) {
  const std::vector<std::string> ids = {"s0", "s1", "s2", "s3", "s4", "s5", "s6"};
  for (const std::string& id : ids) AddStarter(id);
  // The worn item is the last of the seven, so the mark checked after the rebuild shows that the
  // build ran to its end.
  Clothing::SelectClothing(Clothing::Type::SHIRT, "s6");
  ClothingPanel* list = MakeList();
  list->gameObject().SetActive(true);
  // At one entry and then two per frame, three frames make 1 + 2 + 2 = 5 of the 7 entries, so the
  // build is still under way.
  world.Step(3);
  ASSERT_FALSE(list->populated);
  std::vector<Ref<ClothingPanelEntry>> early;
  for (ClothingPanelEntry* e : Entries(*list)) early.emplace_back(e);
  ASSERT_FALSE(early.empty());

  list->gameObject().SetActive(false);
  // More than one frame passes, so a build that was still running while hidden would have had time
  // to add entries.
  world.Step(2);
  for (const auto& e : early) EXPECT_FALSE(e) << "entries built before the hide are gone";
  EXPECT_TRUE(Entries(*list).empty()) << "the stopped build added nothing while hidden";

  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  EXPECT_EQ(Ids(*list), ids);
  EXPECT_TRUE(Entries(*list).back()->selectedImage->activeSelf());

  // Hidden and shown in one frame: the old entries go at the frame's end, the new build starts after.
  list->gameObject().SetActive(false);
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  // Comparing the whole id list catches doubled entries as well as missing ones.
  EXPECT_EQ(Ids(*list), ids);
}

TEST_F(ClothingListTest, DepopulateKeepsThePrototypeAndTheRemoveButton) {
  AddStarter("shirt_a");
  ClothingPanel* list = MakeList();
  // Clearing a list that was never built must do no harm to the build that follows.
  list->Depopulate();
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  list->StartPopulating();
  world.Step(5);
  EXPECT_EQ(Ids(*list), std::vector<std::string>{"shirt_a"}) << "a built list is not built again";
  list->Depopulate();
  world.Step();
  // Two children remain under the entry parent, the prototype and the remove button. Both are
  // needed for the next build.
  EXPECT_EQ(list->entryParent->childCount(), 2);
  EXPECT_TRUE(list->entryProto);
  EXPECT_TRUE(list->removeButton);
}

TEST_F(ClothingListTest, EntriesFarFromTheViewSwitchTheirPreviewOff) {
  AddStarter("shirt_a");
  ClothingPanel* list = MakeList();
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  ClothingPanelEntry* e = Entries(*list).at(0);
  // The contents start hidden, while the preview, border and main image are switched by the
  // distance checks below.
  EXPECT_FALSE(e->contents->activeSelf()) << "contents hide at the entry's first frame";
  // At 400 units above the scroll view the entry counts as far away, and at 100 as near. The limit
  // lies somewhere between and is not pinned here. Each move needs a step before the new state
  // shows.
  e->transform().SetPosition(list->scrollRect->transform().position() + engine::Vector3(0, 400, 0));
  world.Step();
  EXPECT_FALSE(e->shouldShow);
  EXPECT_FALSE(e->centerTransform->gameObject().activeSelf());
  EXPECT_FALSE(e->border->activeSelf());
  EXPECT_FALSE(e->mainImage->enabled());
  e->transform().SetPosition(list->scrollRect->transform().position() + engine::Vector3(0, 100, 0));
  world.Step();
  EXPECT_TRUE(e->shouldShow);
  EXPECT_TRUE(e->centerTransform->gameObject().activeSelf());
  EXPECT_TRUE(e->mainImage->enabled());
}

TEST_F(ClothingListTest, UnlockStoresOwnershipAndRebuildsTheEntryWithOnePreview) {
  AddStarter("shirt_a");
  ClothingPanel* list = MakeList();
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  ClothingPanelEntry* e = Entries(*list).at(0);
  e->Unlock();
  // The step lets the destruction of the old preview take effect; counting the meshes before it
  // could find both.
  world.Step();
  EXPECT_TRUE(Clothing::IsIdUnlocked("shirt_a"));
  EXPECT_EQ(e->id, "shirt_a");
  EXPECT_EQ(e->gameObject().GetComponentsInChildren<engine::MeshRenderer>(false).size(), 1u)
      << "the new preview replaces the old one";
}

// The prototype stands in as an entry that was never given an item. Its press must take the error
// path: no worn id is stored and the list does not close.
TEST_F(ClothingListTest, AnEntryWithoutAnItemBlinksItsLockInsteadOfWearing) {
  ClothingPanel* list = MakeList();
  list->gameObject().SetActive(true);
  ASSERT_TRUE(StepUntilBuilt(*list));
  ClothingPanelEntry* proto = list->entryProto.get();
  // The icon is wired by hand from the first child of the lock object, because the blink needs an
  // image to colour.
  proto->lockIconImage = proto->lockObject->transform().GetChild(0)->gameObject().GetComponent<engine::Image>();
  proto->OnButtonPressed();
  EXPECT_EQ(Plays(GameSound::Menu_Error), 1);
  EXPECT_EQ(Clothing::SelectedClothingId(Clothing::Type::SHIRT), "");
  EXPECT_TRUE(list->gameObject().activeSelf()) << "the list stays open";
  // The prototype has been inactive since the list was made, so it is switched on before the blink
  // has to run over several frames.
  proto->gameObject().SetActive(true);
  proto->BlinkLockIcon();
  EXPECT_EQ(engine::Color32(proto->lockIconImage->color), engine::Color32(255, 150, 150, 255));
  // The tint is set at once by the call, and 0.2 seconds later the icon must be back to plain
  // white.
  world.StepSeconds(0.2);
  EXPECT_EQ(engine::Color32(proto->lockIconImage->color), engine::Color32(255, 255, 255, 255));
}

}  // namespace
}  // namespace game::clothlist
