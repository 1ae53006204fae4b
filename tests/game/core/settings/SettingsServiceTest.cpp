// The settings service: the record in force in and out of a room, the room copy, the refresh
// throttle, the news panel, the update prompt and the alerts, and the download routines.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/http/RecordingHttpTransport.h"
#include "engine/json/Json.h"
#include "engine/net/NetClient.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/services/RecordingClock.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "game/core/net/NetworkManagerQor.h"
#include "game/core/settings/ServerSideSettings.h"

using namespace engine;
using game::LocalDate;
using game::ServerSideSettings;
using Settings = ServerSideSettings::Settings;

namespace {

// The text becomes a child of the given object, so it belongs to the window it is shown in.
Text* AddText(GameObject& parent, const char* name) {
  return World::CreateObject(name, &parent.transform())->AddComponent<Text>();
}

// The two languages get different texts, so an assertion on the Chinese one also shows which
// language the service picked.
game::Localizer::Entry Entry(std::string chinese) {
  game::Localizer::Entry e;
  e.id = "server";
  e.English = "english";
  e.Chinese = std::move(chinese);
  return e;
}

// The service keeps its records in statics, and the preferences and the network client are shared
// by the process as well, so all three are reset before and after each test. The clock stands at
// noon on 10 March 2024, which makes the age of a news item predictable.
class SettingsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerSideSettings::ResetStatics();
    PlayerPrefs::DeleteAll();
    net::Client().Reset();
    services->clock->Set(CivilTime{2024, 3, 10, 12, 0, 0});
  }
  void TearDown() override {
    net::Client().Reset();
    ServerSideSettings::ResetStatics();
    PlayerPrefs::DeleteAll();
  }

  // The service object of the first scene with its windows, as the scene data sets it up.
  ServerSideSettings* Service() {
    GameObject* g = GameObject::Create("ServerSideSettings");
    g->SetActive(false);
    auto* s = g->AddComponent<ServerSideSettings>();
    GameObject* update = World::CreateObject("UpdateWindow", &g->transform());
    update->SetActive(false);
    s->updateWindow = update;
    s->updateTitle = AddText(*update, "Title");
    s->updateBody = AddText(*update, "Body");
    GameObject* alert = World::CreateObject("AlertWindow", &g->transform());
    alert->SetActive(false);
    s->alertWindow = alert;
    s->alertTitle = AddText(*alert, "Title");
    s->alertBody = AddText(*alert, "Body");
    GameObject* badge = World::CreateObject("Badge", &g->transform());
    badge->SetActive(false);
    s->newsNotification = badge;
    s->notificationCount = AddText(*badge, "Count");
    s->newsBody = AddText(*g, "News");
    g->SetActive(true);
    return s;
  }

  // The network manager of the first scene, with this version text.
  static game::NetworkManagerQor* Manager(std::string version) {
    GameObject* g = GameObject::Create("NetworkManager");
    g->SetActive(false);
    auto* m = g->AddComponent<game::NetworkManagerQor>();
    m->gameVersion = std::move(version);
    g->SetActive(true);
    return m;
  }
  // The "settings" text of the room the client is in.
  static std::string RoomSettingsProperty() {
    const std::string* text = net::Client().room()->customProperties.Get<std::string>("settings");
    return text ? *text : std::string();
  }

  // Offline mode lets the room exist as soon as CreateRoom returns, with no server and no frames
  // to step. A failed assertion here only leaves this helper; the calling test goes on.
  void EnterRoom(NetProperties properties) {
    net::Client().SetOfflineMode(true);
    RoomOptions options;
    options.customRoomProperties = std::move(properties);
    ASSERT_TRUE(net::Client().CreateRoom("", options));
    ASSERT_TRUE(net::Client().inRoom());
  }

  // A news item dated `hoursAgo` before the clock's local now.
  game::SocialNews NewsAged(double hoursAgo, std::string title) {
    game::SocialNews n;
    n._date = *LocalDate::Now().AddSeconds(-hoursAgo * 3600);
    n.date = *n._date.ToFileTime();
    n.title = Entry(std::move(title));
    n.body = Entry("正文");
    return n;
  }

  engine::testing::TestWorld world{17};
  ScopedRecordingServices services;
};

