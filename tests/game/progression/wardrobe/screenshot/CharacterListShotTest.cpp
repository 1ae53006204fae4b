// The character and head lists of the first scene in the window on a private Xvfb display: every
// entry in view shows its figure or head over its plain background, written to PNG files. Skips
// without Xvfb or a GL context, unless MF_REQUIRE_DISPLAY=1 makes that a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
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
#include "game/progression/wardrobe/HeadListEntry.h"
#include "game/progression/wardrobe/HeadListPanel.h"
#include "game/ui/menus/MenusManager.h"

namespace {

using namespace engine;

class CharacterListShot : public firstscene::FirstSceneWindow {
 protected:
  CharacterListShot() : FirstSceneWindow("character list test", 4) {}
  // Opens the list at `panel` from the locker, waits for it to be built and checks that
  // every unselected entry wholly inside the view shows a model in its middle.
  void ExpectPreviews(const std::string& panel, const std::string& shotName) {
    ASSERT_STREQ(RenderBackend::Current().name(), "gl");
    ASSERT_TRUE(world_->LoadScene(SceneManager::SceneNameAt(0)));
    Step(4.5);
    ASSERT_EQ(game::MenusManager::Instance()->curMenu, game::MenuType::START) << "the intro has ended";
    Press("Menus/StartMenu/Content/Buttons/LockerButton");
    Step(0.3);
    Press("Menus/LockerMenu/Content/CharacterButton");
    if (panel.ends_with("HeadPanel")) {
      Step(0.3);
      Press("CharacterLists/CharacterPanel/Card/Switch");
    }
    Step(1.0);
    GameObject* shown = GameObject::Find(panel);
    ASSERT_NE(shown, nullptr) << panel;
    auto* list = shown->GetComponent<game::HeadListPanel>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->populated);
    const std::unique_ptr<Texture2D> taken = Shot(shotName);
    const Rect view = ScreenRectOf(GameObject::Find(panel + "/Card/View"));
    const Color32 plain(0x24, 0x39, 0x5A, 0xFF);
    int checked = 0;
    for (Transform* c : list->entryParent->children()) {
      auto* e = c->gameObject().GetComponent<game::HeadListEntry>();
      if (!e || e == list->entryProto.get() || !c->gameObject().activeSelf() || c->gameObject().destroyPending())
        continue;
      const Rect box = ScreenRectOf(&e->gameObject());
      if (box.x < view.x || box.x + box.width > view.x + view.width || e->selectedImage->activeSelf()) continue;
      SCOPED_TRACE(e->id);
      const Rect inner(box.x + box.width * 0.3f, box.y + box.height * 0.3f, box.width * 0.4f, box.height * 0.4f);
      EXPECT_GT(Differing(*taken, inner, plain), 20) << "a model is drawn in the middle of the entry";
      ++checked;
    }
    EXPECT_GE(checked, 3) << "several entries are in view";
  }

  ScopedRecordingServices services_;
};

TEST_F(CharacterListShot, TheCharacterListShowsAFigureOnEveryEntryInView) {
  ExpectPreviews("CharacterLists/CharacterPanel", "character-list");
}

TEST_F(CharacterListShot, TheHeadListShowsAHeadOnEveryEntryInView) {
  ExpectPreviews("CharacterLists/HeadPanel", "head-list");
}

}  // namespace
