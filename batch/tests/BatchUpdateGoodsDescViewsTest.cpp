// The description tabs as a seller uses them: the sub-frame with its seven views, what each
// view refuses (one table), how the searched texts are normalised, how the options grey one
// another, the wireless mode, and the description-picture tab with a mover that answers per
// item, is asked again from its own dialog, or sees the editor go.
#include "batch/BatchUpdateGoodsDescFindAndReplaceOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescFindAndReplaceView.h"
#include "batch/BatchUpdateGoodsDescFrame.h"
#include "batch/BatchUpdateGoodsDescInsertOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescInsertView.h"
#include "batch/BatchUpdateGoodsDescPicView.h"
#include "batch/BatchUpdateGoodsDescRemoveOfInterZoneView.h"
#include "batch/BatchUpdateGoodsDescRemoveView.h"
#include "batch/BatchUpdateGoodsDescUpdateView.h"
#include "batch/tests/BatchEditTabsFixture.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "platform/ui/Dialog.h"

namespace batchtest {
namespace batch_update_goods_desc_views_test {
namespace {

using Replace = CBatchUpdateGoodsDescFindAndReplaceView;
using ZoneReplace = CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView;
using Insert = CBatchUpdateGoodsDescInsertView;
using InsertAt = CBatchUpdateGoodsDescInsertOfInterZoneView;
using Remove = CBatchUpdateGoodsDescRemoveView;
using ZoneRemove = CBatchUpdateGoodsDescRemoveOfInterZoneView;
using Update = CBatchUpdateGoodsDescUpdateView;
using Search = CBatchUpdateGoodsDescSearchView;
using Pictures = CBatchUpdateGoodsDescPicView;

// The captions are looked up with their blanks, so these strings must stay equal, space for space,
// to the ones the editor gives its tabs.
const char* const kDescTab = "  宝贝描述  ";
const char* const kPicturesTab = " 宝贝描述图片搬家 ";
// Handled as one set: the normalising test ticks all four together and expects all four to grey
// and come back with the regular-expression box.
const int kIgnoreBoxes[] = {Search::kIgnoreCase, Search::kIgnoreWidth, Search::kIgnoreSpace, Search::kIgnoreNewline};

class DescViewsTest : public BatchEditTabsTest {
 public:
  CBatchUpdateGoodsDescFrame* DescFrame() { return ShowTab<CBatchUpdateGoodsDescFrame>(kDescTab); }
  // The sub-frame's view of the tab, selected.
  template <class T>
  T* DescView(int index) {
    // The result is null when the sub-frame is not there or when the view at this index is not a
    // T, so an index and a type that do not belong together show up as a null pointer. Selecting
    // the tab is a lasting side effect, and the picture test at the end calls this for nothing
    // else.
    CBatchUpdateGoodsDescFrame* desc = DescFrame();
    if (!desc) return nullptr;
    desc->GetTabCtrl().SetCurSel(index);
    return dynamic_cast<T*>(desc->GetView(index));
  }
  // Writes straight into the loaded records and leaves edit_state alone, so a state that differs
  // later was set by a view's run and not by this preparation.
  void SetDescs(const char* pc, const char* wireless) {
    for (INT_PTR i = 0; i < frame->GetRecordCount(); ++i) {
      Record(static_cast<int>(i)).desc = pc;
      Record(static_cast<int>(i)).wireless_desc = wireless;
    }
  }
};

TEST_F(DescViewsTest, TheSubFrameHoldsTheSevenViewsEachGivenTheFrameAndTheMode) {
  OpenItems(1);
  CBatchUpdateGoodsDescFrame* desc = DescFrame();
  ASSERT_NE(desc, nullptr);
  std::vector<std::string> captions;
  for (int i = 0; i < desc->GetTabCtrl().GetItemCount(); ++i)
    captions.push_back(desc->GetTabCtrl().GetItem(i)->GetCaption().GetString());
  EXPECT_EQ(captions, (std::vector<std::string>{"   替换   ", "   部分替换   ", "   添加   ", "   部分添加   ", "   删除   ",
                                                "   部分删除   ", "   修改   "}));
  for (int i = 0; i < CBatchUpdateGoodsDescFrame::kViewCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(desc->GetView(i), nullptr);
    EXPECT_EQ(desc->GetView(i)->m_pBatchFrame, frame);
    EXPECT_EQ(desc->GetView(i)->GetViewMode(), 0);
    // The control ids follow the tab order from 0xE900 on, so the update view at index 6 has
    // 0xE906. Inserting a view in the middle shifts the ids of those behind it.
    EXPECT_EQ(desc->GetView(i)->GetDlgCtrlID(), 0xE900 + i);
  }
  EXPECT_EQ(desc->GetTabCtrl().GetDlgCtrlID(), 4369);
  // In mode 0 the radio's caption names the PC description; the same radio names the wireless one
  // in mode 1, which the test of that mode checks.
  auto* update = desc->GetView(6);
  CString caption;
  update->GetDlgItemText(Update::kNewTextRadio, caption);
  EXPECT_EQ(caption, CString("将商品PC描述替换为新内容"));
  EXPECT_EQ(ShowTab<Pictures>(kPicturesTab)->m_pBatchFrame, frame);
}

// Each view's 执行 with fields left empty: its first failing check's box, nothing applied.
TEST_F(DescViewsTest, EachViewRefusesEmptyFieldsInItsOrder) {
  // One row is one click on kExecute. The fields are typed after all edits were emptied, and the
  // radios in unticked are cleared only for that row, because rows with the same index share one
  // living view.
  struct Case {
    const char* name;
    int view;
    std::vector<std::pair<int, const char*>> fields;  // edits typed before 执行
    std::vector<int> unticked;                        // radios cleared before 执行
    const char* box;
  } cases[] = {
      {"replace: no find text", 0, {{Replace::kReplace, "x"}}, {}, "请输入要被替换的字符串"},
      {"zone replace: no start", 1, {{ZoneReplace::kEnd, "]"}}, {}, "请输入匹配的起始字符串"},
      {"zone replace: no end", 1, {{ZoneReplace::kStart, "["}}, {}, "请输入匹配的终止字符串"},
      {"insert: no text", 2, {}, {}, "请输入添加的字符串"},
      {"insert: no position", 2, {{Insert::kText, "<p>"}}, {Insert::kHead}, "请选择添加字符串位置"},
      {"insert at: no find text", 3, {{InsertAt::kInsert, "x"}}, {}, "请输入查找字符串"},
      {"insert at: no insert text", 3, {{InsertAt::kFind, "<p>"}}, {}, "请输入要替换的字符串"},
      {"insert at: no position", 3, {{InsertAt::kFind, "<p>"}, {InsertAt::kInsert, "x"}}, {InsertAt::kBeforeMatch},
       "请选择添加字符串位置"},
      {"remove: no find text", 4, {}, {}, "请输入查找字符串"},
      {"remove: no position", 4, {{Remove::kFind, "<p>"}}, {Remove::kRemoveMatches}, "请选择删除字符串位置"},
      {"zone remove: no start", 5, {{ZoneRemove::kEnd, "]"}}, {}, "请输入匹配的起始字符串"},
      {"zone remove: no end", 5, {{ZoneRemove::kStart, "["}}, {}, "请输入匹配的终止字符串"},
      {"update: no new text", 6, {}, {}, "请输入要替换的字符串"},
  };
  OpenItems(1);
  // The text holds <p>, [ and ], the very strings the rows type as search texts and markers, so a
  // run that slipped past its check would find something to work on.
  SetDescs("<p>[1]</p>", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view = DescView<CBatchUpdateGoodsDescView>(c.view);
    ASSERT_NE(view, nullptr);
    // Without this, text would leak from row to row: the "]" typed for "zone replace: no start"
    // would still stand in the end field when the next row expects the box about a missing end.
    for (int id : {1542, 1560, 1418, 1561, 1573, 1543, 1049, 1415, 1545}) view->SetDlgItemText(id, "");
    for (const auto& [id, text] : c.fields) view->SetDlgItemText(id, text);
    for (int id : c.unticked) view->CheckDlgButton(id, BST_UNCHECKED);
    boxes.clear();
    Click(view, CBatchUpdateGoodsDescView::kExecute);
    // Exactly one box means the first failing check ends the run. With both zone markers missing a
    // seller is thus asked for one at a time, not for both at once.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].caption, std::string(AfxGetAppName()));
    EXPECT_EQ(boxes[0].type, UINT(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kClean);
    // Puts the default choice back, since the view outlives the row and a later row for it would
    // otherwise stop at the missing position.
    for (int id : c.unticked) view->CheckDlgButton(id, BST_CHECKED);
  }
  // Update mode 2 asks for its prefix instead; mode 3 needs nothing.
  auto* update = DescView<Update>(6);
  Tick(update, Update::kPrefixRadio);
  boxes.clear();
  Click(update, Update::kExecute);
  EXPECT_EQ(BoxTexts(), "请输入插入的字符串");
  EXPECT_EQ(EditStates(), std::vector<int>{1});
}

// Ignore case, then width, then blanks and line breaks: ＡＢ becomes AB (capitals stay
// distinct from ab); with the regular expression ticked the boxes grey and play no part.
TEST_F(DescViewsTest, SearchTextsAreNormalisedInOrderUnlessTheyArePatterns) {
  OpenItems(2);
  SetDescs("ab AB ＡＢ\r\n", "");
  auto* replace = DescView<Replace>(0);
  for (int id : kIgnoreBoxes) replace->CheckDlgButton(id, BST_CHECKED);
  // Lower-casing comes first and does not touch the full-width letters; the width step then makes
  // "A B" of them and the blank step "AB". In another order the result would be "ab", and the
  // first two words of the description would match as well.
  replace->SetDlgItemText(Replace::kFind, "Ａ Ｂ");
  replace->SetDlgItemText(Replace::kReplace, "X");
  Click(replace, Replace::kExecute);
  EXPECT_EQ(replace->m_strFind, CStringW(u"AB"));
  EXPECT_EQ(replace->m_strReplace, CStringW(u"X"));
  EXPECT_EQ(replace->m_nMatchAll, 1);
  // The description is normalised only for the comparison. Its plain AB was lowered to ab and no
  // longer matches, while the full-width pair became AB and does. The hit is cut out of the
  // original text, so the other words keep their capitals and the line break stays, although line
  // breaks may be ignored in the search.
  EXPECT_EQ(Record(0).desc, CString("ab AB X\r\n"));
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 8}));

