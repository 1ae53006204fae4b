// The wardrobe's shirt list in the window on a private Xvfb display, its previews drawn over
// their entries and written to PNG files; and a script of mouse clicks from the start screen
// through the locker into the hat list that wears a hat and finds it on the figure. Skips without
// Xvfb or a GL context, unless MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/net/Net.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/testing/display/VirtualWindow.h"
#include "tests/game/ui/menus/screenshot/FirstSceneWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/combat/avatar/NetworkedPlayer.h"
#include "game/progression/wardrobe/Clothing.h"
#include "game/progression/wardrobe/ClothingPanel.h"
#include "game/progression/wardrobe/ClothingPanelEntry.h"
#include "game/ui/portraits/SoldierStand.h"
#include "game/ui/menus/MenusManager.h"

namespace {

using namespace engine;

// Drives the first scene's menus through a real window and judges the outcome from both component
// state and drawn pixels. One test presses buttons by path to reach the shirt list, then compares
// the middle of the entries with their plain colour in a single shot. The other plays a timed
// click script and compares a shot taken before the hat goes on with one taken after. Waits
// between actions are part of the sequence, because menus and lists need time to open and fill
// before they are measured.
constexpr const char* kList = "Wardrobe/WardrobeCanvas/Card/Lists/ShirtList";
constexpr const char* kHats = "Wardrobe/WardrobeCanvas/Card/Lists/HatList";

class ClothingListShot : public firstscene::FirstSceneWindow {
 protected:
  ClothingListShot() : FirstSceneWindow("wardrobe test", 4) {}
  // Pixels of a box that differ clearly between two shots.
  static int Changed(const Texture2D& a, const Texture2D& b, const Rect& box) {
    int n = 0;
    // Sampling takes one pixel in four: a 100 by 100 box at the origin gives 50 by 50, or 2500,
    // samples. The limits the callers compare with therefore count samples, not pixels. Both shots
    // are read at the same coordinates, so they must have the same size.
    for (int y = static_cast<int>(box.y); y < box.y + box.height; y += 2)
      for (int x = static_cast<int>(box.x); x < box.x + box.width; x += 2) {
        const Color32 p(a.GetPixel(x, y)), q(b.GetPixel(x, y));
        // The three channel differences are summed, so 20 in each channel gives 60 and is not
        // counted, while 21, 20 and 20 give 61 and are. Slight shading noise stays out of the
        // count this way.
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60 ? 1 : 0;
      }
    return n;
  }
  // Lists the live entries in child order, leaving out the prototype, inactive children and those
  // waiting to be destroyed. The hat test relies on that order when it takes index 1 as the entry
  // under the click.
  static std::vector<game::ClothingPanelEntry*> Entries(game::ClothingPanel* list) {
    std::vector<game::ClothingPanelEntry*> out;
    for (Transform* c : list->entryParent->children()) {
      auto* e = c->gameObject().GetComponent<game::ClothingPanelEntry>();
      if (e && e != list->entryProto.get() && c->gameObject().activeSelf() && !c->gameObject().destroyPending())
        out.push_back(e);
    }
    return out;
  }

