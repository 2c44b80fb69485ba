// Applying a description template keeps the contents of the phrase blocks the current
// description holds; everything else comes from the template.
#include <gtest/gtest.h>

#include "itemeditor/TemplatePhrases.h"

namespace template_phrases_test {

namespace {

const char kG1[] = "0123456789ABCDEF0123456789ABCDEF";
const char kG2[] = "FEDCBA9876543210FEDCBA9876543210";

CString Block(const char* title, const char* html) {
  return CString("<div title=\"") + title + "\">" + html + "</div>";
}

TEST(TemplatePhrasesTest, PhraseBlockIsTheMarkedDiv) {
  CString block = MakePhraseBlock(kG1, "<b>包邮</b>");
  EXPECT_EQ(block, CString("<div title=\"m_pelvoranixte_") + kG1 + "\"><b>包邮</b></div>");
  EXPECT_EQ(CString(kPhraseBlockPrefix).GetLength() + 32, kPhraseBlockTitleLength);
}

TEST(TemplatePhrasesTest, MergeKeepsTheCurrentBlocksContentsInTheTemplate) {
  CString t1 = CString(kPhraseBlockPrefix) + kG1, t2 = CString(kPhraseBlockPrefix) + kG2;
  CString lower = CString("m_PELVORANIXTE_") + kG1;
  struct Case {
    const char* name;
    CString current;
    CString templ;
    CString expected;
  } cases[] = {
      {"a block of the current text fills the template's block; one it lacks keeps the template's",
       "<p>旧</p>" + Block(t1, "<b>七天退换</b>") + "<div>别的</div>",
       "<h1>模板</h1>" + Block(t1, "模板语") + Block(t2, "保留"),
       "<h1>模板</h1>" + Block(t1, "<b>七天退换</b>") + Block(t2, "保留")},
      {"46 characters", Block(t1.Left(46), "现有"), Block(t1.Left(46), "模板"), Block(t1.Left(46), "模板")},
      {"48 characters", Block(t1 + "0", "现有"), Block(t1 + "0", "模板"), Block(t1 + "0", "模板")},
      {"the prefix in other letter case", Block(lower, "现有"), Block(lower, "模板"), Block(lower, "模板")},
      {"the first of two current blocks", Block(t1, "一") + Block(t1, "二"), Block(t1, "模板"), Block(t1, "一")},
      {"a template without blocks", Block(t1, "现有"), "<p>纯模板 &amp; 文字</p>", "<p>纯模板 &amp; 文字</p>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MergeTemplatePhrases(c.current, c.templ), c.expected) << c.name;
  }
}

// The HTML reader takes any text (unknown and broken markup included), so a text is never
// unreadable here; an empty or missing current text gives the template as stored.
TEST(TemplatePhrasesTest, EmptyOrBrokenCurrentTextGivesTheTemplate) {
  CString templ = Block(CString(kPhraseBlockPrefix) + kG1, "模板");
  EXPECT_EQ(MergeTemplatePhrases("", templ), templ);
  EXPECT_EQ(MergeTemplatePhrases(nullptr, templ), templ);
  EXPECT_EQ(MergeTemplatePhrases("<div title=\"<<<&", templ), templ);
  EXPECT_EQ(MergeTemplatePhrases("<p>现有</p>", ""), CString(""));
}

}  // namespace

}  // namespace template_phrases_test
