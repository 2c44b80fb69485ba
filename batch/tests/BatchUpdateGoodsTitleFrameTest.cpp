// The title and sell-point sub-frames of the batch editor: their seven views with the target
// and the editor handed to each, the boxes that the regular expression and the removal radios
// grey, every refusal with its box (changing nothing), the sell-point captions, the title-file
// chooser; and pictures of the views for review.
#include <QtWidgets/QWidget>

#include <algorithm>

#include "batch/BatchUpdateGoodsDescFrame.h"
#include "batch/BatchUpdateGoodsDescSearchView.h"
#include "batch/BatchUpdateGoodsPriceView.h"
#include "batch/BatchUpdateGoodsTitleFindAndReplaceOfInterZoneView.h"
#include "batch/BatchUpdateGoodsTitleFindAndReplaceView.h"
#include "batch/BatchUpdateGoodsTitleInsertOfInterZoneView.h"
#include "batch/BatchUpdateGoodsTitleRemoveOfInterZoneView.h"
#include "batch/BatchUpdateGoodsTitleRemoveQueryView.h"
#include "batch/BatchUpdateGoodsTitleRemoveView.h"
#include "batch/BatchUpdateGoodsTitleView.h"
#include "batch/tests/TitleFrameFixture.h"
#include "foundation/CodePage.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Face.h"