  Tick(replace, Replace::kRegExp);
  for (int id : kIgnoreBoxes) EXPECT_FALSE(Enabled(replace, id)) << id;
  // The braces belong to the pattern syntax and not to the searched text: the pattern hits the
  // leading "ab" of the record, which holds no brace at all. m_strFind keeps them because patterns
  // are not normalised.
  replace->SetDlgItemText(Replace::kFind, "a{b}");
  replace->SetDlgItemText(Replace::kReplace, "Y");
  Click(replace, Replace::kExecute);
  EXPECT_EQ(replace->m_strFind, CStringW(u"a{b}"));
  EXPECT_EQ(Record(0).desc, CString("Y AB X\r\n"));  // case-sensitive, though ignore case is ticked
  Tick(replace, Replace::kRegExp, false);
  for (int id : kIgnoreBoxes) EXPECT_TRUE(Enabled(replace, id)) << id;
}

TEST_F(DescViewsTest, OptionsGreyOneAnother) {
  OpenItems(1);
  // Replace, insert-at and remove are all reached through the common search class, so they must
  // share its option ids and its defaults: case and line breaks ignored, width not, all matches
  // taken.
  for (int index : {0, 3, 4}) {
    SCOPED_TRACE(index);
    auto* view = DescView<Search>(index);
    EXPECT_TRUE(view->IsDlgButtonChecked(Search::kIgnoreCase));
    EXPECT_FALSE(view->IsDlgButtonChecked(Search::kIgnoreWidth));
    EXPECT_TRUE(view->IsDlgButtonChecked(Search::kIgnoreNewline));
    EXPECT_TRUE(view->IsDlgButtonChecked(Search::kMatchAll));
    Tick(view, Search::kRegExp);
    EXPECT_FALSE(Enabled(view, Search::kIgnoreCase));
    Tick(view, Search::kRegExp, false);
    EXPECT_TRUE(Enabled(view, Search::kIgnoreCase));
  }
  auto* remove = DescView<Remove>(4);
  EXPECT_TRUE(remove->IsDlgButtonChecked(Remove::kRemoveMatches));
  EXPECT_FALSE(Enabled(remove, Remove::kIncludeBox));
  struct Step {
    int radio;
    bool include, all;
  } steps[] = {{Remove::kRemoveHead, true, false}, {Remove::kRemoveMatches, false, true}, {Remove::kRemoveTail, true, false}};
  for (const Step& s : steps) {
    // CheckDlgButton changes one button and does not clear its neighbours as a real click in a
    // radio group would, so the three are cleared by hand before the next one is ticked.
    remove->CheckDlgButton(Remove::kRemoveHead, BST_UNCHECKED);
    remove->CheckDlgButton(Remove::kRemoveTail, BST_UNCHECKED);
    remove->CheckDlgButton(Remove::kRemoveMatches, BST_UNCHECKED);
    Tick(remove, s.radio);
    // The position is kept as the control id of the chosen radio, unlike m_nUpdateMode below,
    // which counts 1 to 3. Renumbering the radios therefore changes the values of m_nPosition.
    EXPECT_EQ(remove->m_nPosition, s.radio);
    EXPECT_EQ(Enabled(remove, Remove::kIncludeBox), s.include) << s.radio;
    EXPECT_EQ(Enabled(remove, Remove::kMatchAll), s.all) << s.radio;
  }
  auto* update = DescView<Update>(6);
  struct Mode {
    int radio, mode;
    bool text, prefix;
  } modes[] = {{Update::kPrefixRadio, 2, false, true}, {Update::kDecodeRadio, 3, false, false}, {Update::kNewTextRadio, 1, true, false}};
  // Each edit is open in one mode only: the new text in mode 1, the prefix in mode 2, neither in
  // mode 3. The table ends with mode 1 to show that the new-text edit opens again after it was
  // greyed.
  for (const Mode& m : modes) {
    Tick(update, m.radio);
    EXPECT_EQ(update->m_nUpdateMode, m.mode);
    EXPECT_EQ(Enabled(update, Update::kNewTextEdit), m.text) << m.mode;
    EXPECT_EQ(Enabled(update, Update::kPrefixEdit), m.prefix) << m.mode;
  }
}

// The views run their operation on the loaded records: zone replace with an empty replacement
// keeps the markers; the remove view's head cut takes only the first match; decoding marks
// only items with an entity.
TEST_F(DescViewsTest, ViewsRunTheirOperationsOverTheLoadedItems) {
  OpenItems(2);
  SetDescs("x[1]y[2]z", "");
  auto* zone = DescView<ZoneReplace>(1);
  zone->SetDlgItemText(ZoneReplace::kStart, "[");
  zone->SetDlgItemText(ZoneReplace::kEnd, "]");
  Click(zone, ZoneReplace::kExecute);
  // Both zones are emptied, so an empty replacement is a valid input here, while a missing marker
  // is refused. Looking at the second record also shows that the run went beyond the first.
  EXPECT_EQ(Record(1).desc, CString("x[]y[]z"));

  Record(0).desc = "a<p>b<p>c";
  Record(1).desc = "&lt;b&gt;";
  // The zone run has marked both records, so the states go back to 1 by hand; otherwise the check
  // after the cut could not tell which record it changed.
  Record(0).edit_state = Record(1).edit_state = 1;
  auto* remove = DescView<Remove>(4);
  remove->SetDlgItemText(Remove::kFind, "<P>");
  remove->CheckDlgButton(Remove::kRemoveMatches, BST_UNCHECKED);
  // The search text <P> matches <p> because ignore case is ticked by default. Everything behind
  // the first match goes and the match itself stays: a<p>b<p>c becomes a<p>. The second record
  // holds no <p> and keeps state 1.
  Tick(remove, Remove::kRemoveTail);
  Click(remove, Remove::kExecute);
  EXPECT_EQ(Record(0).desc, CString("a<p>"));
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 1}));

  auto* update = DescView<Update>(6);
  Tick(update, Update::kDecodeRadio);
  Record(0).edit_state = 1;
  Click(update, Update::kExecute);
  EXPECT_EQ(Record(1).desc, CString("<b>"));
  EXPECT_EQ(EditStates(), (std::vector<int>{1, 8}));
}

