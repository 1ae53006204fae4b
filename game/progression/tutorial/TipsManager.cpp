/*
 * Shows the tips through one job that lives from OnEnable to OnDisable. Awake collects the
 * localised tips, and the job gets its own copy to shuffle, so the member list keeps its order.
 * Cycle only raises a flag, which the job reads once per frame and clears.
 */
#include "game/progression/tutorial/TipsManager.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(TipsManager);

namespace {
constexpr int kFirstTipId = 113;
constexpr int kLastTipId = 130;

void Trigger(const Ref<Animator>& animator, const char* name) {
  if (Animator* a = animator.get()) a->SetTrigger(name);
}
}  // namespace

void TipsManager::Describe(TypeBuilder& t) {
  t.Field("animator", &TipsManager::animator)
      .Field("tipsText", &TipsManager::tipsText)
      .Field("cycle", &TipsManager::cycle)
      .Method("Cycle", &TipsManager::Cycle);
}

void TipsManager::Awake() {
  tips.clear();
  for (int id = kFirstTipId; id <= kLastTipId; ++id) tips.push_back(Localizer::String("mf_" + std::to_string(id)));
}

void TipsManager::OnEnable() {
  if (cycleJob.running()) cycleJob.Kill();
  cycleJob = Job(CycleTips(Ref<TipsManager>(this), tips));
}

void TipsManager::OnDisable() {
  cycleJob.Kill();
  cycleJob = Job();
}

void TipsManager::Cycle() { cycle = true; }

Routine TipsManager::CycleTips(Ref<TipsManager> self, std::vector<std::string> order) {
  const int count = static_cast<int>(order.size());
  if (count == 0) co_return;
  // Each place k swaps with a random place from k to the end, which makes every order equally
  // likely. The passes then repeat this one order.
  for (int k = 0; k < count; ++k) std::swap(order[k], order[Random::Range(k, count)]);
  // The 18 ids from 113 to 130 make 180 showings, about 30 minutes at 10 s each.
  for (int i = 0; i < count * kPasses; ++i) {
    if (!self) co_return;
    const std::string label = Localizer::String(Random::Range(0, 2) == 1 ? "mf_193" : "mf_112", true);
    if (Text* text = self->tipsText.get()) text->text = label + ": " + order[i % count];
    Trigger(self->animator, "Reset");
    const float shownAt = Time::time;
    do {
      // Waiting before the test gives each tip at least one frame, even if the flag is already up.
      co_await EndOfFrame{};
      if (!self) co_return;
    } while (Time::time - shownAt < kShowSeconds && !self->cycle);
    self->cycle = false;
    Trigger(self->animator, "Fade");
    co_await Seconds{kFadeSeconds};
  }
}

}  // namespace game
