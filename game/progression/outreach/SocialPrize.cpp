/*
 * Sends the player to social pages and pays out on the way back. The overloads that take an entry
 * first keep an unlock callback and set gotPressed, then open the page; when the app resumes,
 * OnApplicationPause announces the prize and runs that callback. The plain overloads open the page
 * and leave this state alone.
 */
#include "game/progression/outreach/SocialPrize.h"

#include <utility>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "game/progression/outreach/OutreachAddresses.h"
#include "game/ui/menus/MenuWindows.h"

namespace game {

using namespace engine;

MF_COMPONENT(SocialPrize);

namespace {
constexpr float kFacebookDelaySeconds = 0.01f;
}

void SocialPrize::Describe(TypeBuilder& t) {
  // The casts pick the plain overloads, because these names also belong to templates that take an
  // entry.
  t.Field("idFacebook", &SocialPrize::idFacebook)
      .Field("urlTwitter", &SocialPrize::urlTwitter)
      .Field("urlYoutube", &SocialPrize::urlYoutube)
      .Field("urlDiscord", &SocialPrize::urlDiscord)
      .Field("urlReddit", &SocialPrize::urlReddit)
      .Field("urlInstagram", &SocialPrize::urlInstagram)
      .Method("OpenFacebook", static_cast<void (SocialPrize::*)()>(&SocialPrize::OpenFacebook))
      .Method("OpenTwitter", static_cast<void (SocialPrize::*)()>(&SocialPrize::OpenTwitter))
      .Method("OpenYoutube", static_cast<void (SocialPrize::*)()>(&SocialPrize::OpenYoutube))
      .Method("OpenDiscord", &SocialPrize::OpenDiscord)
      .Method("OpenReddit", &SocialPrize::OpenReddit)
      .Method("OpenInstagram", &SocialPrize::OpenInstagram);
}

void SocialPrize::Awake() { socialPrize = this; }

// The url is taken by value: the coroutine outlives the temporary string that OpenFacebook builds.
Routine SocialPrize::OpenAfterWait(std::string url) {
  co_await Seconds{kFacebookDelaySeconds};
  Services::Urls().Open(url);
}

void SocialPrize::OpenFacebook() { StartCoroutine(OpenAfterWait(outreach::kSocialPagePrefix + idFacebook)); }
void SocialPrize::OpenTwitter() { Services::Urls().Open(urlTwitter); }
void SocialPrize::OpenYoutube() { Services::Urls().Open(urlYoutube); }
void SocialPrize::OpenDiscord() { Services::Urls().Open(urlDiscord); }
void SocialPrize::OpenReddit() { Services::Urls().Open(urlReddit); }
void SocialPrize::OpenInstagram() { Services::Urls().Open(urlInstagram); }

void SocialPrize::OpenRateUs() {
  PlayerPrefs::SetInt("DidRateUs", 1);
  Services::Urls().Open(outreach::kOwnStorePage);
}

void SocialPrize::OnApplicationPause(bool paused) {
  // Going to the background, or coming back without a kept entry, pays nothing.
  if (paused || !gotPressed) return;
  gotPressed = false;
  if (ConfirmationWindow* window = ConfirmationWindow::Instance()) window->Open("Prize Unlocked!");
  // The callback is moved out before it runs, so it fires once and an entry kept during the call
  // would not be wiped.
  if (auto unlock = std::exchange(pendingUnlock_, nullptr)) unlock();
}

}  // namespace game
