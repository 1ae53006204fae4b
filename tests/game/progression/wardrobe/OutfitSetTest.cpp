// The outfit sets of the start screen's figure: the stored set shown at the first frame (a
// number out of range clamped), choosing a set, the random sets that never pick the tenth, and
// the swatch setters.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Image.h"
#include "game/progression/wardrobe/ClothingScr.h"
#include "game/progression/wardrobe/RandomCloth.h"
#include "game/progression/wardrobe/SwatchManager.h"

namespace outfits {

using namespace engine;

// Builds bare figures out of hidden parts and checks which sets become visible. Figure makes the
// component and fills its part lists before the first frame, and the next world step starts the
// component, which picks a set. Shown then reads the result back from the active flags alone. The
// random source and the preferences are shared statics, so both are put back after each test.
class OutfitSets : public ::testing::Test {
 protected:
  OutfitSets() : world(11) {
    Debug::quiet = true;
    EXPECT_TRUE(PlayerPrefs::Open(world.dataDir() / "prefs.sqlite3"));
  }
  ~OutfitSets() override {
    Random::ClearScript();
    World::Clear();
    PlayerPrefs::Close();
    Debug::quiet = false;
  }

  // A figure with `sets` hidden sets of hair, upper and lower clothes, its outfit component not
  // yet started.
  template <class T>
  T* Figure(int sets = 10) {
    GameObject* g = GameObject::Create("Figure");
    // The component exists before its lists are filled, which works because it does not start
    // until the next world step.
    T* outfit = g->AddComponent<T>();
    for (int i = 0; i < sets; ++i)
      for (auto* list : {&outfit->hair, &outfit->upClothes, &outfit->downClothes}) {
        GameObject* part = GameObject::Create("Part");
        part->transform().SetParent(&g->transform(), false);
        part->SetActive(false);
        list->emplace_back(part);
      }
    return outfit;
  }
  // The sets whose three objects are all shown; -1 marks a set only partly shown.
  template <class T>
  static std::vector<int> Shown(const T& outfit) {
    std::vector<int> shown;
    // Walks by the length of the hair list and indexes the other two with it, so all three must be
    // equally long. Figure makes them so.
    for (std::size_t i = 0; i < outfit.hair.size(); ++i) {
      int on = 0;
      for (const auto* list : {&outfit.hair, &outfit.upClothes, &outfit.downClothes})
        on += (*list)[i] && (*list)[i]->activeSelf();
      // A result of just {k} shows more than that set k is complete: any other set with one or two
      // parts on would have added a -1.
      if (on == 3) shown.push_back(int(i));
      if (on == 1 || on == 2) shown.push_back(-1);
    }
    return shown;
  }

  engine::testing::TestWorld world;
};

TEST_F(OutfitSets, TheStoredSetIsShownAtTheFirstFrameClampedToTheSets) {
  struct Case {
    int stored;  // -100: none stored
    int shown;
  };
  // Ten sets are numbered 0 to 9, so 10 and 1000 come down to 9 and -1 comes up to 0.
  for (const Case& c : {Case{-100, 0}, Case{0, 0}, Case{6, 6}, Case{9, 9}, Case{10, 9}, Case{1000, 9}, Case{-1, 0}}) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::DeleteKey("PlayerCloth");
    if (c.stored != -100) PlayerPrefs::SetInt("PlayerCloth", c.stored);
    auto* outfit = Figure<game::ClothingScr>();
    // Checked before any frame runs, so the instance must be set when the component is added, not
    // when it starts.
    EXPECT_EQ(game::ClothingScr::_instances.get(), outfit);
    world.Step();
    EXPECT_EQ(outfit->a, c.shown);
    EXPECT_EQ(Shown(*outfit), std::vector<int>{c.shown});
    EXPECT_EQ(outfit->gameObject().sceneHandle(), -1) << "the figure is kept across scene loads";
    // The figure survives scene loads, so the world is cleared outright to give the next case a
    // fresh one.
    World::Clear();
  }
}

