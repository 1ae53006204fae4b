/*
 * Holds the tunables and the social document in statics, and drives the start menu's news, update
 * prompt and alerts from them. Awake creates the records; ahead of it CurrentSettings falls back
 * on defaults. A successful download replaces a record with a newly built one, so a shared pointer
 * taken earlier keeps its old values. For the social document the news is drawn first, then the
 * update prompt, and alerts follow at once only if no prompt opens; dismissing either window looks
 * for the next alert half a second later. The viewed news date and the dismissed alert id are kept
 * in PlayerPrefs.
 */
#include "game/core/settings/ServerSideSettings.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Time.h"
#include "engine/http/HttpRequest.h"
#include "engine/json/Json.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/sound/SoundManager.h"
#include "game/ui/text/Localizer.h"

namespace game {

using namespace engine;

MF_COMPONENT(ServerSideSettings);

Ref<ServerSideSettings> ServerSideSettings::_instance;
std::shared_ptr<ServerSideSettings::Settings> ServerSideSettings::settings;
std::shared_ptr<ServerSideSettings::Settings> ServerSideSettings::roomSettings;
std::shared_ptr<ServerSideSettings::Social> ServerSideSettings::social;

namespace {

std::string Translated(const std::optional<Localizer::Entry>& entry) {
  return entry ? Localizer::Translate(*entry, SystemLanguage::Unknown) : std::string();
}

void SetText(const Ref<Text>& text, std::string value) {
  if (Text* t = text.get()) t->text = std::move(value);
}

void Show(const Ref<GameObject>& obj, bool on) {
  if (GameObject* g = obj.get()) g->SetActive(on);
}

// A decimal integer, surrounded by blanks at most, with an optional sign.
std::optional<std::int64_t> ParseInt64(std::string_view text) {
  text = StringUtil::Trim(text);
  // from_chars accepts a minus sign but no plus, so the plus is removed by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12a" stops at the letter and gives none, as does a value too
  // large for 64 bits.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A version text's number: every leading 'm' and 'f' removed, the rest read as a float.
std::optional<float> VersionNumber(std::string_view version) {
  while (!version.empty() && (version.front() == 'm' || version.front() == 'f')) version.remove_prefix(1);
  version = StringUtil::Trim(version);
  if (!version.empty() && version.front() == '+') version.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), value);
  // "mf1.06" arrives here as "1.06" and is accepted; "1.06.2" stops at the second point and gives
  // none.
  if (version.empty() || ec != std::errc() || end != version.data() + version.size()) return std::nullopt;
  return value;
}

std::vector<HttpHeader> NoCacheHeaders() {
  return {{"Cache-Control", "no-cache, no-store, must-revalidate"}, {"Pragma", "no-cache"}, {"Expires", "0"}};
}

// "{url}?t={random 0..1}", so that no cache answers.
std::string FreshAddress(const std::string& url) { return url + "?t=" + json::Write(Random::value()); }

// The request's failure text: the transport's error, or the status of a response that is not
// a success.
std::string FailureOf(const HttpRequest& request) {
  // A transport error takes precedence; the status is judged only when there is none. An empty
  // result means success.
  if (!request.error().empty()) return request.error();
  if (request.responseCode() < 200 || request.responseCode() > 299)
    return Str("HTTP ", request.responseCode(), " ", HttpReasonPhrase(request.responseCode()));
  return {};
}

}  // namespace

void ServerSideSettings::Describe(TypeBuilder& t) {
  t.Field("updateWindow", &ServerSideSettings::updateWindow)
      .Field("updateTitle", &ServerSideSettings::updateTitle)
      .Field("updateBody", &ServerSideSettings::updateBody)
      .Field("alertWindow", &ServerSideSettings::alertWindow)
      .Field("alertTitle", &ServerSideSettings::alertTitle)
      .Field("alertBody", &ServerSideSettings::alertBody)
      .Field("newsNotification", &ServerSideSettings::newsNotification)
      .Field("notificationCount", &ServerSideSettings::notificationCount)
      .Field("newsBody", &ServerSideSettings::newsBody)
      .Method("MarkNewsRead", &ServerSideSettings::MarkNewsRead)
      .Method("DismissUpdatePrompt", &ServerSideSettings::DismissUpdatePrompt)
      .Method("DismissAlert", &ServerSideSettings::DismissAlert)
      .Method("UpdateNews", &ServerSideSettings::UpdateNews)
      .Method("DoAlerts", &ServerSideSettings::DoAlerts);
}

