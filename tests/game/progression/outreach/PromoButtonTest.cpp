// The cross-promotion button against a web server on 127.0.0.1: never on the first launch,
// shown when the icon (within 2 s) and an http(s) destination arrive, removed on any failure,
// and kept away once opened until the destination changes.
#include "OutreachFixture.h"

#include <atomic>
#include <mutex>

#include "engine/http/HttpRequest.h"
#include "engine/http/HttpTransport.h"
#include "engine/render/Texture2D.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progression/outreach/PromoButton.h"
#include "tests/engine/http/LoopbackServers.h"

namespace outreachtest {
namespace {

using game::PromoButton;
using Strings = std::vector<std::string>;

// Encodes a 4 by 4 texture and returns the bytes as a string, which may hold zero bytes and can
// serve directly as a response body. The width of 4 is checked again on the texture that the
// button decodes.
std::string IconPng() {
  Texture2D icon(4, 4);
  const std::vector<std::uint8_t> png = icon.EncodeToPNG();
  return std::string(png.begin(), png.end());
}

// The promotion host: the icon and the destination text, each with a status, a body and an
// optional hold until the test releases it.
class PromoHost {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    // Makes the handler wait at its gate before it answers, so the test decides when a slow answer
    // arrives.
    bool hold = false;
  };

  PromoHost() {
    server_.server.Get("/icon.png", [this](const httplib::Request&, httplib::Response& res) {
      Serve(icon, iconRelease, res, "image/png");
      // Counted after the answer is prepared, so a held request does not show up here until it is
      // released.
      ++iconHits;
    });
    server_.server.Get("/url.txt", [this](const httplib::Request&, httplib::Response& res) {
      Serve(destination, destinationRelease, res, "text/plain");
      ++destinationHits;
    });
    // Started after both routes are registered, so no request can find one of them missing.
    server_.Start();
  }
  // Opens both gates before the members go away: a handler still waiting would keep the server
  // from stopping.
  ~PromoHost() {
    iconRelease.Open();
    destinationRelease.Open();
  }
  std::string Url(const std::string& path) const { return server_.Url(path); }

  // Takes effect with the next request; one that has already copied its answer keeps the old one.
  void SetIcon(Answer a) {
    std::lock_guard<std::mutex> lock(mutex_);
    icon = std::move(a);
  }
  void SetDestination(Answer a) {
    std::lock_guard<std::mutex> lock(mutex_);
    destination = std::move(a);
  }

  std::atomic<int> iconHits{0}, destinationHits{0};
  engine::testing::Gate iconRelease, destinationRelease;

 private:
  // Copies the answer under the lock, then waits and replies without it. Keeping the lock during
  // the wait would block the other route and any test that wants to set a new answer.
  void Serve(const Answer& answer, engine::testing::Gate& release, httplib::Response& res, const char* type) {
    Answer a;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      a = answer;
    }
    if (a.hold) release.Wait();
    res.status = a.status;
    res.set_content(a.body, type);
  }

  // Guards both answers, which a test replaces while the server's threads read them.
  std::mutex mutex_;
  Answer icon{200, IconPng()};
  Answer destination{200, "https://promo.example/next-game"};
  // Declared last and so destroyed first, because its handlers use the answers, the gates and the
  // mutex above until it has stopped.
  engine::testing::LoopbackServer server_;
};

// Launches the button against the loopback host, as often as a test needs. Launch builds the
// objects and runs their first frame, Settle brings both downloads to an end, and a button that
// has removed itself shows as an empty Ref. Preferences, answers and hit counts carry over from
// one launch to the next within a test.
class Promo : public OutreachWorld {
 protected:
  // The transport is shared by the whole process, so it is reset here as well as after the test,
  // to keep other tests' choices out and leave none behind.
  Promo() { HttpTransport::Use(nullptr); }
  ~Promo() override { HttpTransport::Use(nullptr); }

