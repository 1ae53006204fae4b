// The kill feed and the banner driven through their real animators on the fake clock: empty
// lines dropped, one line per return to idle, the zone line's layout and colours.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/net/Net.h"
#include "engine/net/NetClient.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "game/ui/hud/DeathMessageQueue.h"
#include "game/ui/hud/MessageQueue.h"
#include "game/ui/text/Localizer.h"

namespace {

using namespace engine;

// Puts a feed and a banner on objects of their own, each with an animator whose controller is
// loaded from the game's data. A test enqueues lines, steps the fake clock and reads the labels
// back, so what shows depends on the animator's states as well as on the queue.
class Feeds : public ::testing::Test {
 protected:
  Feeds() : world(1, 0.1) {
    Debug::quiet = true;
    // Must come before the two controller loads below, whose names are relative to the asset
    // directory.
    Paths::SetAssetDir(std::string(MF_SOURCE_DIR) + "/data");
    // The highlight test relies on this name: a line naming "Me" is about the local player.
    net::DefaultClient().SetPlayerName("Me");
    GameObject* f = GameObject::Create("KillFeed");
    feedAnim = f->AddComponent<Animator>();
    feedAnim->SetController(AnimatorController::Load("HUD/KillFeed"));
    feed = f->AddComponent<game::DeathMessageQueue>();
    feed->animator = feedAnim;
    feed->killerText = Label("Killer");
    feed->killeeText = Label("Killee");
    feed->killedText = Label("Killed");
    GameObject* b = GameObject::Create("Banner");
    bannerAnim = b->AddComponent<Animator>();
    bannerAnim->SetController(AnimatorController::Load("HUD/Banner"));
    banner = b->AddComponent<game::MessageQueue>();
    banner->animator = bannerAnim;
    banner->text = Label("BannerText");
  }
  // The client, the asset directory and the quiet flag outlive the fixture, so they are put back
  // for the next test.
  ~Feeds() override {
    net::DefaultClient().Reset();
    Paths::SetAssetDir({});
    Debug::quiet = false;
  }
  static Text* Label(const char* name) { return GameObject::Create(name)->AddComponent<Text>(); }
  // The trigger history only grows during a test, so the expected values run 1, 2, 3 rather than
  // starting again after each line.
  int Shows() const {
    int n = 0;
    for (const std::string& t : feedAnim->triggerHistory()) n += t == "On";
    return n;
  }

  engine::testing::TestWorld world;
  Animator* feedAnim = nullptr;
  Animator* bannerAnim = nullptr;
  game::DeathMessageQueue* feed = nullptr;
  game::MessageQueue* banner = nullptr;
};

// No frame is stepped before the checks, so an empty queue can only mean the line was refused, not
// that it was already shown.
TEST_F(Feeds, LinesNamingNobodyAreNeverQueued) {
  feed->Enqueue("", "Rook");
  feed->Enqueue("Kite", "");
  feed->EnqueueBoundsDeath("");
  banner->Enqueue("", 5);
  banner->Enqueue("text", 0);
  banner->Enqueue("text", -1);
  EXPECT_TRUE(feed->queue.empty());
  EXPECT_TRUE(banner->queue.empty());
}

TEST_F(Feeds, ThreeKillsInOneFrameShowOnePerReturnToIdle) {
  feed->Enqueue("A", "B");
  feed->Enqueue("C", "D");
  feed->Enqueue("E", "F");
  world.Step();
  EXPECT_EQ(Shows(), 1);
  EXPECT_EQ(feed->killerText->text, " A");
  EXPECT_EQ(feed->killeeText->text, "B ");
  // A line leaves the queue when it is shown, so two of the three are still waiting.
  EXPECT_EQ(feed->queue.size(), 2u);
  // The line's animation holds 2.5 s; nothing more shows meanwhile.
  world.StepSeconds(2.3);
  EXPECT_EQ(Shows(), 1);
  // 2.3 + 0.5 = 2.8 s, past the 2.5 s hold, so the animator has been idle again and the second
  // line is out.
  world.StepSeconds(0.5);
  EXPECT_EQ(Shows(), 2);
  EXPECT_EQ(feed->killerText->text, " C");
  world.StepSeconds(2.8);
  EXPECT_EQ(Shows(), 3);
  EXPECT_EQ(feed->killeeText->text, "F ");
  EXPECT_TRUE(feed->queue.empty());
  // None of these kills names the local player, so the colour stays white.
  EXPECT_EQ(feed->killerText->color, Color::white);
}

// A zone death puts the victim in the killer's label and a fixed phrase in the killee's.
TEST_F(Feeds, LocalZoneDeathIsHighlightedWithTheFixedText) {
  feed->EnqueueBoundsDeath("Me");
  world.Step();
  EXPECT_EQ(feed->killerText->text, " Me");
  EXPECT_EQ(feed->killeeText->text, "在安全区外被淘汰 ");
  EXPECT_EQ(feed->killedText->text, game::Localizer::String("mf_168", false));
  const Color highlight(Color32(204, 255, 255, 255));
  EXPECT_EQ(feed->killerText->color, highlight);
  EXPECT_EQ(feed->killeeText->color, highlight);
  // A kill names the table's text upper-cased.
  world.StepSeconds(3);
  // The 3 s wait lets the zone line finish first; otherwise this kill would still be queued when
  // it is checked 0.2 s later.
  feed->Enqueue("Rook", "Me");
  world.StepSeconds(0.2);
  EXPECT_EQ(feed->killedText->text, game::Localizer::String("mf_168", true));
  EXPECT_EQ(feed->killeeText->color, highlight);
}

// At 0.9 s the first message still holds; at 1.5 s its 1 s and the out clip are over and the
// second has left the queue.
TEST_F(Feeds, BannerShowsEachMessageForItsDurationInTurn) {
  banner->Enqueue("first", 1);
  banner->Enqueue("second", 2);
  world.Step();
  EXPECT_EQ(banner->text->text, "first");
  world.StepSeconds(0.9);
  EXPECT_EQ(banner->text->text, "first");
  // Off after 1 s, the out clip, back to idle: then the second.
  world.StepSeconds(0.6);
  EXPECT_EQ(banner->text->text, "second");
  EXPECT_TRUE(banner->queue.empty());
}

}  // namespace
