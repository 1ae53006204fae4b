// A headless demo of the tutorial has no one to read its prompts: each prompt's control is
// pressed once the prompt has been shown for two seconds, so the run plays through to its end.
#include <array>

#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/hooks/FrameHooks.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/progression/tutorial/TutorialManager.h"

namespace game {
namespace {

using namespace engine;

constexpr double kReadingTime = 2;

struct Shown {
  int step = -1;
  double since = 0;
};
Shown shown;

[[maybe_unused]] const bool reset = FrameHooks::OnReset("tutorial autoplay", [] { shown = {}; });

[[maybe_unused]] const bool presses = FrameHooks::Add(FramePhase::PreUpdate, [] {
  if (!Engine::autoplayTutorial() || !Engine::headless()) return;
  TutorialManager* t = TutorialManager::Current();
  if (!t) return;
  if (t->tutorialStep != shown.step) {
    shown = {t->tutorialStep, Time::time};
    return;
  }
  if (Time::time - shown.since < kReadingTime) return;
  shown.since = Time::time;
  const std::array<GameObject*, 7> prompts{t->prompt1.get(),   t->prompt2.get(),   t->prompt3.get(), t->prompt4.get(),
                                           t->prompt5_a.get(), t->prompt5_b.get(), t->prompt6.get()};
  for (GameObject* p : prompts) {
    if (!p || !p->activeInHierarchy()) continue;
    for (Button* b : p->GetComponentsInChildren<Button>()) {
      b->Press();
      return;
    }
  }
});

}  // namespace
}  // namespace game
