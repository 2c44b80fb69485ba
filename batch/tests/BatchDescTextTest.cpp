// The description text operations as one table: each row sets a view's options as its 执行
// handler would (the search texts normalised unless the pattern is a regular expression),
// runs the PC and the wireless form of the operation on a record, and checks the text and the
// answer; the other description field must stay as it was.
#include "batch/BatchDescText.h"

#include <gtest/gtest.h>

#include <string>

#include "batch/BatchDescScan.h"
#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsDescFindAndReplaceOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescFindAndReplaceView.h"
#include "batch/BatchUpdateGoodsDescInsertOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescInsertView.h"
#include "batch/BatchUpdateGoodsDescRemoveOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescRemoveView.h"
#include "batch/BatchUpdateGoodsDescUpdateView.h"
#include "foundation/CodePage.h"
#include "store/GoodsInfo.h"

namespace batch_desc_text_test {

enum Operation { kReplace, kZoneReplace, kInsert, kInsertAtMatches, kRemove, kZoneRemove, kUpdate };

// Option bits of a row.
enum : int {
  kCase = 1,
  kWidth = 2,
  kSpaces = 4,
  kLines = 8,
  kAll = 16,
  kRegExp = 32,
  kInclude = 64,     // remove: the cut takes the match with it
  kOverStart = 128,  // zone views: the start marker goes too
  kOverEnd = 256,    // and the end marker
};

struct Row {
  Operation operation;
  int options;
  int position;      // position radio or update mode
  const char* find;  // find text, start marker, or (update) the new text
  const char* end;   // end marker, or (update) the prefix
  const char* text;  // replacement or insert text
  const char* desc;
  const char* expected;  // nullptr: unchanged, the operation answers FALSE
};

// Stands in for the application: puts the prefix before "http://img/" addresses.
class PrefixHost : public IBatchHost {
 public:
  int PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) override {
    std::string s = html;
    int changed = 0;
    for (size_t at = s.find("http://img/"); at != std::string::npos; at = s.find("http://img/", at + 1)) {
      s.insert(at, prefix);
      at += strlen(prefix);
      ++changed;
    }
    out += s.c_str();
    return changed;
  }
};

CStringW SearchText(const char* typed, int options) {
  const CStringW wide = ToWideString(CString(typed));
  if (options & kRegExp) return wide;
  return NormalizeBatchDescSearchText(
      wide, {(options & kCase) ? 1 : 0, (options & kWidth) ? 1 : 0, (options & kSpaces) ? 1 : 0, (options & kLines) ? 1 : 0});
}

void SetCommonOptions(CBatchUpdateGoodsDescSearchView& view, int options) {
  view.m_nIgnoreCase = (options & kCase) ? 1 : 0;
  view.m_nIgnoreWidth = (options & kWidth) ? 1 : 0;
  view.m_nIgnoreSpace = (options & kSpaces) ? 1 : 0;
  view.m_nIgnoreNewline = (options & kLines) ? 1 : 0;
  view.m_nMatchAll = (options & kAll) ? 1 : 0;
}