// Two calls give equal values in different objects, so before creation a change made to a returned
// record is not seen by the next caller.
TEST_F(SettingsServiceTest, BeforeCreationEachCallGivesANewDefaultRecord) {
  auto a = ServerSideSettings::CurrentSettings();
  auto b = ServerSideSettings::CurrentSettings();
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(*a, Settings{});
  EXPECT_EQ(ServerSideSettings::Instance(), nullptr);
}

TEST_F(SettingsServiceTest, CreationMakesOneDefaultRecordForBothCopies) {
  ServerSideSettings* s = Service();
  EXPECT_EQ(ServerSideSettings::Instance(), s);
  ASSERT_TRUE(ServerSideSettings::settings);
  // This compares pointers: until a room's text is parsed, both statics share one object, and a
  // change through either shows in both.
  EXPECT_EQ(ServerSideSettings::roomSettings, ServerSideSettings::settings);
  EXPECT_EQ(ServerSideSettings::CurrentSettings(), ServerSideSettings::settings);
  EXPECT_EQ(ServerSideSettings::CurrentSettings(), ServerSideSettings::CurrentSettings());
  ASSERT_TRUE(ServerSideSettings::social);
  EXPECT_FALSE(ServerSideSettings::social->news || ServerSideSettings::social->alerts);
  EXPECT_EQ(s->gameObject().sceneHandle(), -1) << "kept across scene loads";
}

TEST_F(SettingsServiceTest, TheRoomCopyIsInForceOnlyInARoom) {
  Service();
  Settings roomRecord;
  roomRecord.maxPlayers = 6;
  roomRecord.healAmount = 0.9f;
  EnterRoom({{"settings", json::Write(roomRecord)}});
  ServerSideSettings::ParseRoomSettings(RoomSettingsProperty());
  EXPECT_EQ(*ServerSideSettings::CurrentSettings(), roomRecord);
  // The room record is a separate object, so the global one is left as it was while the room's
  // values apply.
  EXPECT_NE(ServerSideSettings::CurrentSettings(), ServerSideSettings::settings);
  net::Client().LeaveRoom();
  ASSERT_FALSE(net::Client().inRoom());
  EXPECT_EQ(ServerSideSettings::CurrentSettings(), ServerSideSettings::settings)
      << "outside a room the global copy, even after a room copy was parsed";
  // Stale room values therefore stay in the static after leaving. Code should ask CurrentSettings,
  // which checks whether the client is in a room, and not read roomSettings directly.
  EXPECT_EQ(ServerSideSettings::roomSettings->maxPlayers, 6) << "the room copy is never cleared";
}

TEST_F(SettingsServiceTest, RoomTextThatReadsWholeGivesACopyElseTheGlobalRecord) {
  Service();
  // The room carries no settings property; it is needed only so that CurrentSettings picks the
  // room copy. The texts are handed to the parser directly.
  EnterRoom({});
  Settings partial;
  partial.extra_numDrops = 40;
  struct Case {
    const char* name;
    std::string text;
    std::optional<Settings> copy;  // none: the room copy is the global record itself
  };
  const std::vector<Case> cases = {
      {"full", json::Write(Settings{}), Settings{}},
      {"partial", R"({"extra_numDrops": 40})", partial},
      {"empty", "", std::nullopt},
      {"garbage", "not json", std::nullopt},
      {"wrong type", R"({"maxAiPlayers": "13"})", std::nullopt},
      {"negative count", R"({"maxAiPlayers": -13})", std::nullopt},
      {"short zone array", R"({"zoneStartTimes": [1]})", std::nullopt},
  };
  for (const Case& c : cases) {
    // Clearing the copy keeps the result of the previous case from passing for the result of this
    // one.
    ServerSideSettings::roomSettings = nullptr;
    ServerSideSettings::ParseRoomSettings(c.text);
    if (c.copy) {
      ASSERT_TRUE(ServerSideSettings::roomSettings) << c.name;
      // Even a text equal to the defaults must give its own object, so the check is on identity
      // before it is on values.
      EXPECT_NE(ServerSideSettings::roomSettings, ServerSideSettings::settings) << c.name;
      EXPECT_EQ(*ServerSideSettings::CurrentSettings(), *c.copy) << c.name;
    } else {
      EXPECT_EQ(ServerSideSettings::roomSettings, ServerSideSettings::settings) << c.name;
    }
  }
  // The same record, not a copy: a later change of the global copy shows in the room.
  ServerSideSettings::ParseRoomSettings("");
  ServerSideSettings::settings->maxPlayers = 3;
  EXPECT_EQ(ServerSideSettings::CurrentSettings()->maxPlayers, 3);
}