  // One launch: the button's scene objects, as the scene data builds them, reach their first frame.
  PromoButton* Launch(bool withIcon = true) {
    GameObject* root = GameObject::Create("PromoButton");
    button = root->AddComponent<PromoButton>();
    // An address set by the test goes first, so that the icon can be pointed at a host that does
    // not answer.
    button->textureQueryUrl = iconUrl.empty() ? host.Url("/icon.png") : iconUrl;
    button->destinationQueryUrl_and = host.Url("/url.txt");
    icon = Make<RawImage>("Icon", root);
    caption = Make<Text>("Caption", root);
    if (withIcon) button->objectToTexture = &icon->gameObject();
    widget = GameObject::Create("Widget");
    button->widget = widget;
    // The button may decide to remove itself from this frame on, so tests check the Ref before
    // they use it.
    world.Step();
    return button.get();
  }
  // Lets both fetches finish: a frame, the network, a frame... well inside the 2 s guard.
  void Settle() {
    // The rounds leave frames to start the requests, to handle their answers and to carry out a
    // removal. World time moves by just these eight frames, however long the network takes.
    for (int i = 0; i < 8; ++i) {
      world.Step();
      HttpRequest::WaitAllForTests(5);
    }
  }
  // Frames until the icon has arrived, the network given a moment between them.
  void AwaitIcon() {
    // Ends early once the icon is in or the button is gone, and after 60 rounds at the latest. The
    // wait is short because a held destination does not finish by itself and would use up a longer
    // one in each round.
    for (int i = 0; i < 60 && button && button->incomplete; ++i) {
      world.Step();
      HttpRequest::WaitAllForTests(0.05);
    }
  }
  // The button is checked first, since the icon and caption below it may be gone along with it.
  bool Shown() const { return button && icon->enabled() && caption->enabled(); }
  const Strings& opened() const { return services->urls->opened(); }

  PromoHost host;
  std::string iconUrl;
  Ref<PromoButton> button;
  Ref<RawImage> icon;
  Ref<Text> caption;
  Ref<GameObject> widget;
};

TEST_F(Promo, TheFirstLaunchNeverShowsAndFetchesNothing) {
  Launch();
  Settle();
  EXPECT_FALSE(button);
  EXPECT_EQ(PlayerPrefs::GetInt("numSessions"), 1);
  EXPECT_TRUE(PlayerPrefs::HasKey("promoLink"));
  // The fallbacks given here and in the next check would come back if nothing were stored, so both
  // tell a written value from a missing key.
  EXPECT_EQ(PlayerPrefs::GetString("promoLink", "unset"), "");
  EXPECT_EQ(PlayerPrefs::GetInt("promoPressed", -1), 0);
  EXPECT_EQ(host.iconHits, 0);

  // The second session, so the first-launch rule no longer applies and the missing icon object
  // alone stops the button. The session is counted all the same.
  Launch(false);
  Settle();
  EXPECT_FALSE(button) << "no object to show the icon on";
  EXPECT_EQ(PlayerPrefs::GetInt("numSessions"), 2);
  EXPECT_EQ(host.iconHits, 0);
}

TEST_F(Promo, ALaterLaunchShowsTheButtonOnceBothFetchesSucceedAndAClickOpensItOnce) {
  // One session is already stored, so this launch is the second and the button may show.
  PlayerPrefs::SetInt("numSessions", 1);
  Launch();
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->incomplete);
  EXPECT_FALSE(icon->enabled()) << "hidden while fetching";
  EXPECT_FALSE(caption->enabled());
  Settle();
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->incomplete);
  EXPECT_TRUE(Shown());
  ASSERT_NE(icon->texture, nullptr);
  EXPECT_EQ(icon->texture->width(), 4);
  EXPECT_EQ(button->destinationUrl, "https://promo.example/next-game");
  EXPECT_EQ(PlayerPrefs::GetString("promoLink"), "https://promo.example/next-game");
  EXPECT_EQ(PlayerPrefs::GetInt("promoPressed"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("numSessions"), 2);
  // Three seconds go beyond the icon's limit of two, which must not remove a button whose icon has
  // arrived.
  world.StepSeconds(3);
  EXPECT_TRUE(button) << "the guard let it be";

  button->OnClick();
  world.Step();
  EXPECT_FALSE(button);
  EXPECT_EQ(opened(), Strings{"https://promo.example/next-game"});
  EXPECT_EQ(PlayerPrefs::GetInt("promoPressed"), 1);

  Launch();
  Settle();
  EXPECT_FALSE(button) << "the same destination was opened before";

  // The pressed mark belongs to the stored link: a different link sets it back to 0 and lets the
  // button return.
  host.SetDestination({200, "https://promo.example/another-game"});
  Launch();
  Settle();
  EXPECT_TRUE(Shown()) << "a new destination";
  EXPECT_EQ(PlayerPrefs::GetInt("promoPressed"), 0);
  // Showing the new button opens nothing; the one address comes from the earlier click.
  EXPECT_EQ(opened().size(), 1u);
}

