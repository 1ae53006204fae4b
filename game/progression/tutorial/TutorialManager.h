// TutorialManager: the tutorial's match controller. This holds what the avatar asks of it so
// far: whether a tutorial runs, and the pickup cues; the tutorial's steps are still to come.
#pragma once
#include "game/match/MatchManager.h"

namespace game {

class TutorialManager : public MatchManager {
 public:
  static void Describe(engine::TypeBuilder& t) { MatchManager::Describe(t); }
  // The running tutorial's controller, or null outside the tutorial.
  static TutorialManager* Current() { return dynamic_cast<TutorialManager*>(MatchManager::Instance()); }

  void PlayerPickedUpSMG() {}
  void PlayerPickedUpArmor() {}

  void Awake() override {
    MatchManager::Awake();
    isInTutorial = true;
  }
  void Start() override {}
};

}  // namespace game