// lastFetchTime is the visible sign of whether a request was let through, because only an accepted
// one stamps it. The game time is written directly, so the test can sit right at the limit without
// running frames.
TEST_F(SettingsServiceTest, RefreshThrottle) {
  ServerSideSettings* s = Service();
  world.Step();  // the start step stamps the game time
  EXPECT_EQ(s->lastFetchTime, Time::time);
  const float stamp = s->lastFetchTime;
  Time::time = stamp + 299.9f;
  s->FetchSettings(false);
  EXPECT_EQ(s->lastFetchTime, stamp) << "the first 300 s of a run";
  s->lastFetchTime = 1000;
  // 1300 - 1000 is exactly 300, which is still refused: the wait must be longer than 300 s. At
  // 1300.1 the request passes and becomes the new starting point.
  Time::time = 1300;
  s->FetchSettings(false);
  EXPECT_EQ(s->lastFetchTime, 1000) << "exactly 300 s later";
  Time::time = 1300.1f;
  s->FetchSettings(false);
  EXPECT_EQ(s->lastFetchTime, 1300.1f);
  Time::time = 1300.2f;
  // Only 0.1 s after the last stamp, a plain request would be refused; the forced one skips the
  // check and also restarts the wait.
  s->FetchSettings(true);
  EXPECT_EQ(s->lastFetchTime, 1300.2f) << "a forced request always stamps";
  EXPECT_EQ(ServerSideSettings::CurrentSettings(), ServerSideSettings::settings) << "nothing else changes";
}

// A prompt needs a title, a body and an offered version above the running one. The letters m and f
// are dropped wherever they stand, so "fmfm2" against "mmff3" compares 2 with 3. If what remains
// is not entirely a number, as with "mfbeta", "mf1.07x" or an empty text, nothing is shown.
TEST_F(SettingsServiceTest, UpdatePromptShowsOnlyANewerVersionWithTitleAndBody) {
  struct Case {
    const char* game;
    const char* offered;
    bool title, body;
    bool shows;
  };
  const std::vector<Case> cases = {
      {"mf1.10", "mf1.9", true, true, true},  // versions compare as decimal numbers: 1.9 > 1.1
      {"mf1.06", "mf1.07", true, true, true},   {"mf1.06", "mf1.06", true, true, false},
      {"mf1.07", "mf1.06", true, true, false},  {"mf1.06", "", true, true, false},
      {"mf1.06", "mf1.07", false, true, false}, {"mf1.06", "mf1.07", true, false, false},
      {"mfbeta", "mf1.07", true, true, false},  {"mf1.06", "mf1.07x", true, true, false},
      {"fmfm2", "mmff3", true, true, true},
  };
  for (const Case& c : cases) {
    // Each case needs a new service with a hidden window. Clearing the statics and the world first
    // keeps the previous instance, its prompt and its manager out of the way.
    ServerSideSettings::ResetStatics();
    World::Clear();
    ServerSideSettings* s = Service();
    Manager(c.game);
    game::SocialUpdatePrompt prompt;
    prompt.version = c.offered;
    if (c.title) prompt.title = Entry("新版本");
    if (c.body) prompt.body = Entry("请更新");
    ServerSideSettings::social->updatePrompt = prompt;
    EXPECT_EQ(s->DoUpdatePrompts(), c.shows) << c.game << " / " << c.offered;
    EXPECT_EQ(s->updateWindow->activeSelf(), c.shows) << c.game << " / " << c.offered;
    if (c.shows) {
      EXPECT_EQ(s->updateTitle->text, "新版本");
      // The body gets a line break in front, even though the entry's text has none.
      EXPECT_EQ(s->updateBody->text, "\n请更新");
    }
  }
  // This is the service of the last case, whose prompt would still qualify, so the dismissed flag
  // alone accounts for the refusal. After that the flag is lifted and the prompt removed, to test
  // the other reason by itself.
  ServerSideSettings* s = ServerSideSettings::Instance();
  s->dismissedThisRun = true;
  EXPECT_FALSE(s->DoUpdatePrompts());
  ServerSideSettings::social->updatePrompt.reset();
  s->dismissedThisRun = false;
  EXPECT_FALSE(s->DoUpdatePrompts());
}

