// The character and head lists: the horizontal scroll table, the frame-stepped build behind its
// cover, the worn head marked (or none), the previews, pressing an entry in either list, hiding
// and showing again mid-build, and the head entries' reveal step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "HeadListFixture.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/body/Body.h"
#include "game/ui/menus/CurrencyUI.h"
#include "game/ui/menus/MenuCharacter.h"

namespace headlists {

using game::GameSound;

// Drives real lists frame by frame and checks what a player would see: entries, cover, mark,
// scroll position, stored choice and sounds. Most tests make a list, step until it is populated
// and read its entries back in child order. Where both kinds are tested in one body, the first
// list is destroyed and a frame stepped before the next is made. Expected numbers rest on the
// authored catalogue of twelve heads unless a test trims or extends it first.
class HeadLists : public HeadListWorld {};

// Reads the list after the frame's routines have run.
class LateProbe : public Behaviour {
 public:
  // Static, so it outlives the probe object. A test whose callback captures its own locals by
  // reference must clear it before they go out of scope.
  static inline std::function<void()> onLateUpdate;
  void LateUpdate() override {
    if (onLateUpdate) onLateUpdate();
  }
};
inline const bool kLateProbeRegistered = RegisterComponent<LateProbe>("HeadListLateProbe");

TEST(HeadListScroll, TenHeadsScrollFromTheLeftEndToTheRightEnd) {
  struct Row {
    int index;
    float position;
  };
  // The rows fit (index - 2) / (10 - 5), limited to 0..1: index 3 gives 1/5 = 0.2 and index 6
  // gives 4/5 = 0.8. The first three and the last three heads therefore rest at the ends, as do
  // indices outside the list.
  const Row rows[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0.2f}, {4, 0.4f},
                      {5, 0.6f}, {6, 0.8f}, {7, 1}, {8, 1}, {9, 1}, {12, 1}};
  for (const Row& r : rows)
    EXPECT_NEAR(game::HeadListPanel::ScrollPosition(r.index, 10), r.position, 1e-6f) << "index " << r.index;
  // With five heads the ramp would run from index 2 to index 5 - 3 = 2, so there is no length to
  // divide by, and the left end is expected.
  EXPECT_EQ(game::HeadListPanel::ScrollPosition(2, 5), 0) << "both ends of the fraction equal";
  // With four heads the ends cross, 2 against 4 - 3 = 1, so index 2 lies past the right end and
  // gives 1.
  EXPECT_EQ(game::HeadListPanel::ScrollPosition(2, 4), 1);
  EXPECT_EQ(game::HeadListPanel::ScrollPosition(0, 0), 0);
}

TEST_F(HeadLists, ScrollToIndexMovesTheViewAndStopsIt) {
  KeepHeads(10);
  MakeList(ListKind::Head);
  ShowAndBuild();
  ASSERT_TRUE(panel->populated);
  for (const auto& [index, position] : {std::pair{4, 0.4f}, std::pair{5, 0.6f}, std::pair{9, 1.0f}, std::pair{1, 0.0f}}) {
    // The view is set moving first. Without this the zero velocity checked below would hold even
    // if ScrollToIndex did not stop it.
    panel->scrollRect->SetVelocity({50, 0});
    panel->ScrollToIndex(index);
    EXPECT_NEAR(Scroll(), position, 1e-4f) << "index " << index;
    EXPECT_EQ(panel->scrollRect->velocity().x, 0);
  }
}

TEST_F(HeadLists, TheBuildAddsOneEntryThenTwoPerFrameBehindTheCover) {
  MakeList(ListKind::Character);
  const std::vector<std::string> ids = HeadIds();
  // The frame counts below are worked out for twelve heads, so a changed catalogue stops the test
  // here.
  ASSERT_EQ(ids.size(), 12u);
  std::vector<std::size_t> counts;
  LateProbe::onLateUpdate = [&] {
    // In the frame that ends the build the cover is already gone and the button works again, so
    // that frame must not be checked as a building one.
    if (panel->populated) return;
    counts.push_back(Entries().size());
    EXPECT_TRUE(panel->loadingCover->activeSelf());
    EXPECT_FALSE(panel->dismissButton->interactable);
  };
  GameObject::Create("Probe")->AddComponent<LateProbe>();
  list->SetActive(true);
  EXPECT_FALSE(panel->entryProto->gameObject().activeSelf()) << "the prototype hides at creation";
  for (int frame = 0; frame < 20 && !panel->populated; ++frame) world.Step();
  // The callback refers to `counts` and the fixture, and must not run again once this test
  // returns.
  LateProbe::onLateUpdate = nullptr;
  ASSERT_TRUE(panel->populated);
  // Frames before the first entry appears are dropped, so the check does not depend on how long
  // the build takes to begin.
  counts.erase(std::remove(counts.begin(), counts.end(), 0u), counts.end());
  ASSERT_GE(counts.size(), 7u);
  EXPECT_EQ(counts[0], 1u);
  // Expected counts are 1, 3, 5, 7, 9, 11, 12: the last step would reach 1 + 2 * 6 = 13 and stops
  // at the twelve there are. The seventh sample was taken with `populated` still false, so the
  // full list stays covered for at least that frame.
  for (std::size_t i = 1; i < 7; ++i) EXPECT_EQ(counts[i], std::min<std::size_t>(1 + 2 * i, 12)) << "frame " << i;
  EXPECT_FALSE(panel->loadingCover->activeSelf());
  EXPECT_TRUE(panel->dismissButton->interactable);
  EXPECT_EQ(panel->loadingBar->fillAmount(), 1);
  EXPECT_EQ(panel->totalIndices, 12);
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 12u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i]->id, ids[i]);
    EXPECT_EQ(entries[i]->index, int(i));
    EXPECT_FALSE(entries[i]->locked);
    EXPECT_FALSE(entries[i]->lockObject->activeSelf());
  }
}

