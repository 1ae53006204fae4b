// The character menu and the outfit sets as scene 0 authors them: the start screen's button
// opens the character list, which builds every catalogue head; an entry worn from it closes it;
// the list's switch opens the head list; the outfit panel's buttons store and show a set.
#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/combat/body/Head.h"
#include "game/progression/wardrobe/CharacterPanel.h"
#include "game/progression/wardrobe/ClothingScr.h"
#include "game/progression/wardrobe/HeadListEntry.h"
#include "game/progression/wardrobe/HeadPanel.h"
#include "tests/game/ui/menus/FirstSceneFixture.h"

namespace menustest {

// The panels fill themselves over several frames, so a test opens one through its buttons, waits
// in Built until it is populated, and then collects its rows with Entries.
class CharacterMenuScene : public FirstScene {
 protected:
  static constexpr const char* kCharacters = "CharacterLists/CharacterPanel";
  static constexpr const char* kHeads = "CharacterLists/HeadPanel";
  template <class Panel>
  Panel* Built(const char* path) {
    // A missing path is reported here and ends in a null result. A panel still unpopulated after
    // 60 steps is returned all the same, so callers assert both the pointer and populated.
    GameObject* g = GameObject::Find(path);
    EXPECT_NE(g, nullptr) << path;
    Panel* panel = g ? g->GetComponent<Panel>() : nullptr;
    for (int i = 0; i < 60 && panel && !panel->populated; ++i) world.Step();
    return panel;
  }
  static std::vector<game::HeadListEntry*> Entries(const game::HeadListPanel& panel) {
    std::vector<game::HeadListEntry*> out;
    // Rows that are hidden or already marked for destruction are still among the children, so they
    // are filtered out to keep counts and indices to the live rows.
    for (Transform* child : panel.entryParent->children())
      if (child->gameObject().activeSelf() && !child->gameObject().destroyPending())
        if (auto* e = child->gameObject().GetComponent<game::HeadListEntry>()) out.push_back(e);
    return out;
  }
  // The character list is opened from the locker.
  void OpenCharacterList() {
    // When the locker is already open its button is showing, and the trip through the start menu
    // is skipped. That lets a test call this twice.
    if (!Shown("Menus/LockerMenu/Content/CharacterButton")) {
      Press("Menus/StartMenu/Content/Buttons/LockerButton");
      world.Step();
    }
    Press("Menus/LockerMenu/Content/CharacterButton");
  }
};

TEST_F(CharacterMenuScene, TheLockerOpensTheCharacterListAndAnEntryWearsItsHead) {
  EXPECT_FALSE(Shown(kCharacters));
  OpenCharacterList();
  auto* characters = Built<game::CharacterPanel>(kCharacters);
  ASSERT_NE(characters, nullptr);
  ASSERT_TRUE(characters->populated);
  auto entries = Entries(*characters);
  ASSERT_EQ(entries.size(), 12u);
  int marked = 0;
  // activeSelf adds 0 or 1, so the sum is the number of marked rows.
  for (auto* e : entries) marked += e->selectedImage->activeSelf();
  EXPECT_EQ(marked, 1) << "the profile's default head is marked";

  // The press must take effect at once: the selected head and the closed panel are checked before
  // the world steps again.
  entries[3]->GetComponent<Button>()->Press();
  EXPECT_EQ(game::Head::SelectedHeadId(), entries[3]->id);
  EXPECT_FALSE(Shown(kCharacters));
  world.Step();

  OpenCharacterList();
  characters = Built<game::CharacterPanel>(kCharacters);
  Press(std::string(kCharacters) + "/Card/Switch");
  EXPECT_FALSE(Shown(kCharacters));
  auto* heads = Built<game::HeadPanel>(kHeads);
  ASSERT_NE(heads, nullptr);
  ASSERT_TRUE(heads->populated);
  entries = Entries(*heads);
  ASSERT_EQ(entries.size(), 12u);
  // Entry 3 was worn from the character list and must be marked at the same index here, which ties
  // both lists to one selected head and one order.
  EXPECT_TRUE(entries[3]->selectedImage->activeSelf());
  Press(std::string(kHeads) + "/Card/Close");
  EXPECT_FALSE(Shown(kHeads));
}

TEST_F(CharacterMenuScene, TheCharacterMenuOutlivesAMatchSceneLoad) {
  world.Step();
  // The panel is looked up by path again after the load, so a menu destroyed with the old scene
  // would fail from here on.
  ASSERT_TRUE(world.LoadScene("Empty"));
  world.Step();
  OpenCharacterList();
  auto* characters = Built<game::CharacterPanel>(kCharacters);
  ASSERT_NE(characters, nullptr);
  EXPECT_TRUE(characters->populated);
  EXPECT_EQ(Entries(*characters).size(), 12u);
}

TEST_F(CharacterMenuScene, TheOutfitPanelStoresAndShowsASetOnTheFigure) {
  game::ClothingScr* outfit = game::ClothingScr::_instances.get();
  ASSERT_NE(outfit, nullptr);
  EXPECT_EQ(&outfit->gameObject(), At("Menus/StartMenu/Content/Renwu"));
  ASSERT_EQ(outfit->hair.size(), 10u);
  EXPECT_TRUE(outfit->hair[0]->activeSelf()) << "nothing stored: the first set";
  Press("Menus/StartMenu/Content/Renwu/OutfitButton");
  Press("Menus/StartMenu/Content/ClothPanel/Outfit6");
  // The fallback of -1 matches no set index, so a press that stored nothing cannot pass.
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerCloth", -1), 6);
  // The three arrays run in parallel, one index per set. Checking all ten shows that set 6 came on
  // and the first set, shown before, went off.
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(outfit->hair[i]->activeSelf(), i == 6) << i;
    EXPECT_EQ(outfit->upClothes[i]->activeSelf(), i == 6) << i;
    EXPECT_EQ(outfit->downClothes[i]->activeSelf(), i == 6) << i;
  }
  Press("Menus/StartMenu/Content/ClothPanel/Affirm");
  EXPECT_TRUE(Shown("Menus/StartMenu/Content/Renwu/Outfits/Up6"));
}

}  // namespace menustest