TEST_F(SettingsServiceTest, DismissingTheUpdatePromptPlaysHidesOpensTheStoreAndChecksAlerts) {
  AudioSystem::Reset();
  ServerSideSettings* s = Service();
  // No dismissed id is stored, so alert 4 is due as soon as the alerts are checked.
  ServerSideSettings::social->alerts = std::vector<game::SocialAlert>{{4, Entry("注意"), Entry("内容"), {}}};
  s->updateWindow->SetActive(true);
  s->DismissUpdatePrompt(true);
  EXPECT_TRUE(s->dismissedThisRun);
  EXPECT_FALSE(s->updateWindow->activeSelf());
  EXPECT_EQ(services->urls->opened(), std::vector<std::string>{ServerSideSettings::storePageUrl});
  // The alert check follows the dismissal after a delay of about half a second: nothing at 0.45 s,
  // shown by 0.55 s.
  world.StepSeconds(0.45);
  EXPECT_FALSE(s->alertWindow->activeSelf());
  world.StepSeconds(0.1);
  EXPECT_TRUE(s->alertWindow->activeSelf());
  EXPECT_EQ(s->alertTitle->text, "注意");
  EXPECT_EQ(s->alertBody->text, "\n内容");
  // The argument decides whether the store page opens. With false the count stays at the one page
  // opened before.
  s->DismissUpdatePrompt(false);
  EXPECT_EQ(services->urls->opened().size(), 1u);
}

TEST_F(SettingsServiceTest, NewsLinesNewestFirstWithTheirAgeLabels) {
  ServerSideSettings* s = Service();
  // The items are given out of order, with ages of 30, -5, 50 and 1 hours, so the panel must sort
  // them to F, A, B, C. Against noon on 10 March, F is 17:00 and A 11:00 the same day, B is 06:00
  // on the 9th and C is 10:00 on the 8th. A future item is labelled as today's.
  ServerSideSettings::social->news = std::vector<game::SocialNews>{NewsAged(30, "B"), NewsAged(-5, "F"),
                                                                   NewsAged(50, "C"), NewsAged(1, "A")};
  s->UpdateNews();
  const std::string line = " <size=12>%</size>\n\n<size=20>正文</size>\n\n";
  auto l = [&](const char* title, const char* label) {
    std::string out = title + line;
    // The first percent sign in the line is replaced by the label, so a title used here must not
    // contain one.
    return out.replace(out.find('%'), 1, label);
  };
  EXPECT_EQ(s->newsBody->text,
            "\n" + l("F", "(Today)") + l("A", "(Today)") + l("B", "(Yesterday)") + l("C", "(2 days ago)"));
  EXPECT_TRUE(s->haveLatestNewsDate);
  EXPECT_EQ(s->latestNewsDate, ServerSideSettings::social->news->at(1)._date);
  EXPECT_TRUE(s->newsNotification->activeSelf());
  EXPECT_EQ(s->notificationCount->text, "4") << "nothing viewed yet: every item is unread";
}