// Runs the row's operation in its PC (wireless false) or wireless form.
BOOL RunRow(const Row& row, CGoodsInfo& goods, bool wireless) {
  const int o = row.options;
  switch (row.operation) {
    case kReplace: {
      CBatchUpdateGoodsDescFindAndReplaceView view;
      SetCommonOptions(view, o);
      view.m_nRegExp = (o & kRegExp) ? 1 : 0;
      view.m_strFind = SearchText(row.find, o);
      view.m_strReplace = ToWideString(CString(row.text));
      return (wireless ? ReplaceWirelessDescText : ReplaceDescText)(&goods, &view);
    }
    case kZoneReplace:
    case kZoneRemove: {
      CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView replace;
      CBatchUpdateGoodsDescRemoveOfInterZoneView remove;
      SetCommonOptions(replace, o);
      SetCommonOptions(remove, o);
      replace.m_strStart = remove.m_strStart = SearchText(row.find, o);
      replace.m_strEnd = remove.m_strEnd = SearchText(row.end, o);
      replace.m_strReplace = ToWideString(CString(row.text));
      replace.m_nOverwriteStart = remove.m_nRemoveStart = (o & kOverStart) ? 1 : 0;
      replace.m_nOverwriteEnd = remove.m_nRemoveEnd = (o & kOverEnd) ? 1 : 0;
      if (row.operation == kZoneReplace) return (wireless ? ReplaceWirelessDescZone : ReplaceDescZone)(&goods, &replace);
      return (wireless ? RemoveWirelessDescZone : RemoveDescZone)(&goods, &remove);
    }
    case kInsert: {
      CBatchUpdateGoodsDescInsertView view;
      view.m_nPosition = row.position;
      view.m_strInsert = row.text;
      return (wireless ? InsertWirelessDescText : InsertDescText)(&goods, &view);
    }
    case kInsertAtMatches: {
      CBatchUpdateGoodsDescInsertOfInterZoneView view;
      SetCommonOptions(view, o);
      view.m_nRegExp = (o & kRegExp) ? 1 : 0;
      view.m_nPosition = row.position;
      view.m_strFind = SearchText(row.find, o);
      view.m_strInsert = ToWideString(CString(row.text));
      return (wireless ? InsertWirelessDescAtMatches : InsertDescAtMatches)(&goods, &view);
    }
    case kRemove: {
      CBatchUpdateGoodsDescRemoveView view;
      SetCommonOptions(view, o);
      view.m_nRegExp = (o & kRegExp) ? 1 : 0;
      view.m_nInclude = (o & kInclude) ? 1 : 0;
      view.m_nPosition = row.position;
      view.m_strFind = SearchText(row.find, o);
      return (wireless ? RemoveWirelessDescText : RemoveDescText)(&goods, &view);
    }
    case kUpdate: {
      CBatchUpdateGoodsDescUpdateView view;
      view.m_nUpdateMode = row.position;
      view.m_strNewText = row.find;
      view.m_strPrefix = row.end;
      return (wireless ? UpdateWirelessDescText : UpdateDescText)(&goods, &view);
    }
  }
  return FALSE;
}

constexpr int kHead = CBatchUpdateGoodsDescInsertView::kHead;
constexpr int kTail = CBatchUpdateGoodsDescInsertView::kTail;
constexpr int kBefore = CBatchUpdateGoodsDescInsertOfInterZoneView::kBeforeMatch;
constexpr int kAfter = CBatchUpdateGoodsDescInsertOfInterZoneView::kAfterMatch;
constexpr int kCutHead = CBatchUpdateGoodsDescRemoveView::kRemoveHead;
constexpr int kCutTail = CBatchUpdateGoodsDescRemoveView::kRemoveTail;
constexpr int kMatches = CBatchUpdateGoodsDescRemoveView::kRemoveMatches;