TEST_F(OutfitSets, SelectClothShowsOneSetAndHidesTheOthers) {
  auto* outfit = Figure<game::ClothingScr>();
  world.Step();
  // Leaves set 7 partly shown by hand. Choosing set 3 must hide this part as well, not only the
  // set shown before.
  outfit->hair[7]->SetActive(true);
  outfit->SelectCloth(3);
  EXPECT_EQ(Shown(*outfit), std::vector<int>{3});
  outfit->SelectCloth(3);
  EXPECT_EQ(Shown(*outfit), std::vector<int>{3}) << "the same set again changes nothing";
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerCloth")) << "the start screen stores the choice, not the figure";
  outfit->SelectCloth(42);
  EXPECT_EQ(Shown(*outfit), std::vector<int>{9}) << "a number past the sets shows the last";
}

TEST_F(OutfitSets, FiguresWithFewerSetsSkipTheMissingOnes) {
  // Set 8 is valid among ten but missing from a figure of four. It is not brought down to set 3,
  // so nothing shows.
  PlayerPrefs::SetInt("PlayerCloth", 8);
  auto* outfit = Figure<game::ClothingScr>(4);
  outfit->upClothes[1] = nullptr;
  world.Step();
  EXPECT_TRUE(Shown(*outfit).empty());
  // The empty upper slot is passed over, and the other two parts of the set still appear.
  outfit->SelectCloth(1);
  EXPECT_TRUE(outfit->hair[1]->activeSelf());
  EXPECT_TRUE(outfit->downClothes[1]->activeSelf());
  outfit->SelectCloth(9);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(outfit->hair[i]->activeSelf()) << i;
}

TEST_F(OutfitSets, RandomSetsAreTheFirstNineAndNeverTheTenth) {
  // The first value is drawn by the RandomCloth figure in its first frame, the second by RandomScr
  // below. Even a draw of exactly 1 must give set 8, not 9.
  Random::Script({1.0f, 0.0f});
  auto* figure = Figure<game::RandomCloth>();
  world.Step();
  EXPECT_EQ(figure->a, 8) << "the top of the draw is the ninth set";
  EXPECT_EQ(Shown(*figure), std::vector<int>{8});
  auto* outfit = Figure<game::ClothingScr>();
  world.Step();
  outfit->RandomScr();
  EXPECT_EQ(Shown(*outfit), std::vector<int>{0});
  EXPECT_FALSE(PlayerPrefs::HasKey("PlayerCloth"));

  // The script has to go before seeding, so that the draws below come from the seeded generator.
  Random::ClearScript();
  Random::InitState(34);
  std::set<int> drawn;
  // If the nine sets are equally likely, one given set is missed 300 times with a chance of
  // (8/9)^300, below 1e-15.
  for (int i = 0; i < 300; ++i) {
    outfit->RandomScr();
    const std::vector<int> shown = Shown(*outfit);
    ASSERT_EQ(shown.size(), 1u);
    drawn.insert(shown[0]);
  }
  for (int i = 0; i < 20; ++i) {
    auto* f = Figure<game::RandomCloth>();
    world.Step();
    drawn.insert(f->a);
    EXPECT_EQ(game::RandomCloth::_instances.get(), f) << "the last figure made is the instance";
  }
  // Equality checks both ways: each of the nine sets was drawn at least once, and the tenth was
  // not.
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(OutfitSets, SwatchesTakeTheirColourAndIgnoreNumbersOutsideTheRow) {
  GameObject* g = GameObject::Create("Swatches");
  auto* swatches = g->AddComponent<game::SwatchManager>();
  EXPECT_EQ(game::SwatchManager::Instance(), swatches);
  for (auto* row : {&swatches->headColors, &swatches->bodyColors})
    for (int i = 0; i < 3; ++i) row->emplace_back(GameObject::Create("Swatch")->AddComponent<Image>());
  const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  swatches->SetHeadColor(1, red);
  swatches->SetBodyColor(2, blue);
  // One past the end of the three swatches, and below the start in the next call. Both must change
  // nothing.
  swatches->SetHeadColor(3, blue);
  swatches->SetBodyColor(-1, red);
  EXPECT_EQ(swatches->headColors[1]->color, red);
  EXPECT_EQ(swatches->bodyColors[2]->color, blue);
  // The untouched swatches keep white, which also shows that the two ignored calls did not land on
  // a neighbour.
  for (int i : {0, 2}) EXPECT_EQ(swatches->headColors[std::size_t(i)]->color, Color::white);
  for (int i : {0, 1}) EXPECT_EQ(swatches->bodyColors[std::size_t(i)]->color, Color::white);
}

}  // namespace outfits