TEST_F(HeadLists, ListsOfOneAndOfNoHeadsFinish) {
  // One comes before none because KeepHeads cannot bring heads back.
  for (std::size_t n : {std::size_t(1), std::size_t(0)}) {
    SCOPED_TRACE(n);
    KeepHeads(n);
    MakeList(ListKind::Head);
    ShowAndBuild();
    ASSERT_TRUE(panel->populated);
    EXPECT_EQ(Entries().size(), n);
    EXPECT_EQ(panel->loadingBar->fillAmount(), n == 1 ? 1.0f : 0.0f) << "one entry fills the bar, none leaves it";
    Object::Destroy(list);
    // Destruction takes effect as the frame ends, so the old list is gone before another of the
    // same name is made.
    world.Step();
  }
}

TEST_F(HeadLists, TheWornHeadIsMarkedAndScrolledToWithItsShootingFace) {
  struct Case {
    const char* stored;  // nullptr: no "selectedHead"
    const char* defaultHead;
    int marked;  // -1: none
    float scroll;
  };
  // Scroll positions follow the same ramp for twelve heads: index 5 gives (5 - 2) / (12 - 5) =
  // 3/7, and index 10 gives 8/7, limited to 1. A stored head wins over the default, and a default
  // missing from the catalogue marks nothing and leaves the view at the left end.
  const Case cases[] = {
      {nullptr, "male_head_05", 5, 3.0f / 7.0f},
      {"female_head_04", "male_head_05", 10, 1},
      {nullptr, "no_such_head", -1, 0},
      {"", "male_head_05", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "(absent)") + " / " + c.defaultHead);
    // The key may be left from the previous case, and the absent case needs it gone.
    PlayerPrefs::DeleteKey("selectedHead");
    if (c.stored) PlayerPrefs::SetString("selectedHead", c.stored);
    game::GameController::defaultHeadId = c.defaultHead;
    for (ListKind kind : {ListKind::Character, ListKind::Head}) {
      MakeList(kind);
      ShowAndBuild();
      world.Step(2);
      const auto entries = Entries();
      ASSERT_EQ(entries.size(), 12u);
      for (int i = 0; i < 12; ++i) {
        game::HeadListEntry* e = entries[std::size_t(i)];
        EXPECT_EQ(Marked(e), i == c.marked) << "entry " << i;
        // Passing false leaves out inactive objects, so finding a head also shows that it is
        // visible.
        game::Head* head = e->gameObject().GetComponentInChildren<game::Head>(false);
        ASSERT_NE(head, nullptr) << "the preview shows its head";
        // Together with the next check this requires exactly one of the two face models to be on:
        // shooting for the worn head, normal for the others.
        EXPECT_EQ(head->headModel_shooting->activeSelf(), i == c.marked) << "entry " << i;
        EXPECT_EQ(head->headModel_normal->activeSelf(), i != c.marked) << "entry " << i;
      }
      EXPECT_NEAR(Scroll(), c.scroll, 1e-4f);
      Object::Destroy(list);
      world.Step();
    }
  }
}

