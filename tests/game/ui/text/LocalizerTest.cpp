// The string table: lookups, replacement markers, capitals, the CSV reader and the shipped rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/Utf8.h"
#include "game/ui/text/Localizer.h"

using game::Localizer;

namespace {

// Most tests here work on one static string table. LocalizerTest installs five small rows before
// each test and loads the shipped table again afterwards, so nothing leaks into other tests. Its
// lookups go through String, while the CSV test looks at the parsed rows directly. The two
// coverage tests use no fixture: one loads the shipped table and compares it with the ids found in
// the source files, the other checks how such ids are recognised.
Localizer::Entry Row(std::string id, std::string chinese, std::string english = "") {
  Localizer::Entry e;
  e.id = std::move(id);
  e.English = std::move(english);
  e.Chinese = std::move(chinese);
  return e;
}

class LocalizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mf_1 is there twice to show which row wins. mf_2 has the first marker twice, and also a
    // _placeholder1_ that no replacement fills. In mf_4 the marker touches letters on both sides.
    Localizer::SetEntries({
        Row("mf_1", "first", "one"),
        Row("mf_2", "a=_placeholder_ b=_placeholder2_ one=_placeholder1_ again=_placeholder_"),
        Row("mf_1", "later"),
        Row("mf_3", "café _placeholder_"),
        Row("mf_4", "x_placeholder_y"),
    });
  }
  void TearDown() override { Localizer::LoadTable(MF_SOURCE_DIR "/data/strings.csv"); }
};

TEST_F(LocalizerTest, StringTakesTheLastRowOfAnIdAndFillsPlaceholdersInOrder) {
  struct Case {
    const char* id;
    bool caps;
    std::vector<std::string> replacements;
    std::string text;
  };
  // The first replacement fills each _placeholder_, the second _placeholder2_; a marker without a
  // replacement stays in the text. Capitals cover the filled-in words and accented letters too, so
  // "café" with "au lait" gives "CAFÉ AU LAIT".
  const std::vector<Case> cases = {
      {"mf_0", false, {}, ""},
      {"mf_0", true, {"x", "y"}, ""},
      {"mf_1", false, {}, "later"},  // the last row of an id wins
      {"MF_1", false, {}, ""},       // ids compare exactly
      {"mf_2", false, {"A", "B"}, "a=A b=B one=_placeholder1_ again=A"},
      {"mf_2", false, {"A"}, "a=A b=_placeholder2_ one=_placeholder1_ again=A"},
      {"mf_2", false, {"_placeholder2_", "B"}, "a=B b=B one=_placeholder1_ again=B"},  // later steps see earlier ones
      {"mf_3", true, {"au lait"}, "CAFÉ AU LAIT"},
      {"mf_4", false, {""}, "xy"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Localizer::String(c.id, c.caps, c.replacements), c.text) << c.id << " caps " << c.caps;
}

TEST_F(LocalizerTest, TranslateGivesTheChineseColumnWhateverTheLanguage) {
  // English and Russian are filled in as well, so Chinese is not merely chosen for want of another
  // text.
  Localizer::Entry e = Row("n", "中文", "English");
  e.Russian = "Русский";
  EXPECT_EQ(Localizer::Translate(e, engine::SystemLanguage::English), "中文");
  EXPECT_EQ(Localizer::Translate(e, engine::SystemLanguage::Russian), "中文");
  EXPECT_EQ(Localizer::Translate(e, engine::SystemLanguage::Unknown), "中文");
}

TEST_F(LocalizerTest, CsvFieldsMayBeQuotedAndColumnsAreFoundByName) {
  // The input starts with a byte order mark, which must not become part of the first column's
  // name. It also has the columns in another order, mixed line ends, a comma, doubled quotes and a
  // line break inside quotes, and a last line without an end.
  const std::string csv =
      "\xEF\xBB\xBF"
      "Chinese,id,English\r\n"
      "\"逗号，, and \"\"quotes\"\"\",mf_9,\"two\nlines\"\r\n"
      "\n"
      "短,mf_10\n"
      ",,no id\n"
      "末,mf_11,last";
  const auto rows = Localizer::ParseCsv(csv);
  // The blank line and the row without an id are dropped, which leaves mf_9, mf_10 and mf_11.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].id, "mf_9");
  EXPECT_EQ(rows[0].Chinese, "逗号，, and \"quotes\"");
  EXPECT_EQ(rows[0].English, "two\nlines");
  EXPECT_EQ(rows[1].id, "mf_10");
  EXPECT_EQ(rows[1].English, "") << "a missing column reads as the empty text";
  EXPECT_EQ(rows[2].English, "last");
  EXPECT_TRUE(Localizer::ParseCsv("").empty());
}

TEST_F(LocalizerTest, ShippedTableHasEveryColumnOfEveryRow) {
  ASSERT_TRUE(Localizer::LoadTable(MF_SOURCE_DIR "/data/strings.csv"));
  std::set<std::string> ids;
  // Goes through the raw rows because a lookup would hide a duplicate id: the last row simply
  // wins.
  for (const Localizer::Entry& e : Localizer::Entries()) {
    EXPECT_TRUE(ids.insert(e.id).second) << "duplicate id " << e.id;
    for (const std::string* text :
         {&e.English, &e.French, &e.German, &e.Korean, &e.Portuguese, &e.Russian, &e.Spanish, &e.Chinese}) {
      EXPECT_FALSE(text->empty()) << e.id;
      EXPECT_TRUE(engine::Utf8::IsValid(*text)) << e.id;
    }
  }
  // Texts the HUD fills with one replacement and the ones it shows as they are.
  for (const char* id : {"mf_53", "mf_74", "mf_186", "mf_171", "mf_17", "mf_194", "mf_195"})
    EXPECT_NE(Localizer::String(id, false, {"7"}).find('7'), std::string::npos) << id;
  // Looked up without replacements, so no marker may be left. The search text has no closing
  // underscore and so also finds numbered markers such as _placeholder2_.
  for (const char* id : {"mf_75", "mf_187", "mf_138", "mf_169", "mf_199", "mf_211", "mf_215"})
    EXPECT_EQ(Localizer::String(id).find("_placeholder"), std::string::npos) << id;
}

}  // namespace

