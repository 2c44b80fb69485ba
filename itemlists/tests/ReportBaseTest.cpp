// The report base under every item list: the keyword filter (AND/OR, hidden columns, GBK),
// row numbers per group, the check commands, the right button, the floating windows that
// follow the report, and the command that goes nowhere.
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include "itemlists/tests/ReportFixture.h"
#include "platform/ui/Face.h"
#include "platform/ui/Menu.h"
#include "platform/user/tests/UserTestSupport.h"

namespace report_base_test {

namespace {

using liststest::ReportFixture;
using liststest::ShopItem;

// Counts its repopulations.
class CountingReport : public CGoodsReportCtrl {
 public:
  int populates = 0;
  void Populate() override {
    ++populates;
    CGoodsReportCtrl::Populate();
  }
};

class ReportBaseTest : public ReportFixture {
 protected:
  void SetUp() override {
    MakeReport(r);
    const char* titles[] = {"红色连衣裙", "红色T恤", "蓝色半身裙", "白衬衫", "中文标题"};
    for (int i = 0; i < 5; ++i) {
      CGoodsInfo g = ShopItem(i);
      g.title = titles[i];
      g.outer_id = i == 3 ? "ZX99" : "";
      r.AddItemRow(&g);
    }
    r.Populate();
  }
  LONGLONG Key(int i) { return ShopItem(i).num_iid.GetValue(); }
  void SetKeywords(const char* text) { r.GetFilterDlg()->GetDlgItem(IDC_FILTER_EDIT)->SetWindowText(text); }
  void SetAndMode(bool andMode) {
    r.GetFilterDlg()->CheckRadioButton(IDC_FILTER_AND, IDC_FILTER_OR, andMode ? IDC_FILTER_AND : IDC_FILTER_OR);
  }
  void ClickRadio(int id) {
    r.GetFilterDlg()->CheckRadioButton(IDC_FILTER_AND, IDC_FILTER_OR, id);
    r.GetFilterDlg()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                  reinterpret_cast<LPARAM>(r.GetFilterDlg()->GetDlgItem(id)->m_hWnd));
  }
  std::vector<LONGLONG> Keys(std::initializer_list<int> items) {
    std::vector<LONGLONG> keys;
    for (int i : items) keys.push_back(Key(i));
    return keys;
  }
  std::vector<int> CheckedItems() {
    std::vector<int> checked;
    for (int i = 0; i < 5; ++i) {
      if (r.FindRecord(Key(i))->IsChecked()) checked.push_back(i);
    }
    return checked;
  }
  CountingReport r;
};

TEST_F(ReportBaseTest, KeywordFilter) {
  Watchdog dog;
  struct Case {
    const char* text;
    bool andMode;
    bool hiddenToo;
    std::vector<int> shown;
  } cases[] = {
      {"红\r\n裙", true, false, {0}},
      {"红\r\n裙", false, false, {0, 1, 2}},
      {"红", true, false, {0, 1}},
      {"\r\n红\r\n\r\n", true, false, {0, 1}},  // empty lines are no keywords
      {"", true, false, {0, 1, 2, 3, 4}},
      {"衬衫\r\n蓝色", false, false, {2, 3}},
      {"ZX99", true, false, {}},                 // only in the hidden outer-id column
      {"ZX99", true, true, {3}},
      {"形", true, false, {}},                   // the bytes of 形 straddle 中 and 文
      {"红色连衣裙\r\n本地库存", true, false, {0}},  // a keyword per column
  };
  for (const Case& c : cases) {
    SetAndMode(c.andMode);
    r.SetFilterHiddenColumns(c.hiddenToo);
    SetKeywords(c.text);
    r.Populate();
    std::vector<LONGLONG> expected;
    for (int i : c.shown) expected.push_back(Key(i));
    EXPECT_EQ(ShownKeys(), expected) << c.text << (c.andMode ? " AND" : " OR");
  }
}

TEST_F(ReportBaseTest, TypingAndRadiosRepopulate) {
  Watchdog dog;
  SetKeywords("红\r\n裙");  // the edit's change filters at once (AND)
  EXPECT_EQ(ShownKeys(), Keys({0}));
  ClickRadio(IDC_FILTER_OR);
  EXPECT_EQ(ShownKeys(), Keys({0, 1, 2}));
  // With no keywords a radio click leaves the rows alone.
  SetKeywords("");
  int before = r.populates;
  ClickRadio(IDC_FILTER_AND);
  EXPECT_EQ(r.populates, before);
  EXPECT_EQ(r.GetFilterDlg()->IsAndMode(), 1);
  // Hiding the filter window through ShowAt(0) empties the keywords.
  SetKeywords("蓝色");
  EXPECT_EQ(ShownKeys(), Keys({2}));
  r.GetFilterDlg()->ShowAt(0, 0, 0);
  EXPECT_EQ(r.GetFilterDlg()->GetDlgItem(IDC_FILTER_EDIT)->GetWindowTextLength(), 0);
  EXPECT_EQ(ShownKeys().size(), 5u);
}

// The captions of item 0 after the rows were drawn, "group" for group rows.
std::vector<std::string> Numbers(CGoodsReportCtrl& r) {
  r.PrepareRows(0, r.GetRows()->GetCount());
  std::vector<std::string> numbers;
  for (int i = 0; i < r.GetRows()->GetCount(); ++i) {
    CXTPReportRow* row = r.GetRows()->GetAt(i);
    numbers.push_back(row->IsGroupRow() ? "group" : row->GetRecord()->GetItem(0)->GetCaption(nullptr).GetString());
  }
  return numbers;
}

TEST_F(ReportBaseTest, RowNumbersRestartBelowEveryGroupRow) {
  Watchdog dog;
  using V = std::vector<std::string>;
  EXPECT_EQ(Numbers(r), (V{"1", "2", "3", "4", "5"}));
  // Items 0 and 1 of ShopItem have edit states 8 and 9, the rest 10: three groups.
  CXTPReportColumns* columns = r.GetColumns();
  columns->GetGroupsOrder()->Add(columns->Find(30 + 2));
  r.Populate();
  EXPECT_EQ(Numbers(r), (V{"group", "1", "2", "3", "group", "1", "group", "1"}));
  // Nested: by state, then by showcase flag (column 18).
  columns->GetGroupsOrder()->Add(columns->Find(18 + 2));
  r.Populate();
  V nested = Numbers(r);
  int number = 0;
  int groups = 0;
  for (const std::string& n : nested) {
    if (n == "group") {
      number = 0;
      ++groups;
      continue;
    }
    EXPECT_EQ(n, std::to_string(++number));
  }
  EXPECT_GT(groups, 3);
  // Numbers drawn for a lower page continue the count from the rows above it.
  r.GetColumns()->GetGroupsOrder()->Clear();
  r.Populate();
  r.PrepareRows(3, 2);
  EXPECT_STREQ(r.GetRows()->GetAt(4)->GetRecord()->GetItem(0)->GetCaption(nullptr), "5");
}

TEST_F(ReportBaseTest, CheckAllReachesOnlyRowsTheFilterLeaves) {
  Watchdog dog;
  SetKeywords("红");
  r.SendMessage(WM_COMMAND, ID_REPORT_CHECKALL);
  EXPECT_EQ(CheckedItems(), (std::vector<int>{0, 1}));
  SetKeywords("");
  r.SendMessage(WM_COMMAND, ID_REPORT_INVERTALL);
  EXPECT_EQ(CheckedItems(), (std::vector<int>{2, 3, 4}));
  r.SendMessage(WM_COMMAND, ID_REPORT_UNCHECKALL);
  EXPECT_TRUE(CheckedItems().empty());
  r.InvertAllRecords();
  EXPECT_EQ(CheckedItems().size(), 5u);
  // Checked records go; the rest stay.
  r.FindRecord(Key(0))->SetChecked(0);
  EXPECT_EQ(r.RemoveCheckedRecords(), 4);
  EXPECT_EQ(ShownKeys(), Keys({0}));
  EXPECT_EQ(r.FindRecord(Key(1)), nullptr);
}

TEST_F(ReportBaseTest, InvertingASelectedGroupRowReachesNestedGroups) {
  Watchdog dog;
  CXTPReportColumns* columns = r.GetColumns();
  columns->GetGroupsOrder()->Add(columns->Find(29 + 2));  // every row: "本地库存"
  columns->GetGroupsOrder()->Add(columns->Find(30 + 2));
  r.Populate();
  ASSERT_TRUE(r.GetRows()->GetAt(0)->IsGroupRow());
  r.SetFocusedRow(r.GetRows()->GetAt(0));
  r.SendMessage(WM_COMMAND, ID_REPORT_INVERTSELECTED);
  EXPECT_EQ(CheckedItems().size(), 5u);
  r.SendMessage(WM_COMMAND, ID_REPORT_INVERTSELECTED);
  EXPECT_TRUE(CheckedItems().empty());
  // A plain row selected: only its record.
  CXTPReportRow* first = nullptr;
  for (int i = 0; i < r.GetRows()->GetCount() && !first; ++i) {
    if (!r.GetRows()->GetAt(i)->IsGroupRow()) first = r.GetRows()->GetAt(i);
  }
  r.SetFocusedRow(first);
  r.SendMessage(WM_COMMAND, ID_REPORT_CHECKSELECTED);
  EXPECT_EQ(CheckedItems().size(), 1u);
  EXPECT_EQ(r.GetFirstSelectedRecord(), first->GetRecord());
}

TEST_F(ReportBaseTest, RightButton) {
  Watchdog dog;
  UINT menus = 0;
  UiSetPopupMenuHook([&](HMENU, HWND) -> UINT {
    ++menus;
    return 0;
  });
  ASSERT_TRUE(WaitFaceShowsRows());
  CXTPReportHitTestInfo info;
  ASSERT_TRUE(r.HitTest(CPoint(100, -8), &info));
  ASSERT_EQ(info.m_htCode, xtpReportHitTestHeader);
  UiTestRightClick(r.m_hWnd, POINT{100, -8});
  EXPECT_TRUE(UiPumpUntil([&] { return r.IsFieldChooserVisible() == 1; }, kEventWaitMs));
  EXPECT_EQ(menus, 0u);
  CRect chooser;
  r.GetFieldChooser()->GetWindowRect(&chooser);
  CPoint screen(100, -8);
  r.ClientToScreen(&screen);
  EXPECT_EQ(chooser.TopLeft(), screen);
  r.GetFieldChooser()->ShowAt(0, 0, 0);
  // On the rows the context menu opens.
  UiTestRightClick(r.m_hWnd, POINT{100, 40});
  EXPECT_TRUE(UiPumpUntil([&] { return menus == 1u; }, kEventWaitMs));
  EXPECT_EQ(r.IsFieldChooserVisible(), 0);
  // With the mouse actions off neither happens.
  r.SetMouseActionsEnabled(0);
  UiTestRightClick(r.m_hWnd, POINT{100, -8});
  UiTestRightClick(r.m_hWnd, POINT{100, 40});
  UiPumpUntil([&] { return menus != 1u || r.IsFieldChooserVisible() != 0; }, QuietMs(100));
  EXPECT_EQ(menus, 1u);
  EXPECT_EQ(r.IsFieldChooserVisible(), 0);
  UiSetPopupMenuHook(nullptr);
}

TEST_F(ReportBaseTest, FloatingWindowsFollowTheReport) {
  Watchdog dog;
  r.SendMessage(WM_COMMAND, ID_REPORT_FIELDCHOOSER);
  EXPECT_EQ(r.IsFieldChooserVisible(), 1);
  EXPECT_EQ(r.IsFilterDlgVisible(), 0);
  r.ShowWindow(SW_HIDE);
  EXPECT_EQ(r.IsFieldChooserVisible(), 0);
  r.ShowWindow(SW_SHOW);
  EXPECT_EQ(r.IsFieldChooserVisible(), 1);
  EXPECT_EQ(r.IsFilterDlgVisible(), 0);
  // The toggles close them again; the filter window's close empties its keywords.
  r.SendMessage(WM_COMMAND, ID_REPORT_FIELDCHOOSER);
  EXPECT_EQ(r.IsFieldChooserVisible(), 0);
  r.SendMessage(WM_COMMAND, ID_REPORT_FILTERDLG);
  EXPECT_EQ(r.IsFilterDlgVisible(), 1);
  SetKeywords("红");
  r.SendMessage(WM_COMMAND, ID_REPORT_FILTERDLG);
  EXPECT_EQ(r.IsFilterDlgVisible(), 0);
  EXPECT_EQ(ShownKeys().size(), 5u);
  // The shortcut of the declared-only pair: hide remembers, show brings back.
  r.SendMessage(WM_COMMAND, ID_REPORT_FILTERDLG);
  r.ShowFloatingDialogs(0);
  EXPECT_EQ(r.IsFilterDlgVisible(), 0);
  r.ShowFloatingDialogs(1);
  EXPECT_EQ(r.IsFilterDlgVisible(), 1);
}

// The filter box opens beside the title column, never over it; on a narrow screen it keeps
// inside the screen.
TEST_F(ReportBaseTest, FilterBoxLeavesTheTitleColumnFree) {
  Watchdog dog;
  r.SendMessage(WM_COMMAND, ID_REPORT_FILTERDLG);
  ASSERT_EQ(r.IsFilterDlgVisible(), 1);
  UiFlushFaceCalls();
  QHeaderView* header = static_cast<QTreeView*>(UiFind(r.m_hWnd)->face.data())->header();
  int title = -1;
  for (int section = 0; section < header->count(); ++section)
    if (header->model()->headerData(section, Qt::Horizontal).toString() == QString::fromUtf8(u8"标题")) title = section;
  ASSERT_GE(title, 0);
  CPoint titleRight(header->sectionViewportPosition(title) + header->sectionSize(title), 0);
  r.ClientToScreen(&titleRight);
  CRect box;
  r.GetFilterDlg()->GetWindowRect(&box);
  EXPECT_GE(box.left, titleRight.x);
  EXPECT_LE(box.right, GetSystemMetrics(SM_CXSCREEN));
  UiTestSavePng(host.m_hWnd, "goods_report_filter_beside_title");
  r.SendMessage(WM_COMMAND, ID_REPORT_FILTERDLG);
}

TEST_F(ReportBaseTest, GroupBoxToggleAndConsumedCommand) {
  Watchdog dog;
  r.SendMessage(WM_COMMAND, ID_REPORT_GROUPBOX);
  EXPECT_TRUE(r.IsGroupByVisible());
  r.SendMessage(WM_COMMAND, ID_REPORT_GROUPBOX);
  EXPECT_FALSE(r.IsGroupByVisible());
  int populates = r.populates;
  r.SendMessage(WM_COMMAND, ID_REPORT_CONSUMED);
  UiPumpUntil([&] { return host.commands59393 != 0 || r.populates != populates; }, QuietMs(30));
  EXPECT_EQ(host.commands59393, 0);
  EXPECT_EQ(r.populates, populates);
  EXPECT_EQ(ShownKeys().size(), 5u);
}

TEST_F(ReportBaseTest, StatusTexts) {
  Watchdog dog;
  r.SetStatusText(1);
  EXPECT_STREQ(r.GetPaintManager()->m_strNoItems, "正在加载数据......");
  r.SetStatusText(0);
  EXPECT_STREQ(r.GetPaintManager()->m_strNoItems, "没有找到符合条件的订单");
  r.SetStatusText(-4);
  EXPECT_STREQ(r.GetPaintManager()->m_strNoItems, "空白表格");
  EXPECT_STREQ(r.GetPaintManager()->m_strNoGroupBy, "拖动字段到这里进行分组显示");
  EXPECT_STREQ(r.GetPaintManager()->m_strSortBy, "分类:");
  // The quality icons: one list of four for every report.
  EXPECT_EQ(r.GetImageList(), CGoodsReportCtrlBase::GetSharedImageList());
  EXPECT_EQ(r.GetImageList()->GetImageCount(), 4);
  r.Clear();
  EXPECT_EQ(r.GetRecords()->GetCount(), 0);
  EXPECT_EQ(r.FindRecord(Key(0)), nullptr);
  EXPECT_EQ(r.IsLoaded(), 0);
}

}  // namespace

}  // namespace report_base_test