TEST_F(HeadLists, PreviewsStandOnTheUiLayerWithoutShadowsOrAnimation) {
  KeepHeads(3);
  MakeList(ListKind::Character);
  ShowAndBuild();
  for (game::HeadListEntry* e : Entries()) {
    // The cast is unchecked and holds because this list was made as the character kind.
    auto* entry = static_cast<game::CharacterPanelEntry*>(e);
    ASSERT_EQ(entry->bodyModelParent->childCount(), 1);
    Transform* body = entry->bodyModelParent->GetChild(0);
    ASSERT_NE(body->gameObject().GetComponent<game::Body>(), nullptr);
    EXPECT_EQ(body->localPosition(), Vector3::zero);
    // Rotations are compared by the angle between them, which allows for rounding. Bodies are
    // turned by -15 degrees and the heads of the other list by +15.
    EXPECT_LT(Quaternion::Angle(body->localRotation(), Quaternion::Euler(0, -15, 0)), 0.01f);
    EXPECT_EQ(body->localScale(), Vector3::one);
    EXPECT_NE(body->gameObject().GetComponentInChildren<game::Head>(false), nullptr);
    for (Transform* t : {body}) EXPECT_EQ(t->gameObject().layer(), Layers::UI);
    // Passing true takes in inactive objects, so the renderers of the hidden face model are
    // checked too.
    for (MeshRenderer* r : e->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
      EXPECT_FALSE(r->castShadows);
      EXPECT_FALSE(r->receiveShadows);
      EXPECT_EQ(r->gameObject().layer(), Layers::UI);
    }
    for (Animator* a : body->gameObject().GetComponentsInChildren<Animator>(true)) EXPECT_FALSE(a->enabled());
  }
  Object::Destroy(list);
  world.Step();

  MakeList(ListKind::Head);
  ShowAndBuild();
  for (game::HeadListEntry* e : Entries()) {
    auto* entry = static_cast<game::HeadPanelEntry*>(e);
    ASSERT_EQ(entry->headModelParent->childCount(), 1);
    Transform* head = entry->headModelParent->GetChild(0);
    ASSERT_NE(head->gameObject().GetComponent<game::Head>(), nullptr);
    EXPECT_LT(Quaternion::Angle(head->localRotation(), Quaternion::Euler(0, 15, 0)), 0.01f);
    EXPECT_EQ(head->gameObject().layer(), Layers::UI);
  }
}

TEST_F(HeadLists, AHeadThatGivesNoModelGivesNoEntry) {
  Templates::Register("Tests/NotAHead", json::Value::Object({{"name", "NotAHead"}}));
  // The template has a name and no components, so it yields no head. Placed second, it moves every
  // head after the first up by one catalogue row.
  factory->headEntries.insert(factory->headEntries.begin() + 1, {"not_a_head", Templates::Load("Tests/NotAHead")});
  MakeList(ListKind::Head);
  ShowAndBuild();
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 12u);
  EXPECT_EQ(panel->totalIndices, 13) << "the count is the catalogue's";
  EXPECT_EQ(entries[1]->id, "male_head_01");
  // An entry's index is its catalogue row, not its place in the strip: the second entry has index
  // 2 because row 1 gave none.
  EXPECT_EQ(entries[1]->index, 2);
}

TEST_F(HeadLists, PressingAnEntryWearsTheHeadAndClosesTheList) {
  GameObject* barRoot = GameObject::Create("CurrencyUI");
  GameObject* barChild = GameObject::Create("Bar");
  barChild->transform().SetParent(&barRoot->transform(), false);
  barRoot->AddComponent<game::CurrencyUI>();
  GameObject* upgradesTip = GameObject::Create("TutorialUpgrades");
  // The tip and the currency bar's child start each round hidden, so that a press which shows them
  // can be told from one that does not.
  GameObject::Create("Locker")->AddComponent<game::MenuCharacter>()->tutorialUpgrades = upgradesTip;
  struct Case {
    ListKind kind;
    GameSound sound;
    bool barAndTutorial;
  };
  for (const Case& c : {Case{ListKind::Character, GameSound::Menu_Switch, true},
                        Case{ListKind::Head, GameSound::PerkSelect_Other, false}}) {
    SCOPED_TRACE(c.kind == ListKind::Character ? "character list" : "head list");
    PlayerPrefs::DeleteKey("selectedHead");
    // The character round shows the bar and the tip and moves the tutorial to 3. Without this
    // reset the head round would start from those values.
    barChild->SetActive(false);
    upgradesTip->SetActive(false);
    game::GameController::menuTutorialStatus = 2;

    MakeList(c.kind);
    ShowAndBuild();
    world.Step();
    // Row 7 is the first female head, which is the id expected below.
    game::HeadListEntry* pressed = Entries()[7];
    const int before = Plays(c.sound);
    pressed->GetComponent<Button>()->Press();
    EXPECT_EQ(PlayerPrefs::GetString("selectedHead", ""), "female_head_01");
    EXPECT_EQ(game::Head::SelectedHeadId(), "female_head_01");
    EXPECT_EQ(Plays(c.sound), before + 1);
    // No frame is stepped between the press and these checks, so the closing and emptying must
    // happen within the press itself.
    EXPECT_FALSE(list->activeSelf()) << "the list closes";
    EXPECT_FALSE(panel->populated) << "and empties";
    EXPECT_EQ(barChild->activeSelf(), c.barAndTutorial);
    EXPECT_EQ(upgradesTip->activeSelf(), c.barAndTutorial);
    EXPECT_EQ(game::GameController::menuTutorialStatus, c.barAndTutorial ? 3 : 2);
    world.Step();
    EXPECT_TRUE(Entries().empty()) << "entries destroyed by hiding are gone at the end of the frame";

    // The same list object is shown again, so it must build from empty and take its mark from the
    // preference just stored.
    ShowAndBuild();
    world.Step(2);
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Marked(entries[std::size_t(i)]), i == 7) << "entry " << i;
    Object::Destroy(list);
    world.Step();
  }
}