TEST_F(Promo, AnyFailedOrUnusableAnswerRemovesTheButtonSilently) {
  struct Case {
    const char* name;
    PromoHost::Answer icon, destination;
  };
  const std::string png = IconPng();
  // Each row spoils only one of the two answers, so a removal has a single cause. The row with
  // status 500 carries a usable address, so the status alone must reject it. The blank one is
  // empty once trimmed, and the last two have a good scheme but an inner space or no host.
  const Case cases[] = {
      {"icon missing", {404, "not here"}, {200, "https://promo.example/a"}},
      {"icon not an image", {200, "<html>hello</html>"}, {200, "https://promo.example/a"}},
      {"icon empty", {200, ""}, {200, "https://promo.example/a"}},
      {"destination error", {200, png}, {500, "https://promo.example/a"}},
      {"destination empty", {200, png}, {200, ""}},
      {"destination blank", {200, png}, {200, " \r\n\t"}},
      {"script scheme", {200, png}, {200, "javascript:alert(1)"}},
      {"file scheme", {200, png}, {200, "file:///etc/passwd"}},
      {"mail scheme", {200, png}, {200, "mailto:someone@promo.example"}},
      {"inner space", {200, png}, {200, "https://promo.example/a b"}},
      {"no host", {200, png}, {200, "https://"}},
  };
  PlayerPrefs::SetInt("numSessions", 5);
  // A known old link, so that a failed launch which overwrites it would be noticed.
  PlayerPrefs::SetString("promoLink", "https://promo.example/old");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.SetIcon(c.icon);
    host.SetDestination(c.destination);
    Launch();
    Settle();
    EXPECT_FALSE(button);
    EXPECT_EQ(PlayerPrefs::GetString("promoLink"), "https://promo.example/old");
  }
  EXPECT_TRUE(opened().empty());
  EXPECT_TRUE(services->urls->refused().empty()) << "nothing was even tried";

  host.SetIcon({200, png});
  // Blanks and line ends around the address are cut off and the scheme may be in upper case; the
  // rest is kept as sent.
  host.SetDestination({200, "  HTTPS://promo.example/trimmed?id=7 \r\n"});
  Launch();
  Settle();
  ASSERT_TRUE(button);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(button->destinationUrl, "HTTPS://promo.example/trimmed?id=7");
  button->OnClick();
  EXPECT_EQ(opened(), Strings{"HTTPS://promo.example/trimmed?id=7"});
}

TEST_F(Promo, AnUnreachableHostRemovesTheButton) {
  PlayerPrefs::SetInt("numSessions", 3);
  // The test's own server does not listen on this port, so the icon request fails to connect.
  iconUrl = "http://127.0.0.1:1/icon.png";
  Launch();
  Settle();
  EXPECT_FALSE(button);
}

TEST_F(Promo, AnIconSlowerThanTwoSecondsRemovesTheButtonButASlowDestinationDoesNot) {
  PlayerPrefs::SetInt("numSessions", 2);
  host.SetIcon({200, IconPng(), true});
  Launch();
  // Steps world time to 1.9 seconds and then to 2.1, just before and just after the limit of 2.
  world.StepSeconds(PromoButton::kIconGuardSeconds - 0.1);
  EXPECT_TRUE(button);
  world.StepSeconds(0.2);
  EXPECT_FALSE(button);
  // Frees the handler that still waits on the first launch's request before the icon is asked for
  // again.
  host.iconRelease.Open();

  host.SetIcon({200, IconPng()});
  host.SetDestination({200, "https://promo.example/slow", true});
  Launch();
  // The icon has to be in before world time passes its limit. The 3 seconds after that then test
  // the held destination alone.
  AwaitIcon();
  world.StepSeconds(3);
  ASSERT_TRUE(button);
  EXPECT_FALSE(button->incomplete);
  EXPECT_FALSE(Shown()) << "still waiting for its destination";
  host.destinationRelease.Open();
  Settle();
  EXPECT_TRUE(Shown());
}

TEST_F(Promo, KillDisableAndAClickWithoutDestination) {
  PlayerPrefs::SetInt("numSessions", 2);
  // Held, so that the destination is still unknown when the button is clicked.
  host.SetDestination({200, "https://promo.example/k", true});
  Launch();
  button->OnClick();
  world.Step();
  EXPECT_TRUE(button) << "no destination yet: the click does nothing";
  EXPECT_TRUE(opened().empty());

  button->gameObject().SetActive(false);
  // The widget is not a child of the button's object, so the button has to hide it itself when it
  // is disabled.
  EXPECT_FALSE(widget->activeSelf());
  // Active again first, so that OnKill is tried on a working button.
  button->gameObject().SetActive(true);
  button->OnKill();
  world.Step();
  EXPECT_FALSE(button);
  // The held answer is released only now, when the button that asked for it no longer exists.
  host.destinationRelease.Open();
}

}  // namespace
}  // namespace outreachtest
