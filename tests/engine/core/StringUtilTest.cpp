// StringUtil: trimming, splitting, replacing and Latin-1 case mapping.
#include "engine/core/StringUtil.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks the text helpers on short literals, with case mapping tested on raw UTF-8 bytes so that
// the expected encoding is plain to see.
TEST(StringUtil, TrimSplitJoinReplace) {
  EXPECT_EQ(StringUtil::Trim("  \t hi there \r\n"), "hi there");
  EXPECT_EQ(StringUtil::Trim(" \n "), "");
  EXPECT_EQ(StringUtil::Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(StringUtil::Split("", ','), (std::vector<std::string>{""}));
  // There is one more piece than there are separators, even when the text ends with one.
  EXPECT_EQ(StringUtil::Split("x,", ','), (std::vector<std::string>{"x", ""}));
  EXPECT_EQ(StringUtil::Join({"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(StringUtil::Replace("{0} and {0}", "{0}", "x"), "x and x");
  EXPECT_EQ(StringUtil::Replace("abc", "", "x"), "abc");
}

TEST(StringUtil, CaseMappingCoversAsciiAndLatin1Only) {
  EXPECT_EQ(StringUtil::ToUpper("abc xyz 09"), "ABC XYZ 09");
  // Most Latin-1 pairs differ by 0x20 in the second byte, but Ÿ lies outside Latin-1 and changes
  // the first byte too.
  EXPECT_EQ(StringUtil::ToUpper("caf\xC3\xA9 \xC3\xBF"), "CAF\xC3\x89 \xC5\xB8");  // é -> É, ÿ -> Ÿ
  EXPECT_EQ(StringUtil::ToUpper("\xC3\xB7\xC3\x9F"), "\xC3\xB7\xC3\x9F");          // ÷ and ß unchanged
  EXPECT_EQ(StringUtil::ToLower("\xC3\x80 QUI"), "\xC3\xA0 qui");
  EXPECT_EQ(StringUtil::ToUpper("\xE5\x90\x8D"), "\xE5\x90\x8D");
  // The literal is split because b is a hex digit and would be read as part of the escape.
  EXPECT_EQ(StringUtil::ToUpper("a\xFF"
                                "b"),
            "A\xFF"
            "B");  // unreadable bytes kept
}

}  // namespace
}  // namespace engine
