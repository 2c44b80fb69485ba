// The title and sell-point editor as a seller uses it: each view's change of the loaded item's
// title (or sell point) when its controls are filled in and its button pressed, as one table;
// titles from a file handed out in the items' order; and the cutting of title files, in each
// of the three encodings, into titles.
#include <fstream>

#include "batch/BatchUpdateGoodsTitleFindAndReplaceOfInterZoneView.h"
#include "batch/BatchUpdateGoodsTitleFindAndReplaceView.h"
#include "batch/BatchUpdateGoodsTitleInsertOfInterZoneView.h"
#include "batch/BatchUpdateGoodsTitleRemoveOfInterZoneView.h"
#include "batch/BatchUpdateGoodsTitleRemoveQueryView.h"
#include "batch/BatchUpdateGoodsTitleRemoveView.h"
#include "batch/BatchUpdateGoodsTitleView.h"
#include "batch/tests/TitleFrameFixture.h"
#include "foundation/CodePage.h"

namespace batchtest {
namespace batch_title_edit_test {
namespace {

using Modify = CBatchUpdateGoodsTitleView;
using Search = CBatchUpdateGoodsTitleSearchView;
using Replace = CBatchUpdateGoodsTitleFindAndReplaceView;
using Insert = CBatchUpdateGoodsTitleInsertOfInterZoneView;
using Remove = CBatchUpdateGoodsTitleRemoveView;
using ZoneReplace = CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView;
using ZoneRemove = CBatchUpdateGoodsTitleRemoveOfInterZoneView;
using Words = CBatchUpdateGoodsTitleRemoveQueryView;

// One text to put into a control before the button is pressed. A case lists as many as it needs,
// for example a find text and its replacement.
struct Typed {
  int id;
  const char* text;
};

// Finds the button by the tab's text, compared as a string because two equal captions need not
// share one address. The modify view and the word list have buttons of their own; the remaining
// tabs in the table are pressed through the id they take from the search view, so a new tab with
// its own button needs a line here.
int ApplyButtonOf(const char* tab) {
  if (std::string(tab) == kModifyTab) return Modify::kApply;
  if (std::string(tab) == kWordsTab) return Words::kApply;
  return Search::kApply;
}

// Adds only the writing of files. The message boxes seen so far pile up in boxes, so a test clears
// it before the step whose boxes it wants to check.
class TitleEditTest : public TitleFrameTest {
 public:
  // A file in the scratch folder holding exactly the bytes.
  std::string WriteFile(const char* name, const std::string& bytes) {
    // The folder and the name are joined as they are, with no separator added between them.
    const std::string path = dir_ + name;
    // Binary mode keeps the line breaks as given: in text mode Windows would write "\r\n" as
    // "\r\r\n" and spoil the cutting tests. The stream is a temporary, so the file is flushed and
    // closed at the end of this statement, before a view opens it. A file of the same name is
    // overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

// Runs the whole table on one loaded item. Before each case both of its texts and its edit state
// are written directly into the record, so the cases do not build on one another and can be added
// or reordered freely.
TEST_F(TitleEditTest, EachViewChangesTheTargetTextOfTheLoadedItem) {
  struct Case {
    const char* name;
    const char* tab;
    int target;  // 0 the title tab, 1 the sell-point tab
    // Control ids, changed from the state Reset leaves. CheckDlgButton alters only the control it
    // names, so a case that picks another option of a group must also untick the default: "tail
    // with the match" ticks kRemoveTail and unticks kRemoveMatches.
    std::vector<int> tick, untick;
    std::vector<Typed> typed;
    // The text before the press. Several are picked for one awkward step of a search: in "aaab"
    // the word "aab" fails at offset 0 and must still be found at offset 1, giving "aX"; in "aaa"
    // the pair "aa" is taken at offset 0 and the search goes on at offset 2, so the result is "ba"
    // and not "bb".
    const char* before;
    // The text expected afterwards. Truncating counts two bytes for each unit typed: with 1, "a中b"
    // may keep 2 bytes, 中 would take bytes 2 and 3, so only "a" is left. A word list works on the
    // result of the word before: "b，ac" first turns "abc" into "ac", which the second word then
    // removes, leaving nothing.
    const char* after;
    // Whether the item must be marked as edited, which is not the same as before differing from
    // after. Setting "裙" over "裙" marks it, and so does replacing "a" by "a". Keeping from the
    // match on marks "ab" when the pattern "a" matched at its start, while the plain search for
    // "-" in "-y" does not mark the item.
    bool changed;
  } cases[] = {
      // The modify view.
      {"prefix", kModifyTab, 0, {Modify::kPrefix}, {}, {{Modify::kPrefixEdit, "新款 "}}, "连衣裙", "新款 连衣裙", true},
      {"suffix", kModifyTab, 0, {Modify::kSuffix}, {}, {{Modify::kSuffixEdit, "包邮"}}, "连衣裙", "连衣裙包邮", true},
      {"replace skips the trail byte K of 並", kModifyTab, 0, {Modify::kReplace}, {},
       {{Modify::kFindEdit, "K"}, {Modify::kReplaceEdit, "x"}}, "並K並", "並x並", true},
      {"replace without an occurrence", kModifyTab, 0, {Modify::kReplace}, {}, {{Modify::kFindEdit, "k"}}, "並K", "並K",
       false},
      {"replace by nothing, ab in aab", kModifyTab, 0, {Modify::kReplace}, {}, {{Modify::kFindEdit, "ab"}}, "aab", "a",
       true},
      {"set, also to the same text", kModifyTab, 0, {Modify::kSetText}, {}, {{Modify::kSetTextEdit, "裙"}}, "裙", "裙", true},
      {"HTML decode", kModifyTab, 0, {Modify::kHtmlDecode}, {}, {}, "a&amp;b", "a&b", true},
      {"HTML decode without an entity", kModifyTab, 0, {Modify::kHtmlDecode}, {}, {}, "a&b", "a&b", false},
      {"truncate keeps 中", kModifyTab, 0, {Modify::kTruncate}, {}, {{Modify::kCountEdit, "1"}}, "中文标题", "中", true},
      {"truncate keeps aB", kModifyTab, 0, {Modify::kTruncate}, {}, {{Modify::kCountEdit, "1"}}, "aB中", "aB", true},
      {"truncate drops the straddling 中", kModifyTab, 0, {Modify::kTruncate}, {}, {{Modify::kCountEdit, "1"}}, "a中b", "a",
       true},
      {"truncate at exactly 2N bytes", kModifyTab, 0, {Modify::kTruncate}, {}, {{Modify::kCountEdit, "2"}}, "中文", "中文",
       false},
      {"the sell-point tab edits the sell point", kModifyTab, 1, {Modify::kPrefix}, {}, {{Modify::kPrefixEdit, "热卖"}},
       "卖点", "热卖卖点", true},
      // Folding in the plain search (ignore case and line breaks, all matches, by default).
      {"abc finds ABC and Abc", kReplaceTab, 0, {}, {}, {{Replace::kFind, "abc"}, {Replace::kReplace, "x"}}, "1ABC2Abc3",
       "1x2x3", true},
      {"a full-width a is no A", kReplaceTab, 0, {Search::kIgnoreWidth}, {}, {{Replace::kFind, "a"}, {Replace::kReplace, "x"}},
       "ａ", "ａ", false},
      {"a full-width A is an A", kReplaceTab, 0, {Search::kIgnoreWidth}, {}, {{Replace::kFind, "a"}, {Replace::kReplace, "x"}},
       "Ａ", "x", true},
      {"U+3000 is no blank without width", kReplaceTab, 0, {Search::kIgnoreSpace}, {},
       {{Replace::kFind, "ab"}, {Replace::kReplace, "x"}}, "a　b", "a　b", false},
      {"U+3000 is a blank with width", kReplaceTab, 0, {Search::kIgnoreSpace, Search::kIgnoreWidth}, {},
       {{Replace::kFind, "ab"}, {Replace::kReplace, "x"}}, "a　b", "x", true},
      {"a b matches ab, the outer blanks stay", kReplaceTab, 0, {Search::kIgnoreSpace}, {},
       {{Replace::kFind, "ab"}, {Replace::kReplace, "X"}}, " a b ", " X ", true},
      {"a search of blanks finds nothing", kReplaceTab, 0, {Search::kIgnoreSpace}, {},
       {{Replace::kFind, "  "}, {Replace::kReplace, "X"}}, "a  b", "a  b", false},
      {"aab in aaab", kReplaceTab, 0, {}, {}, {{Replace::kFind, "aab"}, {Replace::kReplace, "X"}}, "aaab", "aX", true},
      {"aa by b in aaa", kReplaceTab, 0, {}, {}, {{Replace::kFind, "aa"}, {Replace::kReplace, "b"}}, "aaa", "ba", true},
      {"a match replaced by itself is a change", kReplaceTab, 0, {}, {}, {{Replace::kFind, "a"}, {Replace::kReplace, "a"}},
       "ab", "ab", true},
      // Removing.
      {"head with the match", kRemoveTab, 0, {Remove::kRemoveHead, Remove::kDeleteMatch}, {Remove::kRemoveMatches},
       {{Remove::kFind, "-"}}, "x-y", "y", true},
      {"head without the match", kRemoveTab, 0, {Remove::kRemoveHead}, {Remove::kRemoveMatches}, {{Remove::kFind, "-"}},
       "x-y", "-y", true},
      {"head without the match on -y", kRemoveTab, 0, {Remove::kRemoveHead}, {Remove::kRemoveMatches},
       {{Remove::kFind, "-"}}, "-y", "-y", false},
      {"tail with the match", kRemoveTab, 0, {Remove::kRemoveTail, Remove::kDeleteMatch}, {Remove::kRemoveMatches},
       {{Remove::kFind, "-"}}, "x-y", "x", true},
      {"tail without the match", kRemoveTab, 0, {Remove::kRemoveTail}, {Remove::kRemoveMatches}, {{Remove::kFind, "-"}},
       "x-y", "x-", true},
      {"tail with the match leaves nothing", kRemoveTab, 0, {Remove::kRemoveTail, Remove::kDeleteMatch},
       {Remove::kRemoveMatches}, {{Remove::kFind, "-"}}, "-", "", true},
      {"the matches, all", kRemoveTab, 0, {}, {}, {{Remove::kFind, "-"}}, "a-b-c", "abc", true},
      {"the matches, the first", kRemoveTab, 0, {}, {Search::kMatchAll}, {{Remove::kFind, "-"}}, "a-b-c", "ab-c", true},
      // Inserting at the matches.
      {"[ before X", kInsertTab, 0, {}, {}, {{Insert::kFind, "X"}, {Insert::kInsert, "["}}, "aXbX", "a[Xb[X", true},
      {"] after X", kInsertTab, 0, {Insert::kAfterMatch}, {Insert::kBeforeMatch},
       {{Insert::kFind, "X"}, {Insert::kInsert, "]"}}, "aXbX", "aX]bX]", true},
      // Zones.
      {"zone replace, all", kZoneReplaceTab, 0, {}, {}, {{ZoneReplace::kStart, "["}, {ZoneReplace::kEnd, "]"},
       {ZoneReplace::kReplace, "Z"}}, "a[x]b[y]c", "a[Z]b[Z]c", true},
      {"zone replace, the first", kZoneReplaceTab, 0, {}, {Search::kMatchAll}, {{ZoneReplace::kStart, "["},
       {ZoneReplace::kEnd, "]"}, {ZoneReplace::kReplace, "Z"}}, "a[x]b[y]c", "a[Z]b[y]c", true},
      {"zone replace over the markers", kZoneReplaceTab, 0, {ZoneReplace::kOverwriteStart, ZoneReplace::kOverwriteEnd}, {},
       {{ZoneReplace::kStart, "["}, {ZoneReplace::kEnd, "]"}, {ZoneReplace::kReplace, "Z"}}, "a[x]b[y]c", "aZbZc", true},
      {"no end marker", kZoneReplaceTab, 0, {}, {}, {{ZoneReplace::kStart, "["}, {ZoneReplace::kEnd, "]"},
       {ZoneReplace::kReplace, "Z"}}, "a[x", "a[x", false},
      {"an empty zone", kZoneReplaceTab, 0, {}, {}, {{ZoneReplace::kStart, "["}, {ZoneReplace::kEnd, "]"},
       {ZoneReplace::kReplace, "Z"}}, "a[]b", "a[Z]b", true},
      {"< b is the marker <b", kZoneReplaceTab, 0, {Search::kIgnoreSpace}, {}, {{ZoneReplace::kStart, "< b"},
       {ZoneReplace::kEnd, ">"}, {ZoneReplace::kReplace, "Z"}}, "x<b>y< b>", "x<bZ>y< bZ>", true},
      {"zone remove", kZoneRemoveTab, 0, {}, {}, {{ZoneRemove::kStart, "["}, {ZoneRemove::kEnd, "]"}}, "a[x]b[y]c",
       "a[]b[]c", true},
      {"zone remove with the markers", kZoneRemoveTab, 0, {ZoneRemove::kDeleteStart, ZoneRemove::kDeleteEnd}, {},
       {{ZoneRemove::kStart, "["}, {ZoneRemove::kEnd, "]"}}, "a[x]b[y]c", "abc", true},
      {"a zone runs from the first start marker", kZoneRemoveTab, 0, {}, {}, {{ZoneRemove::kStart, "["},
       {ZoneRemove::kEnd, "]"}}, "[a[b]", "[]", true},
      {"zone remove in the sell point", kZoneRemoveTab, 1, {}, {}, {{ZoneRemove::kStart, "【"}, {ZoneRemove::kEnd, "】"}},
       "【促销】卖点", "【】卖点", true},
      // Word lists.
      {"b, then ac", kWordsTab, 0, {}, {}, {{Words::kWords, "b，ac"}}, "abc", "", true},
      {"words at TAB, CR LF and comma", kWordsTab, 0, {}, {}, {{Words::kWords, "x\ty\r\nz,w"}}, "1x2y3z4w5", "12345", true},
      {"only separators", kWordsTab, 0, {}, {}, {{Words::kWords, ",，\r\n,"}}, "a,b", "a,b", false},
      {"a blank belongs to its word", kWordsTab, 0, {}, {}, {{Words::kWords, " b"}}, "ab a bc", "ab ac", true},
      {"words in the sell point", kWordsTab, 1, {}, {}, {{Words::kWords, "最,第一"}}, "最好的第一款", "好的款", true},
      // Regular expressions.
      {"an unparsable pattern", kReplaceTab, 0, {Search::kRegExp}, {}, {{Replace::kFind, "(a"}, {Replace::kReplace, "x"}},
       "(a", "(a", false},
      {"^ anchors at each search", kReplaceTab, 0, {Search::kRegExp}, {}, {{Replace::kFind, "^a"}, {Replace::kReplace, "X"}},
       "aab", "XXb", true},
      {"a pattern matches case-sensitively, unfolded", kReplaceTab, 0, {Search::kRegExp, Search::kIgnoreSpace}, {},
       {{Replace::kFind, "ab"}, {Replace::kReplace, "X"}}, "AB a b ab", "AB a b X", true},
      {"12 in ab12cd, head kept", kRemoveTab, 0, {Search::kRegExp, Remove::kRemoveHead}, {Remove::kRemoveMatches},
       {{Remove::kFind, "12"}}, "ab12cd", "12cd", true},
      {"a pattern that matched at the start is a change", kRemoveTab, 0, {Search::kRegExp, Remove::kRemoveHead},
       {Remove::kRemoveMatches}, {{Remove::kFind, "a"}}, "ab", "ab", true},
      {"the first match removed", kRemoveTab, 0, {Search::kRegExp}, {Search::kMatchAll}, {{Remove::kFind, "-"}}, "a-b-c",
       "ab-c", true},
      {"empty matches step on", kReplaceTab, 0, {Search::kRegExp}, {}, {{Replace::kFind, "x*"}, {Replace::kReplace, "Z"}},
       "abc", "ZaZbZcZ", true},
      {"after a match inserted", kInsertTab, 0, {Search::kRegExp, Insert::kAfterMatch}, {Insert::kBeforeMatch},
       {{Insert::kFind, "\\d+"}, {Insert::kInsert, "号"}}, "1a22", "1号a22号", true},
  };
  StoreShopItems(1);
  ASSERT_NE(Open({Key(0)}), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGoodsInfo* g = frame->GetRecordAt(0);
    // The text that is not the target gets a fixed value, so that a view writing to the wrong one
    // of the two shows up in the second text comparison below.
    g->title = c.target ? "标题" : c.before;
    g->sell_point = c.target ? c.before : "卖点";
    // Back to unmarked, since an 8 left by the case before would let a view that forgets to mark
    // the item pass.
    g->edit_state = 1;
    CBatchUpdateGoodsTitleTabView* view = View(c.target, c.tab);
    ASSERT_NE(view, nullptr);
    // Has to come before the ticks and texts, which are laid over the state it leaves.
    Reset(view);
    // Unticking goes first, so an id listed in both would end up ticked.
    for (int id : c.untick) view->CheckDlgButton(id, BST_UNCHECKED);
    for (int id : c.tick) view->CheckDlgButton(id, BST_CHECKED);
    for (const Typed& t : c.typed) view->SetDlgItemText(t.id, t.text);
    // Cleared right before the press, so only boxes raised by the button count.
    boxes.clear();
    Press(view, ApplyButtonOf(c.tab));
    // Holds for the cases that change nothing too: the unparsable pattern "(a" and a word list of
    // separators alone leave the text as it is without a message.
    EXPECT_TRUE(boxes.empty()) << BoxTexts();
    EXPECT_EQ(c.target ? g->sell_point : g->title, CString(c.after));
    EXPECT_EQ(c.target ? g->title : g->sell_point, CString(c.target ? "标题" : "卖点"));
    // 8 is the state of an item edited here and 1 the state set above, which an unchanged item
    // must keep.
    EXPECT_EQ(g->edit_state, c.changed ? 8 : 1);
  }
  // Checked once for the whole table. Putting edit_state back to 1 by hand writes only to the
  // record, so the frame still reports the edits made through the views.
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kEditsPending);
}

// The n-th loaded item gets the n-th title of the file; a second run starts at the first title
// again.
TEST_F(TitleEditTest, TitlesFromAFileGoToTheItemsInOrder) {
  StoreShopItems(3);
  // The keys are given in another order than the items were stored; the checks below go by
  // position in the loaded list.
  ASSERT_NE(Open({Key(2), Key(0), Key(1)}), nullptr);
  // Two titles for three items. The line break at the end does not begin a third, empty title.
  const std::string path = WriteFile("titles.txt", "第一个标题\r\n第二个标题\r\n");
  CBatchUpdateGoodsTitleTabView* view = View(0, kModifyTab);
  view->CheckDlgButton(Modify::kFromFile, BST_CHECKED);
  view->SetDlgItemText(Modify::kPathEdit, path.c_str());
  // A copy taken before the first run. The file has no title left for this item, so it must keep
  // both this text and its state of 1.
  const CString third = frame->GetRecordAt(2)->title;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Overwritten before each run, so the first title can only be there again if the second run
    // wrote it, starting from the top of the file.
    frame->GetRecordAt(0)->title = "x";
    Press(view, Modify::kApply);
    EXPECT_EQ(frame->GetRecordAt(0)->title, CString("第一个标题"));
    EXPECT_EQ(frame->GetRecordAt(1)->title, CString("第二个标题"));
    EXPECT_EQ(frame->GetRecordAt(2)->title, third);
    EXPECT_EQ(frame->GetRecordAt(2)->edit_state, 1);
  }
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
  EXPECT_EQ(static_cast<CBatchUpdateGoodsTitleView*>(view)->m_nMode, Modify::kModeFromFile);
}

// The file's text in each encoding gives the same titles; a file without text or without a
// title says so and keeps the list as it was.
TEST_F(TitleEditTest, TitleFilesAreCutIntoTitles) {
  // One byte short of the 1020 at which a long title is cut. The two bytes of 中 would fill 1020
  // and 1021, so the cut moves in front of it and the next title is "中b".
  const std::string a1019(1019, 'a');
  struct Case {
    const char* name;
    // The file's text as GBK bytes; the other two encodings are converted from it. In the quoted
    // cases a quote closes the title only where a separator follows: in "a"b" the one before b
    // stays as text.
    std::string gbk;
    std::vector<std::string> titles;
    // The message expected, or an empty string when no box may appear.
    const char* box;
  } cases[] = {
      {"blank lines give no title", "A\r\n\r\nB", {"A", "B"}, ""},
      {"a TAB ends a title", "A\tB", {"A", "B"}, ""},
      {"a blank is part of it", "A B\n", {"A B"}, ""},
      {"a doubled quote in quotes", "\"x\"\"y\"\r\n", {"x\"y"}, ""},
      {"line breaks and TABs in quotes", "\"a\r\nb\tc\"\nd", {"a\r\nb\tc", "d"}, ""},
      {"a quote before other text is text", "\"a\"b\"\n", {"a\"b"}, ""},
      {"1500 bytes are two titles", std::string(1500, 'x'), {std::string(1020, 'x'), std::string(480, 'x')}, ""},
      {"a double-byte character is not split", a1019 + "中b\n", {a1019, "中b"}, ""},
      {"the last line without a line break", "标题一\n标题二", {"标题一", "标题二"}, ""},
      {"no title", "\r\n\t\r\n", {}, "读取文件中没有商品有效标题，请检查文件格式，每个标题一行"},
  };
  // Used without creating its window, as loading a file needs only the object. The test owns it
  // and deletes it at the end.
  auto* view = static_cast<CBatchUpdateGoodsTitleView*>(CBatchUpdateGoodsTitleView::CreateObject());
  for (const Case& c : cases) {
    const CStringW wide = ToWideString(CString(c.gbk));
    // The byte order mark, then the characters' memory as it stands. GetLength counts 16-bit
    // units, hence the doubling for the byte count.
    const std::string utf16le =
        "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.GetString()), size_t(wide.GetLength()) * 2);
    const std::string utf8 = "\xEF\xBB\xBF" + std::string(AnsiToUtf8String(CString(c.gbk)).GetString());
    const std::pair<const char*, std::string> files[] = {{"GBK", c.gbk}, {"UTF-16LE", utf16le}, {"UTF-8", utf8}};
    // The length limit applies to the GBK form and not to the file's bytes: 1500 letters take 3000
    // bytes in UTF-16 and still give titles of 1020 and 480.
    for (const auto& [encoding, bytes] : files) {
      SCOPED_TRACE(std::string(c.name) + " in " + encoding);
      boxes.clear();
      const int count = view->LoadTitleFile(WriteFile("list.txt", bytes).c_str());
      EXPECT_EQ(count, static_cast<int>(c.titles.size()));
      // Fatal, because the loop below indexes the list by the expected count. For the file of
      // separators alone the expected size is 0 although the load before it left two titles, so
      // such a file empties the list, unlike a file of zero length.
      ASSERT_EQ(view->m_titles.GetSize(), INT_PTR(c.titles.size()));
      for (size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(view->m_titles[INT_PTR(i)].str(), c.titles[i]) << i;
      if (*c.box) {
        // Fatal as well, since the next lines read the first box.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].type, UINT(MB_ICONINFORMATION));
      } else {
        EXPECT_TRUE(boxes.empty()) << BoxTexts();
      }
    }
  }
  // Without text: the list stays.
  view->LoadTitleFile(WriteFile("two.txt", "a\nb").c_str());
  // An empty file and one that was never written are answered alike: the same box and a return
  // value of 0. That 0 is the number of titles read, not the size of the list, which stays at 2.
  for (const std::string& path : {WriteFile("empty.txt", ""), dir_ + "missing.txt"}) {
    SCOPED_TRACE(path);
    boxes.clear();
    EXPECT_EQ(view->LoadTitleFile(path.c_str()), 0);
    EXPECT_EQ(view->m_titles.GetSize(), 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "指定文件长度为零");
    EXPECT_EQ(boxes[0].type, UINT(MB_ICONINFORMATION));
  }
  delete view;
}

}  // namespace
}  // namespace batch_title_edit_test
}  // namespace batchtest
