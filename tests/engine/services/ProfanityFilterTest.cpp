// Profanity filter over the shipped word lists: case, whole words, UTF-8 neighbours, sources.
#include <gtest/gtest.h>

#include "ServiceTestSupport.h"
#include "engine/services/ProfanityFilter.h"

namespace engine {
namespace {

// Feeds tables of text through ProfanityFilter::Censor and compares the whole result. The source
// argument picks the word lists, and a match is replaced by one mark per character, so the text
// keeps its length in characters though not in bytes. The lists are static state: the fixture
// resets them before and after each test, so that words set by one test do not reach another. The
// captured log shows what the filter says about a source it cannot find.
class ProfanityFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { ProfanityFilter::Reset(); }
  void TearDown() override { ProfanityFilter::Reset(); }
  testing::CapturedLog log;
};

TEST_F(ProfanityFilterTest, StarsWholeListedWordsInAnyCaseLongestFirst) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A letter next to a listed word blocks the match, while a digit, a bracket or an underscore
  // does not. Regular expressions differ here, as they count the underscore as part of a word.
  const Case cases[] = {
      {"fuck", "****"},
      {"FuCk you", "**** you"},
      {"you shit head", "you **** head"},
      {"motherfucker", "************"},
      {"fucks", "*****"},                              // the longer listed word wins
      {"class assassin bass", "class assassin bass"},  // inside other words: untouched
      {"Scunthorpe", "Scunthorpe"},
      {"ass1", "***1"},  // digits and punctuation are boundaries
      {"(ass)", "(***)"},
      {"hello_shit_again", "hello_****_again"},
      {"shit.shit,shit", "****.****,****"},
      {"", ""},
      {"clean name", "clean name"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfanityFilter::Censor(c.in, "english"), c.out) << c.in;
}

TEST_F(ProfanityFilterTest, Utf8NeighboursAndWidths) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Some literals are split because a \x escape takes in every hex digit that follows: an f right
  // after \xa9 would become part of the escape. An accented Latin letter blocks a match, but
  // Chinese neighbours do not.
  const Case cases[] = {
      {"\xc3\xa9"
       "fuck",
       "\xc3\xa9"
       "fuck"},  // é is a letter: not a whole word
      {"fuck\xc3\xa9", "fuck\xc3\xa9"},
      {"fuck\xe2\x80\x94it", "****\xe2\x80\x94it"},  // em dash is a boundary
      {"\xe4\xbd\xa0"
       "fuck"
       "\xe5\xa5\xbd",
       "\xe4\xbd\xa0****\xe5\xa5\xbd"},                              // CJK neighbours
      {"\xef\xbc\xa6\xef\xbc\xb5\xef\xbc\xa3\xef\xbc\xab", "****"},  // fullwidth FUCK: 4 chars, 12 bytes
      {"fuck\xcc\x81", "****\xcc\x81"},                              // a combining accent does not hide it
      {"\xff shit \xfe", "\xff **** \xfe"},                          // invalid bytes pass through
      {"shit\xc2\xa0"
       "fuck",
       "****\xc2\xa0****"},  // no-break space
  };
  for (const Case& c : cases) EXPECT_EQ(ProfanityFilter::Censor(c.in, "english"), c.out) << c.in;
}

TEST_F(ProfanityFilterTest, GlobalAndReservedSources) {
  const std::initializer_list<std::string_view> all = {"english", "_global", "iana"};
  struct Case {
    const char* in;
    const char* out;
  };
  // Stars count characters: the German word with \xc3\x9f has 8 bytes but 7 characters, so it gets
  // 7 stars. Chinese entries match inside other text, while Latin ones need whole words, so
  // "badminton" keeps its "admin".
  const Case cases[] = {
      {"\xd0\xa1\xd0\xa3\xd0\x9a\xd0\x90", "****"},  // СУКА, Cyrillic upper case
      {"SCHEISSE und Schei\xc3\x9f"
       "e",
       "******** und *******"},
      {"\xe5\x82\xbb\xe9\x80\xbc"
       "abc",
       "**abc"},  // Chinese matches anywhere
      {"x\xe5\x82\xbb\xe9\x80\xbc"
       "y",
       "x**y"},
      {"Admin", "*****"},
      {"administrator2", "*************2"},
      {"the MODERATOR team", "the ********* team"},
      {"badminton", "badminton"},
      {"Marrowfell_Official", "**********_********"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfanityFilter::Censor(c.in, all), c.out) << c.in;
  // Only the named sources apply: "iana" stars the first word and leaves the second, and "english"
  // does the reverse. The last argument replaces the star as the mark.
  EXPECT_EQ(ProfanityFilter::Censor("admin fuck", "iana"), "***** fuck");
  EXPECT_EQ(ProfanityFilter::Censor("admin fuck", std::vector<std::string>{"english"}, '#'), "admin ####");
}

TEST_F(ProfanityFilterTest, SourceNamesCannotLeaveTheListFolder) {
  // A source that is refused or unknown adds no words, so the text comes back unchanged instead of
  // the call failing.
  EXPECT_EQ(ProfanityFilter::Censor("fuck root", "../profanity/english"), "fuck root");
  EXPECT_EQ(ProfanityFilter::Censor("fuck root", "/etc/passwd"), "fuck root");
  EXPECT_EQ(ProfanityFilter::Censor("fuck root", "klingon"), "fuck root");
  // Upper case is refused in a source name, while a leading underscore is accepted.
  EXPECT_FALSE(ProfanityFilter::IsValidSourceName("English"));
  EXPECT_TRUE(ProfanityFilter::IsValidSourceName("_global"));
  EXPECT_NE(log.All().find("klingon"), std::string::npos);
}

TEST_F(ProfanityFilterTest, SetWordsReplacesAListAndMatchesPhrases) {
  // Entries are trimmed and the empty one matches nothing. A phrase is starred across its spaces,
  // so "SON OF A GUN" gives 12 stars.
  ProfanityFilter::SetWords("english", {"son of a gun", "  Darn  ", ""});
  EXPECT_EQ(ProfanityFilter::Censor("you SON OF A GUN, darn!", "english"), "you ************, ****!");
  EXPECT_EQ(ProfanityFilter::Censor("fuck", "english"), "fuck");  // the file list was replaced
  // Reset drops the replacement, and the next call works from the shipped list again.
  ProfanityFilter::Reset();
  EXPECT_EQ(ProfanityFilter::Censor("fuck", "english"), "****");
}

}  // namespace
}  // namespace engine