TEST_F(SettingsServiceTest, UnreadCountFromTheViewedDate) {
  ServerSideSettings* s = Service();
  ServerSideSettings::social->news = std::vector<game::SocialNews>{NewsAged(10, "a"), NewsAged(20, "b"),
                                                                   NewsAged(30, "c")};
  // The last viewing was 25 hours ago. The items of 10 and 20 hours are newer and count as unread,
  // while the one of 30 hours is older, which gives 2.
  PlayerPrefs::SetString("viewedNewsDate", std::to_string(NewsAged(25, "").date));
  s->UpdateNews();
  EXPECT_TRUE(s->newsNotification->activeSelf());
  EXPECT_EQ(s->notificationCount->text, "2");

  // The badge and its text are set to known values, so that the next update can be seen to leave
  // both alone.
  s->newsNotification->SetActive(false);
  s->notificationCount->text = "was";
  PlayerPrefs::SetString("viewedNewsDate", "yesterday");
  s->UpdateNews();
  EXPECT_FALSE(s->newsNotification->activeSelf()) << "an unreadable stored date leaves the badge as it was";
  EXPECT_EQ(s->notificationCount->text, "was");
  EXPECT_EQ(s->newsBody->text.substr(0, 3), "\na ") << "the panel text is still built";

  PlayerPrefs::SetString("viewedNewsDate", std::to_string(NewsAged(1, "").date));
  s->UpdateNews();
  EXPECT_FALSE(s->newsNotification->activeSelf()) << "no newer item";
}

// Marking as read works only while the badge is visible. It hides the badge and stores the newest
// item's file time as text, which later updates compare against.
TEST_F(SettingsServiceTest, MarkNewsReadRemembersTheNewestDate) {
  ServerSideSettings* s = Service();
  s->MarkNewsRead();
  EXPECT_FALSE(PlayerPrefs::HasKey("viewedNewsDate")) << "the badge is hidden: nothing stored";
  ServerSideSettings::social->news = std::vector<game::SocialNews>{NewsAged(3, "a"), NewsAged(40, "b")};
  s->UpdateNews();
  ASSERT_TRUE(s->newsNotification->activeSelf());
  s->MarkNewsRead();
  EXPECT_FALSE(s->newsNotification->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetString("viewedNewsDate"), std::to_string(ServerSideSettings::social->news->at(0).date));
  // An item counts as unread only if it is newer than the stored date. The newest item now equals
  // that date, so it no longer counts.
  s->UpdateNews();
  EXPECT_FALSE(s->newsNotification->activeSelf()) << "the same news again: nothing unread";
}

// The next alert is the one with the lowest id above the stored dismissed id, whatever the order
// of the list: 3, 1, 2 is shown as 1, 2, 3.
TEST_F(SettingsServiceTest, AlertsShowInIdOrderPastTheDismissedOne) {
  ServerSideSettings* s = Service();
  ServerSideSettings::social->alerts = std::vector<game::SocialAlert>{{3, Entry("三"), Entry("c"), {}},
                                                                      {1, Entry("一"), Entry("a"), {}},
                                                                      {2, Entry("二"), Entry("b"), {}}};
  // Even with no alert on screen, dismissing still schedules the delayed check, and that is what
  // brings up alert 1 below.
  s->DismissAlert();
  EXPECT_FALSE(PlayerPrefs::HasKey("dismissedAlertId")) << "no alert shown yet: nothing stored";
  world.StepSeconds(0.6);  // the re-check shows the first alert
  EXPECT_EQ(s->currentAlertId, 1);
  // The window is hidden directly, without DismissAlert, so no id is stored and no new check is
  // scheduled. The test then sets the dismissed id itself.
  s->alertWindow->SetActive(false);

  PlayerPrefs::SetInt("dismissedAlertId", 1);
  s->DoAlerts();
  EXPECT_EQ(s->currentAlertId, 2);
  EXPECT_TRUE(s->alertWindow->activeSelf());
  EXPECT_EQ(s->alertTitle->text, "二");
  s->DismissAlert();
  EXPECT_EQ(PlayerPrefs::GetInt("dismissedAlertId"), 2);
  // The delay runs from the dismissal. After 0.4 s alert 2 is still the current one, and after 0.6
  // s in total alert 3 has taken its place.
  world.StepSeconds(0.4);
  EXPECT_EQ(s->currentAlertId, 2);
  world.StepSeconds(0.2);
  EXPECT_EQ(s->currentAlertId, 3);
  EXPECT_EQ(s->alertTitle->text, "三");
  s->DismissAlert();
  world.StepSeconds(1);
  EXPECT_EQ(PlayerPrefs::GetInt("dismissedAlertId"), 3);
  // When no higher id is left, the current id stays at the last alert shown and is not reset.
  EXPECT_EQ(s->currentAlertId, 3) << "nothing more to show";
}