// A pattern search that gives up changes nothing in that item and tells the seller once,
// instead of looking like a search that found nothing; the item it could search is changed.
TEST_F(DescViewsTest, APatternSearchThatGivesUpIsToldAndChangesNothing) {
  OpenItems(2);
  // The c keeps the run of a's from reaching the b, so a backtracking search has to try the ways
  // of splitting 40 letters into a and aa, over 165 million for the whole run. The last b would
  // match by itself, as the group may repeat zero times, so an unchanged text means the search
  // gave up and not that nothing was there.
  Record(0).desc = CString(std::string(40, 'a').c_str()) + "cb";  // (a|aa)* backtracks without end here
  Record(1).desc = "b";
  const CString kept = Record(0).desc;
  auto* replace = DescView<Replace>(0);
  replace->SetDlgItemText(Replace::kFind, "(a|aa)*b");
  replace->SetDlgItemText(Replace::kReplace, "X");
  Tick(replace, Replace::kRegExp);
  boxes.clear();
  Click(replace, Replace::kExecute);
  EXPECT_EQ(Record(0).desc, kept);
  EXPECT_EQ(Record(1).desc, CString("X"));
  EXPECT_EQ(EditStates(), (std::vector<int>{1, 8}));
  ASSERT_EQ(boxes.size(), 1u) << BoxTexts();
  EXPECT_EQ(boxes[0].text, "表达式过于复杂或文本过长，未完成查找");

  // A literal pattern too long to compile is still searched.
  const std::string longFind(40000, 'z');
  Record(1).desc = CString(("<p>" + longFind + "</p>").c_str());
  // The regular-expression box is still ticked and X is still the replacement, so the 40000
  // letters arrive as a pattern. The first record holds no z and cannot be hit by it.
  replace->SetDlgItemText(Replace::kFind, longFind.c_str());
  boxes.clear();
  Click(replace, Replace::kExecute);
  EXPECT_EQ(Record(1).desc, CString("<p>X</p>"));
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
}

