// The text widgets on a fake clock: the marquee, the suffix cycler, the label filler, the
// slide-in, the sheen on real time, the language override and news rows as display text.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/json/Value.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/Services.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Text.h"
#include "game/ui/text/LocalizedString.h"
#include "game/ui/text/Localizer.h"
#include "game/ui/text/TextScroller.h"
#include "game/ui/text/TextSwitcher.h"
#include "game/ui/text/UISheen.h"

using namespace engine;
using game::Localizer;

namespace {

// Each test gets its own world and recording services from the members below. The asset folder,
// time scale and string table are static, so they outlive a test and have to be put back by hand.
class TextWidgets : public ::testing::Test {
 protected:
  TextWidgets() { Paths::SetAssetDir(MF_SOURCE_DIR "/data"); }
  ~TextWidgets() override {
    // Two tests set the scale to 0. Left there, it would freeze game time for whichever test runs
    // next.
    Time::timeScale = 1;
    Paths::SetAssetDir({});
  }

  // The position is set after parenting, so x counts from the parent, or from the world origin
  // when the parent is null.
  static Transform* Marker(const char* name, Transform* parent, float x) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(parent, false);
    g->transform().SetLocalPosition(Vector3(x, 0, 0));
    return &g->transform();
  }

  // A label `halfWidth` either side of its origin in a box 100 either side of the world origin.
  game::TextScroller* Marquee(float halfWidth) {
    GameObject* label = GameObject::Create("Label");
    // The odd height of 7 lets a test notice if the scroller overwrites y.
    label->transform().SetLocalPosition(Vector3(0, 7, 0));
    auto* s = label->AddComponent<game::TextScroller>();
    s->rectTransform = &label->transform();
    // The edges are children of the label and travel with it, while the limits have no parent and
    // stay put. The scroller's progress shows in the distance between them.
    s->leftEdge = Marker("LeftEdge", &label->transform(), -halfWidth);
    s->rightEdge = Marker("RightEdge", &label->transform(), halfWidth);
    s->leftLimit = Marker("LeftLimit", nullptr, -100);
    s->rightLimit = Marker("RightLimit", nullptr, 100);
    return s;
  }
  static float X(const game::TextScroller* s) { return s->rectTransform->localPosition().x; }

  engine::testing::TestWorld world{3};
  ScopedRecordingServices services;
};

TEST_F(TextWidgets, MarqueeSlidesRestsAndSlidesBack) {
  game::TextScroller* s = Marquee(150);
  world.Step(2);
  ASSERT_FALSE(s->inner);
  // Left at 40 per second until the right end (x + 150) passes the box's right end at 100.
  world.StepSeconds(1.0);
  // The tolerance is under four frames of travel, at 40 / 60 or about 0.67 units a frame.
  EXPECT_NEAR(X(s), -40, 2.5);
  EXPECT_EQ(s->direction, -1);
  // The right end reaches 100 at x = -50, after 50 / 40 = 1.25 s. At 1.3 s the direction has
  // therefore already flipped, but the pause has barely begun to run down.
  world.StepSeconds(0.3);
  EXPECT_EQ(s->direction, 1);
  EXPECT_GT(s->pause, 2.5f);
  const float rested = X(s);
  EXPECT_LT(rested, -50);
  // The rest runs from about 1.25 s to 4.25 s. This step ends near 4.2 s, still inside it, and the
  // next one near 4.4 s, just past it.
  world.StepSeconds(2.9);
  EXPECT_EQ(X(s), rested) << "it rests 3 s";
  world.StepSeconds(0.2);
  EXPECT_GT(X(s), rested);
  // Right until the left end (x − 150) passes −100, then back to the left after another rest.
  world.StepSeconds(2.6);
  EXPECT_EQ(s->direction, -1);
  EXPECT_GT(X(s), 50);
  EXPECT_EQ(s->rectTransform->localPosition().y, 7) << "only x moves";
}

TEST_F(TextWidgets, MarqueeThatFitsNeverMovesAndInitStartsOverInItsDirection) {
  game::TextScroller* s = Marquee(60);
  world.Step(2);
  EXPECT_TRUE(s->inner);
  world.StepSeconds(5);
  EXPECT_EQ(X(s), 0);

  // A longer text: back to the start, then left (it never moved, so its direction is still left).
  s->leftEdge->SetLocalPosition(Vector3(-150, 0, 0));
  s->rightEdge->SetLocalPosition(Vector3(150, 0, 0));
  s->Init();
  world.Step(1);
  EXPECT_FALSE(s->inner);
  // Half a second at 40 per second is about 20 units, so -15 leaves room for a few frames.
  world.StepSeconds(0.5);
  EXPECT_LT(X(s), -15);

  // Init mid-slide jumps back to the first frame's x.
  s->Init();
  // No frame is stepped first, so Init itself must put x back.
  EXPECT_EQ(X(s), 0);
}

TEST_F(TextWidgets, SwitcherCyclesSuffixesOnTheGameClockAndStopsWhenPaused) {
  GameObject* g = GameObject::Create("Waiting");
  auto* label = g->AddComponent<Text>();
  label->text = "Waiting";
  auto* sw = g->AddComponent<game::TextSwitcher>();
  sw->texts = {".", "..", "..."};
  sw->period = 0.5f;
  sw->text = label;
  world.Step(1);
  // The index advances before the suffix is shown, so the order is 1, 2, 0, 1. The label's
  // authored text stays in front as the prefix.
  EXPECT_EQ(label->text, "Waiting..") << "the first switch shows suffix 1";
  world.StepSeconds(0.51);
  EXPECT_EQ(label->text, "Waiting...");
  world.StepSeconds(0.5);
  EXPECT_EQ(label->text, "Waiting.");
  Time::timeScale = 0;
  // Three seconds would be six switches if the pause did not hold the clock.
  world.StepSeconds(3);
  EXPECT_EQ(label->text, "Waiting.");
  Time::timeScale = 1;
  world.StepSeconds(0.51);
  EXPECT_EQ(label->text, "Waiting..");
}

