/*
 * Keeps a launch counter in the player prefs and, on certain counts, shows a panel with a yes and
 * a no answer. Start adds this launch to the stored total and decides whether to show the panel.
 * Yes records the answer and leaves for the store link; no just hides the panel, so the question
 * returns five counted launches later.
 */
#include "game/progression/outreach/RateUsPrompt.h"

#include <algorithm>
#include <limits>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"

namespace game {

using namespace engine;

MF_COMPONENT(RateUsPrompt);

namespace {
constexpr const char* kLaunchesKey = "gameLaunchesRateUs";
constexpr const char* kDidRateKey = "DidRateUs";

void Hide(const Ref<GameObject>& panel) {
  if (GameObject* g = panel.get()) g->SetActive(false);
}
}  // namespace

void RateUsPrompt::Describe(TypeBuilder& t) {
  t.Field("appStoreLinkAnd", &RateUsPrompt::appStoreLinkAnd)
      .Field("prompt", &RateUsPrompt::prompt)
      .Field("gameLaunchesRateUs", &RateUsPrompt::gameLaunchesRateUs)
      .Method("PressedYes", &RateUsPrompt::PressedYes)
      .Method("PressedNo", &RateUsPrompt::PressedNo);
}

void RateUsPrompt::Start() {
  // The field is first the step to add and then the new total: with its default 1 and a stored 3
  // it becomes 4, and the panel shows.
  std::int64_t count = gameLaunchesRateUs;
  if (PlayerPrefs::HasKey(kLaunchesKey)) count += PlayerPrefs::GetInt(kLaunchesKey);
  // A damaged stored count must not wrap around.
  gameLaunchesRateUs = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      count, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  PlayerPrefs::SetInt(kLaunchesKey, gameLaunchesRateUs);
  link = appStoreLinkAnd;
  if (IsPromptLaunch(gameLaunchesRateUs) && !PlayerPrefs::HasKey(kDidRateKey))
    if (GameObject* g = prompt.get()) g->SetActive(true);
}

void RateUsPrompt::PressedYes() {
  Hide(prompt);
  PlayerPrefs::SetInt(kDidRateKey, 1);
  // Saved before the link opens, because the player may not come back from the store.
  PlayerPrefs::Save();
  Services::Urls().Open(link);
}

void RateUsPrompt::PressedNo() { Hide(prompt); }

}  // namespace game