namespace {

// Reads the source tree when the test runs, so an id used in code without a row in the table fails
// here with the name of its file.
TEST(StringTableCoverage, EveryTextIdInTheGamesCodeHasARow) {
  ASSERT_TRUE(Localizer::LoadTable(MF_SOURCE_DIR "/data/strings.csv"));
  std::set<std::string> rows;
  for (const Localizer::Entry& e : Localizer::Entries()) rows.insert(e.id);
  int scanned = 0;
  for (const char* dir : {"/game", "/app"})
    for (const auto& f : std::filesystem::recursive_directory_iterator(MF_SOURCE_DIR + std::string(dir))) {
      const auto ext = f.path().extension();
      if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(f.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ++scanned;
      for (const std::string& id : Localizer::IdsIn(text)) EXPECT_TRUE(rows.count(id)) << id << " in " << f.path();
    }
  // Without this, a scan that found no source files would pass, having checked nothing.
  EXPECT_GT(scanned, 100);
}

TEST(StringTableCoverage, IdsAreFoundOnlyAsWholeQuotedIds) {
  // "mf_12", "mf_3p" and "mf_77" count. "mf_x" and "mf_" have no digits, "mf_4q" ends in a letter
  // that is not accepted, and mf_5 has no quotes.
  EXPECT_EQ(Localizer::IdsIn(R"(a "mf_12" b "mf_3p", "mf_x" "mf_" "mf_4q" mf_5 "mf_77")"),
            (std::vector<std::string>{"mf_12", "mf_3p", "mf_77"}));
}

}  // namespace