namespace batchtest {
namespace batch_update_goods_title_frame_test {
namespace {

using Modify = CBatchUpdateGoodsTitleView;
using Search = CBatchUpdateGoodsTitleSearchView;
using Replace = CBatchUpdateGoodsTitleFindAndReplaceView;
using Insert = CBatchUpdateGoodsTitleInsertOfInterZoneView;
using Remove = CBatchUpdateGoodsTitleRemoveView;
using ZoneReplace = CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView;
using ZoneRemove = CBatchUpdateGoodsTitleRemoveOfInterZoneView;
using Words = CBatchUpdateGoodsTitleRemoveQueryView;

// One text to put into a control before the button is pressed; the test tables list these so that
// a case can fill several boxes in order through SetDlgItemText.
struct Typed {
  int id;
  const char* text;
};

// Opens the editor on a single stored item, then runs the same checks on both sub-frames: target 0
// is the title tab and target 1 the sell-point tab. The expected order of the seven views is fixed
// here by caption, by view pointer and by control id together, so moving a tab means changing all
// three.
TEST_F(TitleFrameTest, EachSubFrameHoldsSevenViewsOfItsTarget) {
  StoreShopItems(1);
  ASSERT_NE(Open({Key(0)}), nullptr);
  const std::vector<std::string> captions = TabCaptions();
  ASSERT_GE(captions.size(), 2u);
  EXPECT_EQ(captions.front(), "  标题  ");
  EXPECT_NE(std::find(captions.begin(), captions.end(), "  宝贝卖点  "), captions.end());
  for (int target : {0, 1}) {
    SCOPED_TRACE(target);
    CBatchUpdateGoodsTitleFrame* sub = TitleFrame(target);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetEditTarget(), target);
    CXTPTabControl& tabs = sub->GetTabCtrl();
    EXPECT_EQ(tabs.GetDlgCtrlID(), 4369);
    // The tab control fills the sub-frame, also after it was resized.
    sub->MoveWindow(0, 0, 640, 300);
    // GetWindowRect answers in screen coordinates while GetClientRect starts at 0,0, so the tab
    // control's rectangle is converted into the sub-frame's client space before the two are
    // compared.
    CRect client, covered;
    sub->GetClientRect(&client);
    tabs.GetWindowRect(&covered);
    sub->ScreenToClient(&covered);
    EXPECT_EQ(covered, client);
    ASSERT_EQ(tabs.GetItemCount(), 7);
    // The getters stand in the same order as kTitleFrameTabs, because the loop below uses one
    // index for both. Swapping two entries here would make the pointer check fail although the
    // captions still match.
    const CBatchUpdateGoodsTitleTabView* typed[] = {sub->GetModifyView(),    sub->GetFindAndReplaceView(),
                                                    sub->GetZoneReplaceView(), sub->GetZoneInsertView(),
                                                    sub->GetRemoveView(),      sub->GetZoneRemoveView(),
                                                    sub->GetRemoveWordsView()};
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(kTitleFrameTabs[i]);
      EXPECT_EQ(tabs.GetItem(i)->GetCaption(), kTitleFrameTabs[i]);
      // The tab item carries its view as plain item data, so the cast must name the same base
      // class that the typed pointers are compared through.
      auto* view = reinterpret_cast<CBatchUpdateGoodsTitleTabView*>(tabs.GetItem(i)->GetData());
      EXPECT_EQ(view, typed[i]);
      EXPECT_EQ(view->GetParent(), &tabs);
      // Control ids run upwards from AFX_IDW_PANE_FIRST without gaps: the first view has that id
      // itself and the seventh has AFX_IDW_PANE_FIRST + 6.
      EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + i);
      EXPECT_EQ(view->GetEditTarget(), target);
      EXPECT_EQ(view->GetBatchFrame(), frame);
    }
    // Only views of the editor's kind become tabs.
    EXPECT_EQ(sub->AddEditTab(RUNTIME_CLASS(CBatchUpdateGoodsPriceView), "   价格   "), nullptr);
    // A null runtime class is turned down like a foreign view class, with a null result. The count
    // that follows shows that neither attempt left an empty tab behind.
    EXPECT_EQ(sub->AddEditTab(nullptr, "none"), nullptr);
    EXPECT_EQ(tabs.GetItemCount(), 7);
  }
  // The word box is made once, though the initial update reaches the view twice.
  CWnd* words = View(0, kWordsTab);
  int wordBoxes = 0;
  // Walks the direct children by hand, since GetDlgItem stops at the first control with a given id
  // and would hide a second word box.
  for (HWND child = ::GetWindow(words->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::GetDlgCtrlID(child) == Words::kWords) ++wordBoxes;
  EXPECT_EQ(wordBoxes, 1);
}

// Covers two separate dependencies. The regular expression box disables the four folding options
// on the three tabs that have it, and the removal radios switch two further boxes on the remove
// tab.
TEST_F(TitleFrameTest, TheRegularExpressionAndTheRemovalRadiosGreyWhatTheyMakePointless) {
  StoreShopItems(1);
  ASSERT_NE(Open({Key(0)}), nullptr);
  const int folding[] = {Search::kIgnoreCase, Search::kIgnoreWidth, Search::kIgnoreSpace, Search::kIgnoreNewline};
  for (const char* tab : {kReplaceTab, kInsertTab, kRemoveTab}) {
    SCOPED_TRACE(tab);
    CBatchUpdateGoodsTitleTabView* view = View(0, tab);
    // The state is checked before the tick as well as after it, so that a box which was disabled
    // from the start cannot pass for one greyed by the tick. The third check shows that clearing
    // the box brings the options back.
    for (int id : folding) EXPECT_TRUE(Enabled(view, id)) << id;
    Tick(view, Search::kRegExp, true);
    for (int id : folding) EXPECT_FALSE(Enabled(view, id)) << id;
    Tick(view, Search::kRegExp, false);
    for (int id : folding) EXPECT_TRUE(Enabled(view, id)) << id;
  }
  // The zone replace and zone remove views have no regular expression box at all, which is why the
  // loop above leaves them out.
  for (const char* tab : {kZoneReplaceTab, kZoneRemoveTab}) EXPECT_EQ(View(0, tab)->GetDlgItem(Search::kRegExp), nullptr);

  auto* remove = static_cast<Remove*>(View(0, kRemoveTab));
  // Before a radio is pressed the two boxes already stand as they do for kRemoveMatches:
  // kDeleteMatch is disabled and kMatchAll is enabled.
  EXPECT_FALSE(Enabled(remove, Remove::kDeleteMatch));
  EXPECT_TRUE(Enabled(remove, Search::kMatchAll));
  for (int radio : {Remove::kRemoveHead, Remove::kRemoveTail, Remove::kRemoveMatches}) {
    SCOPED_TRACE(radio);
    // CheckRadioButton moves the check mark within the id range but sends the view no click, so
    // the press after it is what lets the view react. The range form also clears the other radios
    // between kRemoveHead and kRemoveMatches, which requires their ids to lie in that range.
    remove->CheckRadioButton(Remove::kRemoveHead, Remove::kRemoveMatches, radio);
    Press(remove, radio);
    // The mode is kept as the control id of the chosen radio, not as an index from 0 to 2.
    EXPECT_EQ(remove->m_nRemoveMode, radio);
    // The two boxes are opposites. Removing the head or the tail enables kDeleteMatch and disables
    // kMatchAll, and removing the matches does the reverse.
    EXPECT_EQ(Enabled(remove, Remove::kDeleteMatch), radio != Remove::kRemoveMatches);
    EXPECT_EQ(Enabled(remove, Search::kMatchAll), radio == Remove::kRemoveMatches);
  }
  // Greyed boxes are stored as they stand.
  Tick(remove, Search::kRegExp, true);
  // Apply refuses an empty search string, so some text has to be present. The removal radio left
  // over from the loop, kRemoveMatches, supplies the other required choice.
  remove->SetDlgItemText(Remove::kFind, "x");
  Press(remove, Search::kApply);
  // The fields are read after Apply. The ignore options come out as 1 while their boxes are
  // disabled, so greying a box does not clear its check mark.
  EXPECT_EQ(remove->m_nRegExp, 1);
  EXPECT_EQ(remove->m_nIgnoreCase, 1);
  EXPECT_EQ(remove->m_nIgnoreNewline, 1);
}

// The option row's last box shows its whole caption ("使用正则表达式") at the editor's size,
// in the title and the description views alike.
TEST_F(TitleFrameTest, TheRegularExpressionBoxShowsItsWholeCaption) {
  StoreShopItems(1);
  ASSERT_NE(Open({Key(0)}), nullptr);
  // The caption has to fit at this width; a larger window could hide a box that is too narrow.
  frame->MoveWindow(0, 0, 800, 600);
  CBatchUpdateGoodsTitleTabView* title = View(0, kReplaceTab);
  Show(0, title);
  // The description tab's first view is reached through its own frame. It is sized directly below,
  // because it is not the tab being shown.
  auto* desc = dynamic_cast<CBatchUpdateGoodsDescSearchView*>(
      dynamic_cast<CBatchUpdateGoodsDescFrame*>(TabWindow("  宝贝描述  "))->GetView(0));
  ASSERT_NE(desc, nullptr);
  desc->MoveWindow(0, 0, 780, 200);
  UiPumpFor(100);
  UiFlushFaceCalls();
  // Both views use the same control id for this box, so a single lookup by Search::kRegExp serves
  // the title view and the description view.
  for (CWnd* view : {static_cast<CWnd*>(title), static_cast<CWnd*>(desc)}) {
    QWidget* box = UiFind(::GetDlgItem(view->m_hWnd, Search::kRegExp))->face;
    ASSERT_NE(box, nullptr);
    // The comparison is made on the Qt widget behind the control. Its sizeHint is the width that
    // the widget asks for to show its contents, so a smaller actual width would mean a clipped
    // caption.
    EXPECT_GE(box->width(), box->sizeHint().width());
  }
}

// Runs a table of incomplete inputs against one open editor. For each row the view is reset, the
// boxes are set, the tab's apply button is pressed, and then the single message box and the
// untouched record are checked.
TEST_F(TitleFrameTest, EachRefusalShowsItsBoxAndChangesNothing) {
  // A row describes the departure from a freshly reset view: ids to check, ids to clear and texts
  // to type. Target 0 is the title and target 1 the sell points; the last two fields are the exact
  // text and style of the box expected.
  struct Case {
    const char* name;
    int target;
    const char* tab;
    std::vector<int> tick, untick;
    std::vector<Typed> typed;
    const char* box;
    UINT type;
  } cases[] = {
      {"no way chosen", 0, kModifyTab, {}, {}, {}, "请选择标题名称的修改方式", MB_OK},
      {"no way chosen for sell points", 1, kModifyTab, {}, {}, {}, "请选择宝贝卖点的修改方式", MB_OK},
      {"no prefix", 0, kModifyTab, {Modify::kPrefix}, {}, {}, "请输入前缀字符串", MB_ICONINFORMATION},
      {"no suffix", 0, kModifyTab, {Modify::kSuffix}, {}, {{Modify::kPrefixEdit, "x"}}, "请输入后缀字符串",
       MB_ICONINFORMATION},
      {"nothing to find", 0, kModifyTab, {Modify::kReplace}, {}, {{Modify::kReplaceEdit, "x"}}, "请输入需要替换的字符串",
       MB_ICONINFORMATION},
      {"no new text", 0, kModifyTab, {Modify::kSetText}, {}, {}, "请输入字符串", MB_ICONINFORMATION},
      {"a count of 0", 0, kModifyTab, {Modify::kTruncate}, {}, {{Modify::kCountEdit, "0"}}, "请输入合法的截取字个数，大于0",
       MB_ICONINFORMATION},
      {"a count that is no number", 1, kModifyTab, {Modify::kTruncate}, {}, {{Modify::kCountEdit, "abc"}},
       "请输入合法的截取字个数，大于0", MB_ICONINFORMATION},
      {"no title file", 0, kModifyTab, {Modify::kFromFile}, {}, {}, "请输入要导入的文本文件路径", MB_OK},
      {"a missing title file", 0, kModifyTab, {Modify::kFromFile}, {}, {{Modify::kPathEdit, "/nonexistent/标题.txt"}},
       "指定文件长度为零", MB_ICONINFORMATION},
      {"nothing to replace", 0, kReplaceTab, {}, {}, {{Replace::kReplace, "x"}}, "请输入要被替换的字符串",
       MB_ICONINFORMATION},
      {"nothing to find to insert at", 0, kInsertTab, {}, {}, {{Insert::kInsert, "x"}}, "请输入查找字符串",
       MB_ICONINFORMATION},
      {"nothing to insert", 1, kInsertTab, {}, {}, {{Insert::kFind, "x"}}, "请输入要替换的字符串", MB_ICONINFORMATION},
      {"no place to insert at", 0, kInsertTab, {}, {Insert::kBeforeMatch}, {{Insert::kFind, "x"}, {Insert::kInsert, "y"}},
       "请选择添加字符串位置", MB_ICONINFORMATION},
      {"nothing to remove", 0, kRemoveTab, {}, {}, {}, "请输入查找字符串", MB_ICONINFORMATION},
      {"no way to remove", 0, kRemoveTab, {}, {Remove::kRemoveMatches}, {{Remove::kFind, "x"}}, "请选择删除字符串位置",
       MB_ICONINFORMATION},
      {"no start marker to replace at", 0, kZoneReplaceTab, {}, {}, {{ZoneReplace::kEnd, "]"}}, "请输入匹配的起始字符串",
       MB_ICONINFORMATION},
      {"no end marker to replace at", 0, kZoneReplaceTab, {}, {}, {{ZoneReplace::kStart, "["}}, "请输入匹配的终止字符串",
       MB_ICONINFORMATION},
      {"no start marker to remove at", 1, kZoneRemoveTab, {}, {}, {}, "请输入匹配的起始字符串", MB_ICONINFORMATION},
      {"no end marker to remove at", 0, kZoneRemoveTab, {}, {}, {{ZoneRemove::kStart, "["}}, "请输入匹配的终止字符串",
       MB_ICONINFORMATION},
      {"no words", 0, kWordsTab, {}, {}, {}, "请输入要删除的内容", MB_OK},
  };
  StoreShopItems(1);
  ASSERT_NE(Open({Key(0)}), nullptr);
  // Taken from the store before the first case and compared after each one. This works for the
  // whole table because no case is meant to change the record.
  const CGoodsInfo before = Stored(Key(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBatchUpdateGoodsTitleTabView* view = View(c.target, c.tab);
    // The editor stays open across the table, so without the reset a check mark or text from one
    // row would remain for the next and could lead to a different refusal.
    Reset(view);
    // Some choices are on by default, such as kBeforeMatch on the insert tab, and must be cleared
    // to reach the refusal for a choice that was not made.
    for (int id : c.untick) view->CheckDlgButton(id, BST_UNCHECKED);
    for (int id : c.tick) view->CheckDlgButton(id, BST_CHECKED);
    for (const Typed& t : c.typed) view->SetDlgItemText(t.id, t.text);
    // Emptied right before the press so that the count of exactly one box below belongs to this
    // row alone.
    boxes.clear();
    // The search tabs share one apply id, while the modify tab and the word tab have their own.
    // The tab names are C strings, so they are wrapped in std::string to compare characters
    // instead of addresses.
    int apply = Search::kApply;
    if (std::string(c.tab) == kModifyTab) apply = Modify::kApply;
    if (std::string(c.tab) == kWordsTab) apply = Words::kApply;
    Press(view, apply);
    ASSERT_EQ(boxes.size(), 1u) << BoxTexts();
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].type, c.type);
    EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);
    // An edit state of 1 is that of a record as loaded; a record changed by an apply has 8
    // instead.
    EXPECT_EQ(frame->GetRecordAt(0)->edit_state, 1);
    EXPECT_EQ(frame->GetRecordAt(0)->title, before.title);
    EXPECT_EQ(frame->GetRecordAt(0)->sell_point, before.sell_point);
  }
}