TEST_F(HeadLists, ALockedEntryOrOneWithoutAnIdOnlyErrs) {
  MakeList(ListKind::Head);
  ShowAndBuild();
  auto entries = Entries();
  // The build leaves catalogue entries unlocked, so the lock is set by hand after it has finished.
  entries[2]->locked = true;
  entries[3]->id.clear();
  // Called directly, without going through the Button, so the entry's own handler has to refuse.
  for (game::HeadListEntry* e : {entries[2], entries[3]}) e->OnButtonPressed();
  EXPECT_EQ(Plays(GameSound::Menu_Error), 2);
  EXPECT_EQ(Plays(GameSound::PerkSelect_Other), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("selectedHead"));
  EXPECT_TRUE(list->activeSelf());
  EXPECT_TRUE(panel->populated);
}

TEST_F(HeadLists, HidingMidBuildAndShowingAgainGivesNoDuplicates) {
  for (ListKind kind : {ListKind::Character, ListKind::Head}) {
    MakeList(kind);
    list->SetActive(true);
    // Three frames are too few for twelve heads at one and then two per frame, so the build is
    // caught part-way.
    world.Step(3);
    ASSERT_FALSE(panel->populated);
    ASSERT_GT(Entries().size(), 0u);
    list->SetActive(false);
    world.Step(2);
    EXPECT_TRUE(Entries().empty()) << "hiding empties a half-built list";
    list->SetActive(true);
    world.Step();
    // Hidden and shown with no frame between, so the build under way must be dropped at once. If
    // it went on beside the new one, heads would appear twice.
    list->SetActive(false);
    list->SetActive(true);
    for (int i = 0; i < 40 && !panel->populated; ++i) world.Step();
    ASSERT_TRUE(panel->populated);
    // Extra frames give a leftover build time to add entries before they are counted.
    world.Step(10);
    const auto entries = Entries();
    std::set<std::string> ids;
    for (auto* e : entries) ids.insert(e->id);
    EXPECT_EQ(entries.size(), 12u);
    // The count alone could hide a head that is doubled while another is missing. Twelve distinct
    // ids rule that out.
    EXPECT_EQ(ids.size(), 12u);
    Object::Destroy(list);
    world.Step();
  }
}

TEST_F(HeadLists, AListDestroyedMidBuildEndsItsBuild) {
  MakeList(ListKind::Character);
  list->SetActive(true);
  world.Step(2);
  ASSERT_FALSE(panel->populated);
  Object::Destroy(list);
  // Long enough for the whole build to have run had it gone on. The fixture's list and panel
  // pointers must not be used after this.
  world.Step(20);
  EXPECT_EQ(GameObject::Find("List"), nullptr);
}

TEST_F(HeadLists, HeadEntriesSwitchTheirContentsOffFarFromTheView) {
  KeepHeads(1);
  MakeList(ListKind::Head);
  ShowAndBuild();
  auto* entry = static_cast<game::HeadPanelEntry*>(Entries().at(0));
  auto* image = entry->GetComponent<Image>();
  RectTransform* view = entry->scrollRect.get();
  const float width = view->rect().width;
  struct Step {
    float x;  // in the view's space
    bool shown;
  };
  // With a view 400 wide the points are 200, 280, -260 and -240. An entry still shows at 0.6 of
  // the width to the left and no longer at 0.65. The order also covers staying hidden across a
  // jump to the other side, then coming back.
  for (const Step& s : {Step{0.5f * width, true}, Step{0.7f * width, false}, Step{-0.65f * width, false},
                        Step{-0.6f * width, true}}) {
    // The point is given in the view's space and turned into a world position, so the case does
    // not depend on where the view stands.
    entry->transform().SetPosition(view->TransformPoint(Vector3(s.x, 0, 0)));
    world.Step();
    EXPECT_EQ(entry->shouldShow, s.shown) << "x " << s.x;
    EXPECT_EQ(entry->contents->activeSelf(), s.shown) << "x " << s.x;
    EXPECT_EQ(image->enabled(), s.shown) << "x " << s.x;
    // The entry remembers its world x, not the x in the view's space used for the cases.
    EXPECT_FLOAT_EQ(entry->lastX, entry->transform().position().x);
  }
}

}  // namespace headlists