// A sub-frame in mode 1 edits the wireless descriptions and says so on its update view.
TEST_F(DescViewsTest, ModeOneEditsTheWirelessDescription) {
  OpenItems(1);
  SetDescs("<p>pc</p>", "<txt>wap</txt>");
  auto* wireless = static_cast<CBatchUpdateGoodsDescFrame*>(CBatchUpdateGoodsDescFrame::CreateObject());
  // The mode is set before Create and the batch frame handed over after it; the views fetched from
  // then on report mode 1.
  wireless->SetDescMode(1);
  ASSERT_TRUE(wireless->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 300), &main));
  wireless->SetBatchFrame(frame);
  auto* insert = dynamic_cast<Insert*>(wireless->GetView(2));
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->GetViewMode(), 1);
  insert->SetDlgItemText(Insert::kText, "<img>");
  insert->CheckDlgButton(Insert::kHead, BST_UNCHECKED);
  insert->CheckDlgButton(Insert::kTail, BST_CHECKED);
  Click(insert, Insert::kExecute);
  // The tail is the very end of the stored text, so the insertion lands behind the closing </txt>
  // and not inside it.
  EXPECT_EQ(Record(0).wireless_desc, CString("<txt>wap</txt><img>"));
  EXPECT_EQ(Record(0).desc, CString("<p>pc</p>"));
  CString caption;
  wireless->GetView(6)->GetDlgItemText(Update::kNewTextRadio, caption);
  EXPECT_EQ(caption, CString("将无线描述替换为新内容"));
  wireless->DestroyWindow();
}