TEST_F(SettingsServiceTest, AbsentDismissedIdMakesEveryNonNegativeAlertDue) {
  ServerSideSettings* s = Service();
  // In id order -4 would come first, yet 0 is the one shown, so an absent key must rank below 0
  // but not below -4. Alert 0 has no body, and its text is then just the leading line break.
  ServerSideSettings::social->alerts = std::vector<game::SocialAlert>{{-4, {}, {}, {}}, {0, Entry("零"), {}, {}}};
  s->DoAlerts();
  EXPECT_EQ(s->currentAlertId, 0);
  EXPECT_EQ(s->alertBody->text, "\n");
}

// Adds a transport with scripted replies, a captured log and a network manager. Each test queues a
// reply, runs a download routine to its end, and then reads the request, the log and the service's
// statics.
class DownloadTest : public SettingsServiceTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, as it resets the state that the manager and the service then
    // build on.
    SettingsServiceTest::SetUp();
    Debug::quiet = true;
    Debug::SetSink([this](LogLevel, std::string_view m) { log.emplace_back(m); });
    manager = Manager("mf1.1");
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to be removed before the fixture is destroyed, or
    // a later log message would reach a dead object.
    Debug::SetSink({});
    Debug::quiet = false;
    SettingsServiceTest::TearDown();
  }
  // The routine runs on the service instance, so a test must call Service() first. The replies are
  // already queued, and these steps are enough for the routine to take one and finish.
  void Run(Routine r) {
    ServerSideSettings::Instance()->StartCoroutine(std::move(r));
    world.Step(2);
  }
  std::shared_ptr<RecordingHttpTransport> http = std::make_shared<RecordingHttpTransport>();
  // Must stay below http, because members are initialised in order of declaration and this one is
  // built from it.
  ScopedHttpTransport scope{http};
  std::vector<std::string> log;
  game::NetworkManagerQor* manager = nullptr;
};

TEST_F(DownloadTest, SettingsDownloadPostsOneZeroByteWithoutCacheAndAdoptsTheRecord) {
  ServerSideSettings* s = Service();
  Settings fetched;
  fetched.crossPlay = false;
  fetched.maxPlayers = 9;
  http->QueueResponse(HttpResponse::Scripted(200, fetched.ToJson()));
  // Keeps the old record alive, so the pointer comparison at the end cannot be fooled by a new
  // record placed at the same address.
  const auto before = ServerSideSettings::settings;
  Run(s->_fetchSettings());
  ASSERT_EQ(http->requests().size(), 1u);
  const HttpRequestData& req = http->requests()[0].request;
  EXPECT_EQ(req.method, "POST");
  // The length is given explicitly because a string built from the literal "\0" would end at the
  // zero and be empty.
  EXPECT_EQ(req.body, std::string(1, '\0'));
  // Only the beginning is compared, since the value after "?t=" is not fixed by the test.
  EXPECT_EQ(req.url.rfind(ServerSideSettings::settingsUrl + "?t=", 0), 0u);
  ASSERT_EQ(req.headers.size(), 3u);
  EXPECT_EQ(req.headers[0].name, "Cache-Control");
  EXPECT_EQ(req.headers[0].value, "no-cache, no-store, must-revalidate");
  EXPECT_EQ(req.headers[1].name, "Pragma");
  EXPECT_EQ(req.headers[2].name, "Expires");
  EXPECT_EQ(req.headers[2].value, "0");
  EXPECT_EQ(log.front(), "\nFetching server side settings at '" + req.url + "'...\n");
  EXPECT_EQ(*ServerSideSettings::settings, fetched);
  // The download replaces the shared record instead of writing into it, so whoever holds the old
  // pointer keeps the old values.
  EXPECT_NE(ServerSideSettings::settings, before);
  EXPECT_EQ(manager->splitPlayGameVersion, "mf1.1_AND") << "cross play off splits the version";
}

