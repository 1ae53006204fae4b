/*
 * Passes on the answer to the tutorial offer: a yes asks the network manager for the tutorial and
 * plays the title sound, while a no marks it done in the profile and returns silently.
 */
#include "game/progression/tutorial/TutBut.h"

#include "engine/scene/TypeBuilder.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/profile/GameController.h"
#include "game/core/sound/SoundManager.h"

namespace game {

MF_COMPONENT(TutBut);

void TutBut::Describe(engine::TypeBuilder& t) { t.Method("OnPressed", &TutBut::OnPressed); }

void TutBut::OnPressed(bool doTutorial) {
  if (!doTutorial) {
    GameController::SetDoneTutorial();
    return;
  }
  if (NetworkManagerQor* network = NetworkManagerQor::Instance()) network->DoTutorial(false);
  SoundManager::PlaySound2D(GameSound::Menu_TitleSound, 1);
}

}  // namespace game
