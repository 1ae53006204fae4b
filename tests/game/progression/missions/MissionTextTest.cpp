// A mission's goal text: the goal's row, the English plural row for amounts above 1, and the
// one-match wrapper around it.
#include <gtest/gtest.h>

#include "engine/services/RecordingDeviceInfo.h"
#include "game/ui/text/Localizer.h"
#include "MissionsFixture.h"

namespace game {
namespace {

using G = MissionGoal;

// Fills only the Chinese column, yet the tests read the row under English, French and German, so
// they rely on the lookup falling back to that text when a language has none.
Localizer::Entry Row(std::string id, std::string chinese) {
  Localizer::Entry e;
  e.id = std::move(id);
  e.Chinese = std::move(chinese);
  return e;
}

class MissionTextTest : public MissionsFixture {
 protected:
  void SetUp() override {
    MissionsFixture::SetUp();
    // XP gets no plural row, as its text stays the same for any amount.
    Localizer::SetEntries({Row("mf_227", "kill _placeholder_"), Row("mf_227p", "kills _placeholder_"),
                           Row("mf_240", "xp _placeholder_"), Row("mf_228", "pistol _placeholder_"),
                           Row("mf_228p", "pistols _placeholder_"), Row("mf_255", "[_placeholder_]")});
  }
  void TearDown() override {
    // The entries are static, so the real table is loaded again for the tests that follow.
    Localizer::LoadTable(MF_SOURCE_DIR "/data/strings.csv");
    MissionsFixture::TearDown();
  }
  void Language(engine::SystemLanguage l) { services->device->editableFacts().systemLanguage = l; }
};

TEST_F(MissionTextTest, EnglishTakesThePluralRowForPluralGoalsAboveOne) {
  using L = engine::SystemLanguage;
  struct Case {
    L language;
    G goal;
    MissionScope scope;
    int amount;
    const char* text;
  };
  // The plural needs both English and an amount above 1, so French with 3 keeps the singular row.
  // A one-match goal wraps the finished text, turning "kills 3" into "[kills 3]". Goals outside
  // the known range give an empty text.
  const Case cases[] = {
      {L::English, G::KILLS, MissionScope::GLOBAL, 3, "kills 3"},
      {L::English, G::KILLS, MissionScope::GLOBAL, 1, "kill 1"},
      {L::English, G::XP, MissionScope::GLOBAL, 300, "xp 300"},
      {L::French, G::KILLS, MissionScope::GLOBAL, 3, "kill 3"},
      {L::English, G::EQUIP_PISTOL, MissionScope::GLOBAL, 2, "pistols 2"},
      {L::English, G::KILLS, MissionScope::MATCH, 3, "[kills 3]"},
      {L::English, G::COUNT, MissionScope::GLOBAL, 3, ""},
      {L::English, static_cast<G>(99), MissionScope::GLOBAL, 3, ""},
  };
  for (const Case& c : cases) {
    Language(c.language);
    const MissionsManager::Mission m(0, c.goal, c.scope, c.amount, 0);
    EXPECT_EQ(m.Stringify(1), c.text) << static_cast<int>(c.goal) << " x" << c.amount;
  }
}

// With mf_255 absent, the text falls back to the goal's own row and is not left empty.
TEST_F(MissionTextTest, WithoutAWrapperRowAOneMatchGoalReadsPlain) {
  Localizer::SetEntries({Row("mf_227", "kill _placeholder_")});
  Language(engine::SystemLanguage::German);
  EXPECT_EQ(MissionsManager::Mission(0, G::KILLS, MissionScope::MATCH, 2, 0).Stringify(1), "kill 2");
}

}  // namespace
}  // namespace game