// Four ways to fail: no connection, a reply that is not JSON, a record with a value out of range,
// and an error status. Each one logs its reason and leaves the current record in place.
TEST_F(DownloadTest, FailedOrUnreadableDownloadsChangeNothing) {
  ServerSideSettings* s = Service();
  const auto before = ServerSideSettings::settings;
  http->QueueResponse(HttpResponse::Failed("Could not resolve host"));
  Run(s->_fetchSettings());
  EXPECT_EQ(log.back(), "\nSettings fetch failure: Could not resolve host\n");
  http->QueueResponse(HttpResponse::Scripted(200, "<html>"));
  Run(s->_fetchSettings());
  EXPECT_EQ(log.back(), "\nFetched null settings!\n");
  http->QueueResponse(HttpResponse::Scripted(200, R"({"maxPlayers": -1})"));
  Run(s->_fetchSettings());
  EXPECT_EQ(log.back(), "\nFetched null settings!\n");
  // The body "{}" would read as a valid default record, so the status has to be checked before the
  // body is used.
  http->QueueResponse(HttpResponse::Scripted(404, "{}"));
  Run(s->_fetchSettings());
  EXPECT_EQ(log.back(), "\nSettings fetch failure: HTTP 404 Not Found\n");
  EXPECT_EQ(ServerSideSettings::settings, before);
  // A failed download does not touch the version used for matchmaking either, so no suffix is
  // added.
  EXPECT_EQ(manager->splitPlayGameVersion, "mf1.1");
}

TEST_F(DownloadTest, SocialDownloadFillsTheNewsThenShowsThePromptOrTheAlerts) {
  ServerSideSettings* s = Service();
  // Set equal to the version offered in the document. The prompt is complete but not newer, so the
  // routine goes on to the alerts.
  manager->gameVersion = "mf1.06";
  const std::int64_t ft = *LocalDate::Now().AddSeconds(-3600)->ToFileTime();
  const std::string doc = R"({"news": [{"date": )" + std::to_string(ft) +
                          R"(, "title": {"Chinese": "新闻"}, "body": {"Chinese": "内容"}}],
      "alerts": [{"id": 7, "title": {"Chinese": "警告"}, "body": {"Chinese": "细节"}}],
      "updatePrompt": {"version": "mf1.06", "title": {"Chinese": "t"}, "body": {"Chinese": "b"}}})";
  http->QueueResponse(HttpResponse::Scripted(200, doc));
  Run(s->_fetchSocial());
  EXPECT_EQ(log.front().rfind("\nFetching social at '" + ServerSideSettings::socialUrl + "?t=", 0), 0u);
  EXPECT_EQ(s->newsBody->text, "\n新闻 <size=12>(Today)</size>\n\n<size=20>内容</size>\n\n");
  EXPECT_TRUE(s->newsNotification->activeSelf());
  EXPECT_FALSE(s->updateWindow->activeSelf()) << "the prompt is not newer";
  EXPECT_TRUE(s->alertWindow->activeSelf());
  EXPECT_EQ(s->currentAlertId, 7);

  // An array is valid JSON but not a social document. The failure is logged and the record from
  // the first download stays, alerts included.
  http->QueueResponse(HttpResponse::Scripted(200, "[]"));
  Run(s->_fetchSocial());
  EXPECT_EQ(log.back(), "\nFetched null social!\n");
  EXPECT_TRUE(ServerSideSettings::social->alerts.has_value());
}

}  // namespace