// Target 0 and target 1 use the same view class, so this checks which of its texts follow the
// target. The caption of kFromFile is expected to be the same on both, wording about titles
// included.
TEST_F(TitleFrameTest, TheSellPointTabHasItsOwnCaptions) {
  StoreShopItems(1);
  ASSERT_NE(Open({Key(0)}), nullptr);
  struct Caption {
    int id;
    const char *title, *sellPoint;
  } captions[] = {
      {Modify::kTruncate, "截取标题前", "截取卖点前"},
      {Modify::kCountNote, "个字（淘宝标准小于30个汉字)", "个字符（淘宝标准小于70个汉字)"},
      {Modify::kApply, "批量标题修改", "批量卖点修改"},
      {Modify::kFromFile, "根据文件文本内容逐条替换标题(标题是以空格或者回车换行分隔)",
       "根据文件文本内容逐条替换标题(标题是以空格或者回车换行分隔)"},
  };
  for (const Caption& c : captions) {
    EXPECT_EQ(Text(View(0, kModifyTab), c.id), c.title);
    EXPECT_EQ(Text(View(1, kModifyTab), c.id), c.sellPoint);
  }
  // No way of modifying is preselected, which is what lets the refusal test reach the box asking
  // for a choice without clearing anything first.
  for (int radio : {Modify::kPrefix, Modify::kSuffix, Modify::kReplace, Modify::kSetText, Modify::kHtmlDecode,
                    Modify::kTruncate, Modify::kFromFile})
    EXPECT_EQ(View(0, kModifyTab)->IsDlgButtonChecked(radio), UINT(BST_UNCHECKED)) << radio;
}