  ScopedRecordingServices services_;
};

TEST_F(ClothingListShot, TheShirtListShowsAPreviewOnEveryEntry) {
  ASSERT_STREQ(RenderBackend::Current().name(), "gl");
  ASSERT_TRUE(world_->LoadScene(SceneManager::SceneNameAt(0)));
  // The intro needs this time to finish. The assertion after it stops the test early, since the
  // presses that follow expect the start menu.
  Step(4.5);
  ASSERT_EQ(game::MenusManager::Instance()->curMenu, game::MenuType::START) << "the intro has ended";
  Press("Menus/StartMenu/Content/Buttons/LockerButton");
  Step(0.5);
  Press("Menus/LockerMenu/Content/WardrobeButton");
  Step(0.3);
  Press("Wardrobe/WardrobeCanvas/Card/Slots/ShirtButton");
  Step(0.5);
  GameObject* shown = GameObject::Find(kList);
  ASSERT_NE(shown, nullptr);
  auto* list = shown->GetComponent<game::ClothingPanel>();
  ASSERT_TRUE(list->populated);
  const std::vector<game::ClothingPanelEntry*> entries = Entries(list);
  EXPECT_EQ(entries.size(), 7u) << "every starter shirt of the catalogue";
  // The boxes below are measured after this shot but applied to it, so no step may come in between
  // or the layout could move away from the picture.
  std::unique_ptr<Texture2D> taken = Shot("wardrobe-shirts");

  // Each entry of the first two rows shows its model over the entry's plain background.
  const Color32 plain(0x1B, 0x2E, 0x47, 0xFF);
  for (game::ClothingPanelEntry* e : entries) {
    const Rect box = ScreenRectOf(&e->gameObject());
    // Screen y grows upwards, so an entry whose lower edge is beneath the view's is cut off at the
    // bottom and is not judged.
    if (box.y < ScreenRectOf(std::string(kList) + "/View").y) continue;
    SCOPED_TRACE(e->id);
    // Takes the central 40 percent each way: in a 100 by 100 box at the origin, from 30 to 70.
    // Borders then cannot pass for a preview.
    const Rect inner(box.x + box.width * 0.3f, box.y + box.height * 0.3f, box.width * 0.4f, box.height * 0.4f);
    EXPECT_GT(Differing(*taken, inner, plain), 20) << "a preview is drawn in the middle of the entry";
  }
  // The figure beside the list is drawn.
  const Rect figure = ScreenRectOf("Wardrobe/WardrobeCanvas/Card/Figure");
  EXPECT_GT(Differing(*taken, figure, Color32(0x0D, 0x17, 0x26, 0xFF)), 50) << "the dressed figure shows";
}

TEST_F(ClothingListShot, ClicksWearAHatFromTheListAndTheFigureWearsIt) {
  ASSERT_TRUE(world_->LoadScene(SceneManager::SceneNameAt(0)));
  // The figure starts bareheaded, whatever the first run dressed it in.
  game::Clothing::DeselectClothing(game::Clothing::Type::HAT);
  ASSERT_NE(game::SoldierStand::Instance(), nullptr);
  // Rebuilds the figure after the deselection, so that the first shot shows it without a hat.
  game::SoldierStand::Instance()->Repopulate();
  std::string error;
  auto script = InputScript::Load(std::string(MF_SOURCE_DIR) +
                                      "/tests/game/progression/wardrobe/screenshot/WearFromList.json",
                                  error);
  ASSERT_TRUE(script) << error;
  InputScript::Play(*script);
  // The waits add up to checkpoints at 5.05, 5.65, 6.25, 7.25 and 7.75 seconds of the script.
  // Changing one shifts all later ones against the clicks. The Contains checks hold fixed window
  // points, so a moved button is reported by itself rather than as a missing hat.
  Step(5.05);
  EXPECT_TRUE(ScreenRectOf("Menus/StartMenu/Content/Buttons/LockerButton").Contains(Vector2(240, 310)));
  Step(0.6);
  EXPECT_TRUE(ScreenRectOf("Menus/LockerMenu/Content/WardrobeButton").Contains(Vector2(640, 58)));
  Step(0.6);
  EXPECT_TRUE(ScreenRectOf("Wardrobe/WardrobeCanvas/Card/Slots/HatButton").Contains(Vector2(580, 178)));
  const std::unique_ptr<Texture2D> before = Shot("wardrobe-bareheaded");
  Step(1.0);
  GameObject* shown = GameObject::Find(kHats);
  ASSERT_NE(shown, nullptr) << "the hats button opened the list";
  auto* list = shown->GetComponent<game::ClothingPanel>();
  ASSERT_TRUE(list->populated) << "the list is built";
  const std::vector<game::ClothingPanelEntry*> entries = Entries(list);
  ASSERT_GE(entries.size(), 2u);
  ASSERT_TRUE(ScreenRectOf(&entries[1]->gameObject()).Contains(Vector2(1088, 500)));
  // The id is copied before the last wait, during which the list closes, so the later checks do
  // not depend on the entry.
  const std::string hat = entries[1]->id;
  EXPECT_EQ(hat, "clothing_hat_01");
  for (game::ClothingPanelEntry* e : entries) EXPECT_FALSE(e->selectedImage->activeSelf()) << "no hat is worn";
  Step(0.5);

  EXPECT_EQ(game::Clothing::SelectedClothingId(game::Clothing::Type::HAT), hat);
  EXPECT_FALSE(list->gameObject().activeSelf()) << "wearing closes the list";
  EXPECT_EQ(game::MenusManager::Instance()->curMenu, game::MenuType::CHARACTER) << "the locker stays open";
  game::SoldierStand* stand = game::SoldierStand::Instance();
  ASSERT_NE(stand, nullptr);
  bool worn = false;
  for (game::Clothing* c : stand->bodyParent->gameObject().GetComponentsInChildren<game::Clothing>(true))
    worn = worn || c->id == hat;
  EXPECT_TRUE(worn) << "the figure wears " << hat;
  const std::unique_ptr<Texture2D> after = Shot("wardrobe-hat");
  const Rect figure = ScreenRectOf("Wardrobe/WardrobeCanvas/Card/Figure");
  // With y growing upwards the head is the top 40 percent and the legs the bottom 35 percent. For
  // a figure 200 high at y 0 that is 120 to 200 and 0 to 70; the band between is not compared.
  const Rect head(figure.x, figure.y + figure.height * 0.6f, figure.width, figure.height * 0.4f);
  EXPECT_GT(Changed(*before, *after, head), 30) << "the hat shows on the figure's head";
  const Rect legs(figure.x, figure.y, figure.width, figure.height * 0.35f);
  EXPECT_LT(Changed(*before, *after, legs), 5) << "nothing else changed";
}

}  // namespace