const Row kRows[] = {
    // Literal replace: passed-over blanks inside a match go with it, a blank before it stays.
    {kReplace, kSpaces | kAll, 0, "a b", "", "-", "xa  by a b", "x-y -"},
    {kReplace, kAll, 0, "a b", "", "-", "xa  b", nullptr},
    {kReplace, kLines | kAll, 0, "ab", "", "X", "a\r\nb\tc", "X\tc"},
    // Lower-casing comes before the width: full-width capitals fold to capitals.
    {kReplace, kCase | kWidth | kAll, 0, "ab", "", "X", "ab AB ａｂ ＡＢ", "X X X ＡＢ"},
    {kReplace, kCase | kWidth | kAll, 0, "ＡＢ", "", "X", "ab ＡＢ ａｂ", "ab X ａｂ"},
    {kReplace, kAll, 0, "ab", "", "X", "AB", nullptr},
    {kReplace, 0, 0, "ab", "", "X", "ab ab", "X ab"},
    {kReplace, kAll, 0, "aab", "", "X", "aaab", "aX"},  // a failed partial match starts again
    // "A" never meets the trail byte 0x41 of a GBK character.
    {kReplace, kAll, 0, "A", "", "B", "\x81\x41\x81\x41", nullptr},
    {kReplace, kAll, 0, "A", "", "B", "\x81\x41" "A", "\x81\x41" "B"},
    {kReplace, kSpaces | kAll, 0, " ", "", "X", "a b", nullptr},  // emptied by the normalising
    // Regular expressions: the text as typed, no folding, the replacement literal.
    {kReplace, kRegExp | kAll, 0, "\\d+", "", "#", "a12b3", "a#b#"},
    {kReplace, kRegExp | kCase | kAll, 0, "AB", "", "X", "ab", nullptr},
    {kReplace, kRegExp | kAll, 0, "{\\d}", "", "\\0", "a1", "a\\0"},
    {kReplace, kRegExp | kAll, 0, "[ab", "", "X", "ab", nullptr},
    {kReplace, kRegExp | kAll, 0, "x*", "", "-", "ab", "-a-b-"},  // empty matches move on
    {kReplace, kRegExp | kAll, 0, "$", "", "!", "ab", "ab!"},
    {kReplace, kRegExp, 0, "\\d", "", "#", "a1b2", "a#b2"},
    // Zones.
    {kZoneReplace, kAll, 0, "[", "]", "0", "x[1]y[2]z", "x[0]y[0]z"},
    {kZoneReplace, 0, 0, "[", "]", "0", "x[1]y[2]z", "x[0]y[2]z"},
    {kZoneReplace, kAll | kOverStart | kOverEnd, 0, "[", "]", "0", "x[1]y[2]z", "x0y0z"},
    {kZoneReplace, kAll, 0, "[", "]", "", "x[1]y[]z", "x[]y[]z"},
    {kZoneReplace, kAll, 0, "[", "]", "0", "x[1y", nullptr},
    {kZoneReplace, kAll | kSpaces, 0, "< p>", "</ p>", "-", "<p >a</p> b", "<p >-</p> b"},
    {kZoneRemove, kAll | kOverStart, 0, "[", "]", "", "x[1]y[2]z", "x]y]z"},
    {kZoneRemove, kAll | kOverStart | kOverEnd, 0, "<!--", "-->", "", "a<!-- x -->b", "ab"},
    // Insert at the head or the tail: always a change.
    {kInsert, 0, kHead, "", "", "X", "Xabc", "XXabc"},
    {kInsert, 0, kTail, "", "", "X", "", "X"},
    {kInsert, 0, 0, "", "", "X", "abc", nullptr},
    // Insert before or after matches.
    {kInsertAtMatches, kCase | kAll, kBefore, "<P>", "", "X", "<p>a<P>b", "X<p>aX<P>b"},
    {kInsertAtMatches, kCase, kBefore, "<P>", "", "X", "<p>a<p>b", "X<p>a<p>b"},
    {kInsertAtMatches, kAll, kAfter, "<p>", "", "X", "<p>a<p>b", "<p>Xa<p>Xb"},
    {kInsertAtMatches, kRegExp | kAll, kBefore, "<p\\b*>", "", "X", "<p >a<p>", "X<p >aX<p>"},
    {kInsertAtMatches, kRegExp | kAll, kAfter, "[ab", "", "X", "ab", nullptr},
    // Cutting the head or the tail at the first match; a literal cut at either end of the
    // text changes nothing, the match's last character counting when the match goes too.
    {kRemove, kAll, kCutHead, "ab", "", "", "abcdab", nullptr},
    {kRemove, kInclude, kCutHead, "ab", "", "", "abcd", "cd"},
    {kRemove, kInclude, kCutHead, "a", "", "", "abcd", nullptr},
    {kRemove, 0, kCutHead, "c", "", "", "abcdc", "cdc"},
    {kRemove, kInclude, kCutHead, "c", "", "", "abcdc", "dc"},
    {kRemove, 0, kCutTail, "cd", "", "", "abcd", nullptr},
    {kRemove, 0, kCutTail, "b", "", "", "abcb", "ab"},
    {kRemove, kInclude, kCutTail, "b", "", "", "abcb", "a"},
    {kRemove, kInclude, kCutTail, "cd", "", "", "abcd", "ab"},
    {kRemove, kRegExp | kInclude, kCutHead, "a", "", "", "abc", "bc"},
    {kRemove, kRegExp, kCutTail, "\\d", "", "", "ab1c2", "ab1"},
    {kRemove, kRegExp | kInclude, kCutTail, "a", "", "", "abc", ""},
    // Removing the matches.
    {kRemove, kAll, kMatches, "1", "", "", "a1b1c", "abc"},
    {kRemove, 0, kMatches, "1", "", "", "a1b1c", "ab1c"},
    {kRemove, kRegExp | kAll, kMatches, "\\d", "", "", "a1b22", "ab"},
    {kRemove, kRegExp | kAll, kMatches, "x*", "", "", "ab", "ab"},  // found, though empty
    {kRemove, kRegExp | kAll, kMatches, "(ab", "", "", "ab", nullptr},
    {kRemove, kAll, 0, "1", "", "", "a1", nullptr},
    // Update: a new text, the picture prefix, HTML decoding.
    {kUpdate, 0, 1, "new", "", "", "old", "new"},
    {kUpdate, 0, 2, "", "http://cdn/?u=", "", "<img src=\"http://img/a.jpg\">",
     "<img src=\"http://cdn/?u=http://img/a.jpg\">"},
    {kUpdate, 0, 2, "", "http://cdn/?u=", "", "<img src=\"b.jpg\">", nullptr},
    {kUpdate, 0, 3, "", "", "", "a&lt;b&gt; &amp;", "a<b> &"},
    {kUpdate, 0, 3, "", "", "", "a&b <p>", nullptr},
    {kUpdate, 0, 0, "new", "", "", "old", nullptr},
};