// Picks the first category of the picker as a seller would.
void PickFirstPictureCategory(Pictures* view) {
  // The picker is modal: the click below returns only once it has closed. The hook must therefore
  // be in place before the click, and it selects the first root entry and sends IDOK from inside
  // the dialog.
  UiSetModalDialogHook([](CDialog* dialog) {
    HWND tree = ::GetDlgItem(dialog->m_hWnd, IDC_PICCAT_TREE);
    const LRESULT first = ::SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, first);
    ::SendMessage(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
  });
  BatchEditTabsTest::Click(view, Pictures::kChooseCategory);
  // Removed at once, so that a later modal dialog is not answered by this hook.
  UiSetModalDialogHook(nullptr);
}

TEST_F(DescViewsTest, PicturesNeedACategoryAndTakeWhatTheMoverRewrote) {
  OpenItems(3, [](int i, CGoodsInfo& g) { g.desc.Format("<img src=\"/home/seller/%d.jpg\">", i); });
  auto* pictures = ShowTab<Pictures>(kPicturesTab);
  ASSERT_NE(pictures, nullptr);
  boxes.clear();
  Click(pictures, Pictures::kExecute);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "请选择图片上传的分类");
  EXPECT_EQ(boxes[0].caption, "提示");
  EXPECT_EQ(boxes[0].type, UINT(MB_OK));
  EXPECT_TRUE(views.moves.empty());

  PickFirstPictureCategory(pictures);
  CString shown;
  pictures->GetDlgItemText(Pictures::kCategoryName, shown);
  EXPECT_EQ(shown, CString("默认分组"));
  EXPECT_EQ(pictures->m_strCategoryId, CString("0"));

  // Item 0 is moved, item 1 has nothing to move, item 2 fails.
  views.mover = [&](HWND owner, const char* desc, CString& out) {
    EXPECT_EQ(owner, pictures->m_hWnd);
    const int answers[] = {1, 0, -1};
    // The current call is already in views.moves when the mover runs, hence the minus one: the
    // first call sees size 1 and takes answers[0].
    const int at = static_cast<int>(views.moves.size()) - 1;
    // The output is filled whatever the answer is. Items 1 and 2 still keep their text and state
    // 1, which shows that only the answer 1 lets the output into the record.
    out = CString(desc) + "moved";
    return answers[at];
  };
  Click(pictures, Pictures::kExecute);
  EXPECT_EQ(views.moves.size(), 3u);
  EXPECT_EQ(views.moves[0], "0:<img src=\"/home/seller/0.jpg\">");
  EXPECT_EQ(Record(0).desc, CString("<img src=\"/home/seller/0.jpg\">moved"));
  EXPECT_EQ(Record(2).desc, CString("<img src=\"/home/seller/2.jpg\">"));
  EXPECT_EQ(EditStates(), (std::vector<int>{8, 1, 1}));
  UiPumpFor(100);
  UiTestSavePng(frameHwnd, "batch_editor_desc_pictures_tab");
}

