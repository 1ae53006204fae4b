// The tips ticker: every tip once per shuffled pass, the pass order kept, the label drawn at
// random, 9 s per tip and a 1 s fade, early cycling, an empty list, and the job's lifetime.
#include "TutorialEntryFixture.h"

#include <algorithm>
#include <set>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/progression/tutorial/TipsManager.h"
#include "game/ui/text/Localizer.h"

namespace tutorialentry {
namespace {

using game::TipsManager;

// Runs the ticker on a bare object with one label and watches it from outside, through changes of
// the label's text. Enabling the object starts the job and disabling ends it, so each test picks
// its own moment to begin.
class TipsTicker : public EntryWorld {
 protected:
  TipsTicker() {
    GameObject* g = GameObject::Create("Tips");
    // Inactive before the component is added, so the job cannot start until the label is wired and
    // the test enables it.
    g->SetActive(false);
    tips = g->AddComponent<TipsManager>();
    label = Make<Text>("Label", g);
    tips->tipsText = label;
  }

  // Steps frame by frame until the label changes (or the frame cap); the new label.
  std::string NextShowing(int maxFrames = 1200) {
    // A change of text is the only sign of a new tip. If the cap runs out first, the old text is
    // returned.
    const std::string before = label->text;
    for (int i = 0; i < maxFrames && label->text == before; ++i) world.Step();
    return label->text;
  }
  // The tip of a label "<title>: <tip>".
  static std::string TipOf(const std::string& shown) {
    const auto colon = shown.find(": ");
    // Skips the colon and the space: in "Tip: Run" the colon is at 3, so the tip starts at 5. Text
    // without the separator gives an empty string.
    return colon == std::string::npos ? std::string() : shown.substr(colon + 2);
  }

  TipsManager* tips = nullptr;
  Text* label = nullptr;
};

TEST_F(TipsTicker, TheEighteenTipsComeFromTheStringTableInOrder) {
  tips->gameObject().SetActive(true);
  // The keys mf_113 to mf_130 are 130 - 113 + 1 = 18 entries.
  ASSERT_EQ(tips->tips.size(), 18u);
  EXPECT_EQ(tips->tips.front(), game::Localizer::String("mf_113"));
  EXPECT_EQ(tips->tips.back(), game::Localizer::String("mf_130"));
  EXPECT_FALSE(tips->tips.front().empty());
}

TEST_F(TipsTicker, EachPassShowsEveryTipOnceInTheSameShuffledOrderUnderEitherLabel) {
  tips->gameObject().SetActive(true);
  std::vector<std::string> shown;
  std::set<std::string> titles;
  // Two passes of 18, enough to compare the second with the first.
  for (int i = 0; i < 36; ++i) {
    const std::string s = NextShowing();
    shown.push_back(TipOf(s));
    titles.insert(s.substr(0, s.find(": ")));
  }
  std::vector<std::string> firstPass(shown.begin(), shown.begin() + 18);
  // Sorting both copies removes the order, so equality means that no tip is missing or repeated
  // within the pass.
  std::vector<std::string> sorted = firstPass, expected = tips->tips;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(sorted, expected) << "a permutation of the tips";
  EXPECT_NE(firstPass, tips->tips) << "shuffled (seeded)";
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 18, shown.end()), firstPass) << "one shuffle for every pass";
  // Equality of the sets needs both labels to turn up in the 36 draws and no third one.
  EXPECT_EQ(titles, (std::set<std::string>{game::Localizer::String("mf_112", true),
                                           game::Localizer::String("mf_193", true)}));
}

TEST_F(TipsTicker, ATipStaysNineSecondsThenFadesForOneUnlessCycledEarly) {
  tips->gameObject().SetActive(true);
  // Waits for a change first, so that the measured time starts at the beginning of a showing.
  NextShowing();
  const float first = Time::time;
  NextShowing();
  // Nine seconds and one of fade make ten. Changes are noticed at whole frames, hence the few
  // frames of tolerance.
  EXPECT_NEAR(Time::time - first, TipsManager::kShowSeconds + TipsManager::kFadeSeconds, 3 * world.frameSeconds());

  const float second = Time::time;
  world.StepSeconds(2);
  // Asked for after 2 s, this drops the other seven seconds but not the fade, so the next tip
  // comes at 2 + 1 = 3 s.
  tips->Cycle();
  NextShowing();
  EXPECT_NEAR(Time::time - second, 2 + TipsManager::kFadeSeconds, 3 * world.frameSeconds());
  EXPECT_FALSE(tips->cycle) << "the request is used up";
}

TEST_F(TipsTicker, TheTickerStopsAfterTenPassesWithTheLastTipLeftUp) {
  tips->gameObject().SetActive(true);
  int showings = 0;
  std::string last = label->text;
  // The frame cap keeps a ticker that does not stop from hanging the test. At 60 frames a second,
  // 180 fades of one second take 10800 of the 14000 frames.
  for (int frame = 0; frame < 200 * 70 && tips->cycleJob.running(); ++frame) {
    // Requested every frame, so each tip lasts little longer than its fade.
    tips->Cycle();
    world.Step();
    if (label->text != last) {
      ++showings;
      last = label->text;
    }
  }
  EXPECT_FALSE(tips->cycleJob.running());
  // Ten passes of 18 tips.
  EXPECT_EQ(showings, 180);
  world.StepSeconds(20);
  EXPECT_EQ(label->text, last);
}

TEST_F(TipsTicker, DisablingKillsTheJobAndAnEmptyListEndsAtOnce) {
  tips->gameObject().SetActive(true);
  const std::string shown = NextShowing();
  tips->gameObject().SetActive(false);
  // Disabling drops the handle altogether, which is more than a job that has finished running.
  EXPECT_FALSE(tips->cycleJob.valid());
  // Three full periods, in which a surviving job would have changed the label.
  world.StepSeconds(30);
  EXPECT_EQ(label->text, shown);

  // Emptied after the first enabling. The next one starts with nothing to show and must end
  // without writing to the label.
  tips->tips.clear();
  label->text.clear();
  tips->gameObject().SetActive(true);
  world.Step(3);
  EXPECT_FALSE(tips->cycleJob.running());
  EXPECT_EQ(label->text, "");
}

}  // namespace
}  // namespace tutorialentry
