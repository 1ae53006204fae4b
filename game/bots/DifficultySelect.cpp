// The difficulty panel's buttons.
#include "game/bots/DifficultySelect.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"
#include "game/core/util/AndroidTool.h"

namespace game {

using namespace engine;

// The panel is opened with Show, which records where it was opened from, and SelectDifficulty
// later reads that record to choose between replaying and joining a room.
MF_COMPONENT(DifficultySelect);

void DifficultySelect::Describe(TypeBuilder& t) {
  t.Field("canvas", &DifficultySelect::canvas)
      .Field("deathMenu", &DifficultySelect::deathMenu)
      .Method("Show", &DifficultySelect::Show)
      .Method("Hide", &DifficultySelect::Hide)
      .Method("SelectDifficulty", &DifficultySelect::SelectDifficulty);
}

void DifficultySelect::Awake() {
  instance = this;
  // The panel outlives scene changes, so the static handle set above stays usable in later scenes.
  Object::DontDestroyOnLoad(&gameObject());
}

void DifficultySelect::Show(bool fromResults) {
  SoundManager::PlayMenuSoundStatic(true);
  inDM = fromResults;
  if (canvas) canvas->SetActive(true);
}

void DifficultySelect::Hide() {
  if (canvas) canvas->SetActive(false);
}

void DifficultySelect::SelectDifficulty(int difficulty) {
  if (AndroidTool* host = AndroidTool::single()) host->Ad2Func();
  // Stored before either route starts a match. The number is cast without a range test, so callers
  // must pass a Difficulty value.
  GameController::difficulty = static_cast<Difficulty>(difficulty);
  Hide();
  if (inDM) {
    if (GameObject* results = deathMenu.get()) results->SendMessage("PlayAgain", std::string());
    // The results screen handles the replay, so the title sound and the room join are skipped.
    return;
  }
  SoundManager::PlaySound2D(GameSound::Menu_TitleSound, 1);
  if (NetworkManagerQor* net = NetworkManagerQor::Instance()) net->JoinRandomGame(false);
}

}  // namespace game