void ServerSideSettings::Awake() {
  _instance = this;
  settings = std::make_shared<Settings>();
  // Shares the record instead of copying it, so until a room brings its own settings a change made
  // through one pointer shows through the other.
  roomSettings = settings;
  social = std::make_shared<Social>();
  Object::DontDestroyOnLoad(&gameObject());
}

// Counts the start as a fetch: with a start at 10 s, an unforced request does nothing until the
// clock has passed 310 s.
void ServerSideSettings::Start() { lastFetchTime = Time::time; }

void ServerSideSettings::ResetStatics() {
  _instance.Reset();
  settings.reset();
  roomSettings.reset();
  social.reset();
}

std::shared_ptr<ServerSideSettings::Settings> ServerSideSettings::CurrentSettings() {
  // In a room without a room record this falls through to the global one, so the result is never
  // null.
  if (NetworkManagerQor::Client().inRoom() && roomSettings) return roomSettings;
  if (settings) return settings;
  return std::make_shared<Settings>();
}

void ServerSideSettings::ParseRoomSettings(std::string_view settingsJson) {
  if (std::optional<Settings> record = Settings::Read(settingsJson)) {
    roomSettings = std::make_shared<Settings>(std::move(*record));
  } else {
    // Drops the previous room's values. The link is to the present global record; if a download
    // replaces that one later, the room copy stays with the old record until the next parse.
    roomSettings = settings;
  }
}

void ServerSideSettings::FetchSettings(bool force) {
  if (!force && Time::time - lastFetchTime <= fetchLimitSeconds) return;
  lastFetchTime = Time::time;
}

void ServerSideSettings::UpdateNews() {
  if (!social || !social->news || social->news->empty()) return;
  // Sorts a copy, so the document keeps its own order; the stable sort leaves items of equal date
  // in that order.
  std::vector<SocialNews> items = *social->news;
  std::stable_sort(items.begin(), items.end(),
                   [](const SocialNews& a, const SocialNews& b) { return a._date > b._date; });
  haveLatestNewsDate = true;
  // The newest date after the descending sort; MarkNewsRead stores it as the point up to which
  // news is read.
  latestNewsDate = items.front()._date;

  const LocalDate now = LocalDate::Now();
  std::string text = "\n";
  for (const SocialNews& item : items) text += item.Stringify(now) + "\n";
  SetText(newsBody, std::move(text));

  // With no stored date every item counts as unread.
  std::size_t count = items.size();
  if (PlayerPrefs::HasKey("viewedNewsDate")) {
    const std::optional<std::int64_t> fileTime = ParseInt64(PlayerPrefs::GetString("viewedNewsDate"));
    const std::optional<LocalDate> viewed = fileTime ? LocalDate::FromFileTime(*fileTime) : std::nullopt;
    // A stored date that cannot be read leaves the badge as it is; the news text above is already
    // written.
    if (!viewed) return;
    // Counts items strictly newer than the viewed date: for 1, 3 and 5 May with 3 May viewed, the
    // badge shows 1.
    count = static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [&](const SocialNews& n) { return n._date > *viewed; }));
    if (count == 0) return;
  }
  Show(newsNotification, true);
  SetText(notificationCount, std::to_string(count));
}

void ServerSideSettings::MarkNewsRead() {
  GameObject* badge = newsNotification.get();
  // A hidden badge means there is nothing new to record, so the stored date stays.
  if (!badge || !badge->activeSelf()) return;
  badge->SetActive(false);
  if (!haveLatestNewsDate) return;
  if (std::optional<std::int64_t> fileTime = latestNewsDate.ToFileTime())
    PlayerPrefs::SetString("viewedNewsDate", std::to_string(*fileTime));
}

bool ServerSideSettings::DoUpdatePrompts() {
  if (dismissedThisRun || !social || !social->updatePrompt) return false;
  const SocialUpdatePrompt& prompt = *social->updatePrompt;
  if (prompt.version.empty() || !prompt.title || !prompt.body) return false;
  const NetworkManagerQor* manager = NetworkManagerQor::Instance();
  // Without a network manager the built-in default version is compared instead.
  const std::optional<float> game = VersionNumber(manager ? manager->GameVersion()
                                                          : NetworkManagerQor::defaultGameVersion);
  const std::optional<float> offered = VersionNumber(prompt.version);
  // Only a strictly higher version prompts: 1.07 against 1.06 does, 1.06 against 1.06 does not.
  // The negated comparison also turns away a NaN, which from_chars can produce.
  if (!game || !offered || !(*offered > *game)) return false;
  SetText(updateTitle, Translated(prompt.title));
  SetText(updateBody, "\n" + Translated(prompt.body));
  Show(updateWindow, true);
  return true;
}