TEST(BatchDescText, OperationsTable) {
  PrefixHost host;
  SetBatchHost(&host);
  for (const Row& row : kRows) {
    for (bool wireless : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "row " << (&row - kRows) << (wireless ? " wireless" : " pc"));
      CGoodsInfo goods;
      CString& edited = wireless ? goods.wireless_desc : goods.desc;
      CString& other = wireless ? goods.desc : goods.wireless_desc;
      edited = row.desc;
      other = "other";
      const BOOL changed = RunRow(row, goods, wireless);
      EXPECT_EQ(changed, row.expected ? TRUE : FALSE);
      EXPECT_STREQ(edited, row.expected ? row.expected : row.desc);
      EXPECT_STREQ(other, "other");
    }
  }
  SetBatchHost(nullptr);
}

// Without the application the picture prefix changes nothing; the callbacks take no record
// or no view without a fault.
TEST(BatchDescText, MissingHostRecordOrView) {
  CBatchUpdateGoodsDescUpdateView view;
  view.m_nUpdateMode = CBatchUpdateGoodsDescUpdateView::kPrefixPictureUrls;
  view.m_strPrefix = "http://cdn/?u=";
  CGoodsInfo goods;
  goods.desc = "<img src=\"http://img/a.jpg\">";
  EXPECT_FALSE(UpdateDescText(&goods, &view));
  EXPECT_FALSE(UpdateDescText(nullptr, &view));
  EXPECT_FALSE(ReplaceDescText(&goods, nullptr));
  EXPECT_STREQ(goods.desc, "<img src=\"http://img/a.jpg\">");
}

}  // namespace batch_desc_text_test