TEST_F(TextWidgets, SwitcherWithAnEmptyLabelKeepsTheFirstSuffixAsItsPrefix) {
  GameObject* g = GameObject::Create("Dots");
  auto* label = g->AddComponent<Text>();
  auto* sw = g->AddComponent<game::TextSwitcher>();
  sw->texts = {"a", "b"};
  sw->period = 1;
  sw->text = label;
  world.Step(1);
  EXPECT_EQ(label->text, "b");
  world.StepSeconds(1.01);
  // The second switch adds "a" to the "b" already showing instead of replacing it.
  EXPECT_EQ(label->text, "ba");
}

TEST_F(TextWidgets, LabelFillerTakesTheTableTextOnceAndKeepsItsOwnForAnUnknownId) {
  Localizer::Entry e;
  e.id = "mf_500";
  e.Chinese = "设置";
  // Only mf_500 is in the table, which makes mf_501 the unknown id. The last line loads the real
  // strings again for later tests.
  Localizer::SetEntries({e});
  auto label = [](const char* id, bool caps) {
    GameObject* g = GameObject::Create(id);
    auto* t = g->AddComponent<Text>();
    t->text = "authored";
    auto* l = g->AddComponent<game::LocalizedString>();
    // Setting the id after AddComponent is early enough because the lookup waits for the first
    // frame.
    l->id = id;
    l->allCaps = caps;
    return t;
  };
  Text* known = label("mf_500", true);
  Text* unknown = label("mf_501", false);
  EXPECT_EQ(known->text, "authored") << "it fills at its first frame, not at creation";
  world.Step(1);
  EXPECT_EQ(known->text, "设置");
  EXPECT_EQ(unknown->text, "authored");
  // Overwriting the label shows that later frames do not fill it again.
  known->text = "changed";
  world.Step(2);
  EXPECT_EQ(known->text, "changed");
  Localizer::LoadTable(MF_SOURCE_DIR "/data/strings.csv");
}

TEST_F(TextWidgets, SheenKeepsItsRhythmOnRealTimeWhileTheGameIsPaused) {
  GameObject* g = Instantiate(
      Templates::Register("Tests/Sheen", *json::Value::Parse(R"({"name": "Shine", "components": [
        {"type": "Animator", "controller": "UI/Sheen"}, {"type": "UISheen", "anim": "Shine"}]})")));
  ASSERT_NE(g, nullptr);
  auto* anim = g->GetComponent<Animator>();
  // With game time stopped, any sweep must come from the real clock, which world.Step still
  // advances.
  Time::timeScale = 0;
  int sweeps = 0;
  // -1 means no sweep seen yet, so the wait before the first one is not counted as a gap.
  double first = -1, last = -1, longestGap = 0;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    world.Step(1);
    if (anim->GetBool("Swipe")) {
      const double now = frame / 60.0;
      if (first < 0) first = now;
      if (last >= 0) longestGap = std::max(longestGap, now - last);
      last = now;
      ++sweeps;
    }
  }
  EXPECT_GE(first, 2.0 - 1e-6);
  EXPECT_LE(first, 6.0 + 0.05);
  // The slowest case is a first sweep at 6 s and then one every 3 s: 6, 9, 12, 15 and 18 make five
  // within the 20 s run.
  EXPECT_GE(sweeps, 5) << "later sweeps come 1 to 3 s apart";
  EXPECT_LE(longestGap, 3.05);
}

TEST_F(TextWidgets, LanguageOverrideIsReportedButEveryLookupStaysChinese) {
  Localizer::Entry e;
  e.id = "mf_9";
  e.English = "Play";
  e.Chinese = "开始";
  Localizer::SetEntries({e});
  EXPECT_EQ(Localizer::CurrentSystemLanguage(), Services::Device().systemLanguage()) << "no instance";
  auto* l = GameObject::Create("Localizer")->AddComponent<Localizer>();
  // The instance is registered as soon as the component is added, without a frame being stepped.
  EXPECT_EQ(Localizer::Instance.get(), l);
  l->overrideLanguage = SystemLanguage::German;
  EXPECT_EQ(Localizer::CurrentSystemLanguage(), SystemLanguage::German);
  EXPECT_EQ(Localizer::String("mf_9"), "开始");
  // Unknown stands for no override, so the device's language is reported again.
  l->overrideLanguage = SystemLanguage::Unknown;
  EXPECT_EQ(Localizer::CurrentSystemLanguage(), Services::Device().systemLanguage());
  Localizer::LoadTable(MF_SOURCE_DIR "/data/strings.csv");
}

TEST_F(TextWidgets, NewsRowsFromTheSocialDocumentBecomeTheirChineseText) {
  const auto row = json::Read<Localizer::Entry>(
      R"({"id": "mf_900", "English": "Season two", "French": "Saison deux", "Chinese": "第二赛季"})");
  ASSERT_TRUE(row);
  EXPECT_EQ(Localizer::Translate(*row, SystemLanguage::Unknown), "第二赛季");
  const auto noChinese = json::Read<Localizer::Entry>(R"({"id": "mf_901", "English": "Only English"})");
  ASSERT_TRUE(noChinese);
  // The row has English text and English is asked for, yet the result is empty: there is no
  // fallback from a missing Chinese text to another language.
  EXPECT_EQ(Localizer::Translate(*noChinese, SystemLanguage::English), "") << "an absent text reads as empty";
}

}  // namespace