// Replaces the system chooser by a hook that records the request and plays the user: a path in
// answer means a file was chosen, and an empty answer means the dialog was cancelled.
TEST_F(TitleFrameTest, BrowsingPutsTheChosenFileIntoThePathBox) {
  StoreShopItems(1);
  ASSERT_NE(Open({Key(0)}), nullptr);
  std::vector<FileChooserRequest> asked;
  std::string answer = "/home/卖家/标题.txt";
  // The lambda holds references to the local variables asked and answer, so it must be taken out
  // again before the test returns.
  SetFileChooserHook([&](const FileChooserRequest& request, FileChooserAnswer* chosen) {
    asked.push_back(request);
    if (answer.empty()) return false;
    chosen->paths.push_back(ToWideString(CString(answer.c_str())).str());
    return true;
  });
  CBatchUpdateGoodsTitleTabView* view = View(1, kModifyTab);
  Press(view, Modify::kBrowse);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, FileChooserRequest::Open);
  // The chooser belongs to the main window and not to the batch editor from which the button was
  // pressed.
  EXPECT_EQ(asked[0].owner, main.m_hWnd);
  EXPECT_EQ(FromWideString(CStringW(asked[0].title)), CString("打开标题文件"));
  ASSERT_EQ(asked[0].filters.size(), 2u);
  EXPECT_EQ(FromWideString(CStringW(asked[0].filters[0].first)), CString("txt文件(*.txt)"));
  EXPECT_EQ(asked[0].filters[0].second, u"*.txt");
  EXPECT_EQ(FromWideString(CStringW(asked[0].filters[1].first)), CString("所有文件(*.*)"));
  EXPECT_EQ(asked[0].filters[1].second, u"*.*");
  // The dialog itself does not insist on an existing file. A path that leads nowhere is refused
  // later, when the modification is applied.
  EXPECT_FALSE(asked[0].mustExist);
  EXPECT_EQ(Text(view, Modify::kPathEdit), answer);
  // Cancelled: the box keeps its path.
  answer.clear();
  Press(view, Modify::kBrowse);
  // The second request proves that the press did open the chooser, so the unchanged path really
  // comes from the cancelled answer.
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(Text(view, Modify::kPathEdit), "/home/卖家/标题.txt");
  SetFileChooserHook(nullptr);
}

