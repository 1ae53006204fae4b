// Text: the rich-text subset, measuring (headless), wrapping, alignment, CJK glyphs.
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/testing/display/VirtualWindow.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;
using uitest::UiTest;

class TextTest : public UiTest {};

TEST_F(TextTest, RichTextRunsAndWhatStaysLiteral) {
  // `plain` is the text left once recognised tags are removed, and `runs` the number of stretches
  // of one style. Unknown tags, a size that is no number and a closing tag without its opening
  // stay in the text; a tag left open applies to the end.
  struct Case {
    const char* in;
    const char* plain;
    std::size_t runs;
  } cases[] = {
      {"plain", "plain", 1},
      {"<color=#FF0000>red</color> rest", "red rest", 2},
      {"<b>bold</b><size=30>big</size>", "boldbig", 2},
      {"<color=#ccffff>a<b>b</b></color>", "ab", 2},
      {"<color=red>open to the end", "open to the end", 1},
      {"<unknown>x</unknown>", "<unknown>x</unknown>", 1},
      {"a < b > c", "a < b > c", 1},
      {"</b>stray", "</b>stray", 1},
      {"<size=abc>x", "<size=abc>x", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(StripRichText(c.in), c.plain);
    EXPECT_EQ(ParseRichText(c.in).size(), c.runs);
  }
  // Nested tags with no text between them make a single run that carries all three styles. The
  // last two hex digits are the alpha, 0x80 being 128 of 255.
  auto runs = ParseRichText("<color=#00FF0080><size=20><b>x</b></size></color>");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].hasColor);
  EXPECT_NEAR(runs[0].color.a, 128 / 255.0f, 1e-3f);
  EXPECT_EQ(runs[0].size, 20);
  EXPECT_TRUE(runs[0].bold);
}

TEST_F(TextTest, PreferredWidthMeasuresWithoutADisplay) {
  GameObject* g = GameObject::Create("Label");
  g->AddComponent<RectTransform>();
  Text* t = g->AddComponent<Text>();
  t->fontSize = 20;
  t->text = "Hello";
  float hello = t->preferredWidth();
  EXPECT_GT(hello, 20.0f);
  t->text = "Hello, world";
  EXPECT_GT(t->preferredWidth(), hello);
  t->fontSize = 40;
  // Width grows in proportion to the font size, so 40 measures twice what 20 does, up to half a
  // pixel of rounding.
  EXPECT_NEAR(t->preferredWidth(), 2 * Font::MeasureWidth("Hello, world", 20), 0.5f);
  // The size in the tag wins over the component's fontSize, which is set to 10 to tell the two
  // apart.
  t->text = "<size=40>Hello, world</size>";
  t->fontSize = 10;
  EXPECT_NEAR(t->preferredWidth(), Font::MeasureWidth("Hello, world", 40), 0.5f) << "tags are not measured";
  t->supportRichText = false;
  // With rich text off the tags count as text: 28 characters are measured instead of 12.
  EXPECT_GT(t->preferredWidth(), Font::MeasureWidth("Hello, world", 10) * 1.5f);
}

TEST_F(TextTest, ChineseTextGetsItsGlyphs) {
  if (!Font::cjkAvailable())
    MF_SKIP_UNLESS_DISPLAY_REQUIRED("no CJK font at " + Font::fontPath() + " (install fonts-wqy-microhei)");
  GameObject* g = GameObject::Create("Label");
  g->AddComponent<RectTransform>();
  Text* t = g->AddComponent<Text>();
  t->text = "在安全区外被淘汰";
  t->preferredWidth();  // the text asks for its glyphs; the atlas takes them at the next UI frame
  world.Step();
  for (char32_t c : std::u32string(U"在安全区外被淘汰")) EXPECT_TRUE(Font::HasGlyph(c));
  float w = t->preferredWidth();
  EXPECT_GT(w, 8 * 10.0f) << "CJK glyphs are about one em wide, not the fallback's width";
  EXPECT_LT(w, 8 * 16.0f);
  EXPECT_GT(Font::Advance(U'在', 14), Font::Advance(U'i', 14) * 2);
}

TEST_F(TextTest, WrapsAtSpacesAndAnywhereInChinese) {
  TextLayoutSettings s;
  s.fontSize = 20;
  // One pixel of slack lets "alpha beta" fit whole, while "gamma" has to move down. The space at
  // the break belongs to neither line.
  s.width = Font::MeasureWidth("alpha beta", 20) + 1;
  TextLayout l = LayOutText("alpha beta gamma", s);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].segments[0].text, "alpha beta");
  EXPECT_EQ(l.lines[1].segments[0].text, "gamma");
  // Two lines at font size 20 make 40, so a line is as high as its font size.
  EXPECT_NEAR(l.height, 40, 1e-3f);
  // There is room for two characters, so five of them split without any spaces into 2, 2 and 1.
  s.width = Font::MeasureWidth("在安", 20) + 0.5f;
  l = LayOutText("在安全区外", s);
  EXPECT_EQ(l.lines.size(), 3u);
  s.wrap = false;
  EXPECT_EQ(LayOutText("alpha beta gamma", s).lines.size(), 1u);
  EXPECT_EQ(LayOutText("one\ntwo", s).lines.size(), 2u);
  // Ten pixels at font size 20 leave room for one letter a line, and the word has eleven. A line
  // takes a letter even when that letter is wider than the box.
  s.width = 10;
  s.wrap = true;
  EXPECT_EQ(LayOutText("unbreakable", s).lines.size(), 11u) << "a word wider than the box breaks between letters";
}

TEST_F(TextTest, AlignmentAndTruncation) {
  TextLayoutSettings s;
  s.fontSize = 10;
  s.width = 200;
  s.height = 25;
  s.alignment = TextAnchor::LowerRight;
  TextLayout l = LayOutText("ab", s);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_NEAR(l.lines[0].segments[0].x + l.lines[0].width, 200, 1e-3f);
  // `top` counts downwards from the top of the box, unlike the y of a Rect, so a line at the
  // bottom ends at the box height.
  EXPECT_NEAR(l.lines[0].top + l.lines[0].height, 25, 1e-3f);
  s.alignment = TextAnchor::MiddleCenter;
  l = LayOutText("ab", s);
  EXPECT_NEAR(l.lines[0].segments[0].x, (200 - l.lines[0].width) / 2, 1e-3f);
  s.truncate = true;
  // At 10 a line, two lines end at 20 and a third would end at 30, past the box height of 25.
  // Without truncation the extra lines are kept and run over.
  EXPECT_EQ(LayOutText("1\n2\n3\n4", s).lines.size(), 2u);
  s.truncate = false;
  EXPECT_EQ(LayOutText("1\n2\n3\n4", s).lines.size(), 4u);
}

TEST_F(TextTest, BestFitShrinksToTheBox) {
  GameObject* g = GameObject::Create("Label");
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetSizeDelta(Vector2(100, 30));
  Text* t = g->AddComponent<Text>();
  t->text = "a rather long line of text";
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 4;
  t->resizeTextMaxSize = 60;
  int size = t->drawnFontSize();
  EXPECT_LT(size, 60);
  EXPECT_GE(size, 4);
  EXPECT_LE(t->layout().height, 30.0f + 1e-3f);
  rt->SetSizeDelta(Vector2(2000, 100));
  // Only the rectangle has changed, and no frame is stepped in between, so the fitted size must
  // follow the rectangle when asked.
  EXPECT_GT(t->drawnFontSize(), size);
}

}  // namespace