// The mover's dialog pumps messages: another run, a save or a second 执行 started from it are
// refused; when the editor goes meanwhile, the run stops and everything is released after it.
TEST_F(DescViewsTest, TheMoversDialogCannotStartAnotherRunAndMaySeeTheEditorGo) {
  OpenItems(3, [](int i, CGoodsInfo& g) { g.desc.Format("<p>%d</p>", i); });
  auto* pictures = ShowTab<Pictures>(kPicturesTab);
  PickFirstPictureCategory(pictures);
  auto* outerid = TabWindow("  商家编码  ");
  ASSERT_NE(outerid, nullptr);
  // The merchant-code tab is made ready to run beforehand, so that its click inside the mover
  // could only fail because a run is going on. Had it been let through, the outer ids would have
  // changed.
  outerid->CheckDlgButton(1043, BST_CHECKED);
  outerid->SetDlgItemText(1047, "A-");
  views.mover = [&](HWND, const char*, CString& out) {
    // Only the first call tries the other buttons. Three moves for three items at the end prove
    // that the nested click on kExecute added no call, and the editor still being open that the
    // confirm did not go through.
    if (views.moves.size() == 1) {
      Click(pictures, Pictures::kExecute);
      Click(outerid, 1161);
      BatchFrameTest::Click(CBatchUpdateGoodsOperateWnd::kConfirm);
      EXPECT_TRUE(frame->IsApplying());
    }
    out = "moved";
    return 1;
  };
  Click(pictures, Pictures::kExecute);
  EXPECT_EQ(views.moves.size(), 3u);
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(frame->GetState(), CBatchUpdateGoodsFrame::kEditsPending);
  EXPECT_EQ(Record(0).outer_id, liststest::ShopItem(0).outer_id);  // the merchant-code run was refused

  views.moves.clear();
  views.mover = [&](HWND, const char*, CString& out) {
    // The windows vanish while the picture run is still on the stack, and the mover then returns 1
    // as if all were well. The run has to notice this before it touches a record again: the third
    // item is not asked for.
    if (views.moves.size() == 2) main.DestroyWindow();  // the program closes under the dialog
    out = "moved";
    return 1;
  };
  Click(pictures, Pictures::kExecute);
  EXPECT_EQ(views.moves.size(), 2u);
  EXPECT_FALSE(IsOpen());
  // The editor went with the main window, so the fixture's pointer must not be used any more.
  frame = nullptr;
  EXPECT_EQ(Stored(Key(0)).desc, liststest::ShopItem(0).desc);  // nothing was saved
}