// Pictures for review: the editor with the title tab on each of its seven views, Chinese inputs
// typed, and the modify view of the sell-point tab.
TEST_F(TitleFrameTest, PicturesOfTheTitleEditor) {
  StoreShopItems(12);
  std::vector<LONGLONG> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(Key(i));
  ASSERT_NE(Open(ids), nullptr);
  struct Picture {
    const char* tab;
    std::vector<int> tick;
    std::vector<Typed> typed;
    const char* name;
  } pictures[] = {
      {kModifyTab, {Modify::kTruncate}, {{Modify::kPrefixEdit, "【新款】"}, {Modify::kFindEdit, "连衣裙"},
       {Modify::kReplaceEdit, "长裙"}, {Modify::kCountEdit, "30"}, {Modify::kPathEdit, "/home/卖家/标题.txt"}},
       "batch_title_modify"},
      {kReplaceTab, {}, {{Replace::kFind, "包邮"}, {Replace::kReplace, "顺丰包邮"}}, "batch_title_replace"},
      {kZoneReplaceTab, {ZoneReplace::kOverwriteStart}, {{ZoneReplace::kStart, "【"}, {ZoneReplace::kEnd, "】"},
       {ZoneReplace::kReplace, "限时特价"}}, "batch_title_zone_replace"},
      {kInsertTab, {}, {{Insert::kFind, "连衣裙"}, {Insert::kInsert, "夏季"}}, "batch_title_zone_insert"},
      {kRemoveTab, {Remove::kRemoveTail, Remove::kDeleteMatch}, {{Remove::kFind, "包邮"}}, "batch_title_remove"},
      {kZoneRemoveTab, {ZoneRemove::kDeleteStart, ZoneRemove::kDeleteEnd}, {{ZoneRemove::kStart, "（"},
       {ZoneRemove::kEnd, "）"}}, "batch_title_zone_remove"},
      {kWordsTab, {}, {{Words::kWords, "最低价\r\n第一，国家级,极品"}}, "batch_title_remove_words"},
  };
  for (const Picture& p : pictures) {
    CBatchUpdateGoodsTitleTabView* view = View(0, p.tab);
    Show(0, view);
    // The remove tab needs a real press on its radio, because kDeleteMatch is enabled by the
    // view's reaction to the click. Setting check marks alone would picture a ticked but greyed
    // box.
    if (std::string(p.tab) == kRemoveTab) {
      view->CheckRadioButton(Remove::kRemoveHead, Remove::kRemoveMatches, Remove::kRemoveTail);
      Press(view, Remove::kRemoveTail);
    }
    for (int id : p.tick) view->CheckDlgButton(id, BST_CHECKED);
    for (const Typed& t : p.typed) view->SetDlgItemText(t.id, t.text);
    // Gives the window time to lay out and paint the new texts before its picture is taken.
    UiPumpFor(100);
    UiTestSavePng(frameHwnd, p.name);
  }
  CBatchUpdateGoodsTitleTabView* sellPoint = View(1, kModifyTab);
  Show(1, sellPoint);
  sellPoint->CheckDlgButton(Modify::kSuffix, BST_CHECKED);
  sellPoint->SetDlgItemText(Modify::kSuffixEdit, "，全国包邮");
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_sell_point_modify");
  Press(sellPoint, Modify::kApply);
  // Looks at a row in the middle of the twelve, which shows that the apply reached beyond the
  // first record.
  EXPECT_EQ(frame->GetRecordAt(5)->edit_state, 8);
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_sell_point_applied");
}

}  // namespace
}  // namespace batch_update_goods_title_frame_test
}  // namespace batchtest