void ServerSideSettings::DismissUpdatePrompt(bool goToStore) {
  // Held in the component only, so it blocks further prompts from this instance but is not
  // remembered in PlayerPrefs.
  dismissedThisRun = true;
  SoundManager::PlaySound2D(GameSound::Menu_Forward, 1);
  Show(updateWindow, false);
  if (goToStore) Services::Urls().Open(storePageUrl);
  // Alerts were held back while the prompt was open; this gives them their turn.
  StartCoroutine(WaitThenAlerts());
}

void ServerSideSettings::DoAlerts() {
  if (!social || !social->alerts || social->alerts->empty()) return;
  std::vector<SocialAlert> alerts = *social->alerts;
  std::stable_sort(alerts.begin(), alerts.end(),
                   [](const SocialAlert& a, const SocialAlert& b) { return a.id < b.id; });
  // The default of -1 lets an alert with id 0 through when nothing has been dismissed yet.
  const std::int32_t dismissed = PlayerPrefs::GetInt("dismissedAlertId", -1);
  for (const SocialAlert& alert : alerts) {
    // With 3 dismissed and ids 5, 3 and 4 in the document, the sorted walk skips 3 and shows 4; 5
    // waits until 4 is dismissed.
    if (alert.id <= dismissed) continue;
    currentAlertId = alert.id;
    SetText(alertTitle, Translated(alert.title));
    SetText(alertBody, "\n" + Translated(alert.body));
    Show(alertWindow, true);
    return;
  }
}

void ServerSideSettings::DismissAlert() {
  // The stored id only rises. Since DoAlerts skips every id up to it, lowering it would bring back
  // dismissed alerts.
  if (PlayerPrefs::GetInt("dismissedAlertId", -1) < currentAlertId)
    PlayerPrefs::SetInt("dismissedAlertId", currentAlertId);
  StartCoroutine(WaitThenAlerts());
}

Routine ServerSideSettings::WaitThenAlerts() {
  co_await Seconds{0.5};
  DoAlerts();
}

// The parameters are taken by value because the routine suspends during the request, and
// references to the caller's temporaries could dangle by then.
Routine ServerSideSettings::Download(std::string url, DownloadNames names,
                                     std::function<bool(const std::string&)> adopt) {
  const std::string address = FreshAddress(url);
  auto request = HttpRequest::Post(address, std::string(1, '\0'), NoCacheHeaders());
  Debug::Log("\nFetching " + names.fetching + " at '" + address + "'...\n");
  request->Send();
  co_await request;
  // On failure `adopt` is not called, so the records already held stay in use.
  if (const std::string failure = FailureOf(*request); !failure.empty()) {
    Debug::Log("\n" + names.failure + " fetch failure: " + failure + "\n");
    co_return;
  }
  if (!adopt(request->text())) Debug::Log("\nFetched null " + names.record + "!\n");
}

Routine ServerSideSettings::_fetchSettings() {
  return Download(settingsUrl, {"server side settings", "Settings", "settings"}, [](const std::string& text) {
    std::optional<Settings> record = Settings::FromJson(text);
    if (!record) return false;
    // Assigns a new record instead of changing the old one in place, so holders of the earlier
    // pointer see no change midway.
    settings = std::make_shared<Settings>(std::move(*record));
    // The flag is inverted: cross-play on means that rooms are not split.
    if (NetworkManagerQor* manager = NetworkManagerQor::Instance()) manager->SplitPlay(!settings->crossPlay);
    return true;
  });
}

Routine ServerSideSettings::_fetchSocial() {
  // The routine runs on this service and ends with it, so `this` outlives every call.
  return Download(socialUrl, {"social", "Social", "social"}, [this](const std::string& text) {
    std::optional<Social> record = Social::FromJson(text);
    if (!record) return false;
    social = std::make_shared<Social>(std::move(*record));
    UpdateNews();
    // Runs after `social` is replaced, since both calls read it. An opened prompt suppresses the
    // alerts, which DismissUpdatePrompt then starts.
    if (!DoUpdatePrompts()) DoAlerts();
    return true;
  });
}

}  // namespace game