// Pictures for review: the description sub-frame on each of its tabs with Chinese texts.
TEST_F(DescViewsTest, PicturesOfTheDescriptionTabs) {
  OpenItems(5, [](int i, CGoodsInfo& g) { g.desc.Format("<p>夏季新款连衣裙 %d</p>", i); });
  // In the order of the sub-frame's views, since the loop below uses one index for both; a new
  // view needs a name here, or names[i] reads past the end.
  const char* const names[] = {"replace", "zone_replace", "insert", "insert_at", "remove", "zone_remove", "update"};
  auto* replace = DescView<Replace>(0);
  replace->SetDlgItemText(Replace::kFind, "<p>夏季(新款)");
  replace->SetDlgItemText(Replace::kReplace, "<p>秋季$1");
  Tick(replace, Replace::kRegExp);
  auto* zone = DescView<ZoneReplace>(1);
  zone->SetDlgItemText(ZoneReplace::kStart, "<!--开始-->");
  zone->SetDlgItemText(ZoneReplace::kEnd, "<!--结束-->");
  zone->SetDlgItemText(ZoneReplace::kReplace, "<p>全场包邮</p>");
  DescView<Insert>(2)->SetDlgItemText(Insert::kText, "<p>店铺公告：全场包邮</p>");
  auto* insertAt = DescView<InsertAt>(3);
  insertAt->SetDlgItemText(InsertAt::kFind, "<p>");
  insertAt->SetDlgItemText(InsertAt::kInsert, "<br/>");
  auto* remove = DescView<Remove>(4);
  remove->SetDlgItemText(Remove::kFind, "<p>尺码表</p>");
  Tick(remove, Remove::kRegExp);
  auto* zoneRemove = DescView<ZoneRemove>(5);
  zoneRemove->SetDlgItemText(ZoneRemove::kStart, "<table>");
  zoneRemove->SetDlgItemText(ZoneRemove::kEnd, "</table>");
  DescView<Update>(6)->SetDlgItemText(Update::kNewTextEdit, "<p>新的宝贝描述</p>");
  for (int i = 0; i < CBatchUpdateGoodsDescFrame::kViewCount; ++i) {
    // Called only to select the tab; the returned view is not needed. The pumping after it lets
    // the newly shown view paint before the picture is taken.
    DescView<CBatchUpdateGoodsDescView>(i);
    UiPumpFor(80);
    UiTestSavePng(frameHwnd, (std::string("batch_editor_desc_") + names[i]).c_str());
  }
}

}  // namespace
}  // namespace batch_update_goods_desc_views_test
}  // namespace batchtest
