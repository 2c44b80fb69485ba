// Pictures for review (written when MERCHORA_PNG_DIR names a folder): a goods report of 1,000
// items loaded from the user database, the same grouped by quality score and local state, the
// report while it loads, the field chooser, the filter window with two keywords and the
// context menu, each reached the way a seller reaches it.
#include "itemlists/tests/ReportFixture.h"
#include "platform/ui/Menu.h"
#include "platform/user/tests/UserTestSupport.h"

namespace goods_report_pictures_test {

namespace {

using liststest::ReportFixture;
using liststest::ScratchItems;
using liststest::ShopItem;

// Takes its picture when the first row of a load arrives: the report is empty, says it is
// loading and shows its progress bar.
class PicturedReport : public CGoodsReportCtrl {
 public:
  bool pictureFirstRow = false;
  bool sawLoadingText = false;
  bool sawProgress = false;
  LRESULT OnRow(WPARAM w, LPARAM l) {
    if (pictureFirstRow && GetRecords()->GetCount() == 0) {
      pictureFirstRow = false;
      sawLoadingText = CString(GetPaintManager()->m_strNoItems) == "正在加载数据......";
      sawProgress = GetProgressCtrl()->IsWindowVisible() != FALSE;
      UiPumpFor(30);
      UiTestSavePng(GetParent()->m_hWnd, "goods_report_loading");
    }
    return OnRowAdded(w, l);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PicturedReport, CGoodsReportCtrl)
  ON_MESSAGE(WM_GOODSREPORT_ROWADDED, OnRow)
END_MESSAGE_MAP()

class GoodsReportPicturesTest : public ReportFixture {
 protected:
  void SetUp() override {
    std::vector<CGoodsInfo> items;
    const int states[] = {1, 2, 4, 8};
    for (int i = 0; i < 1000; ++i) items.push_back(ShopItem(i, states[(i / 7) % 4]));
    store.Insert(items);
    MakeReport(r, 1);
    r.SetQuery("select * from local_items where item_state < 16 order by num_iid");
  }
  void Load() {
    r.SendMessage(WM_COMMAND, ID_REPORT_REFRESH);
    // The worker hides the progress bar after the load's end message: the load is over
    // once every row is there and the bar is gone.
    UiPumpUntil([&] { return r.GetRows()->GetCount() >= 1000 && !r.GetProgressCtrl()->IsWindowVisible(); },
                kEventWaitMs);
    UiPumpFor(50);  // the faces painted
  }
  ScratchItems store;
  PicturedReport r;
};

TEST_F(GoodsReportPicturesTest, PlainGroupedAndLoading) {
  Watchdog dog;
  r.pictureFirstRow = true;
  Load();
  ASSERT_EQ(r.GetRows()->GetCount(), 1000);
  EXPECT_TRUE(r.sawLoadingText);
  EXPECT_TRUE(r.sawProgress);
  EXPECT_FALSE(r.GetProgressCtrl()->IsWindowVisible());
  UiTestSavePng(host.m_hWnd, "goods_report_plain");

  // Quality scores as the score command would set them, then grouped by score and state.
  const int scores[] = {92, 85, 60, 33, 12, 5, 0, -1};
  for (int i = 0; i < r.GetRecords()->GetCount(); ++i) {
    auto* row = static_cast<CBatchGoodsReportRecord*>(r.GetRecords()->GetAt(i));
    row->GetFaceCell()->SetScore(scores[i % 8]);
  }
  // A keyword leaves 200 rows, so that several groups share the first screen.
  r.GetFilterDlg()->GetDlgItem(IDC_FILTER_EDIT)->SetWindowText("连衣裙");
  CXTPReportColumns* columns = r.GetColumns();
  columns->Find(44 + 2)->SetVisible(TRUE);
  r.SendMessage(WM_COMMAND, ID_REPORT_GROUPBOX);
  columns->GetGroupsOrder()->Add(columns->Find(44 + 2));
  columns->GetGroupsOrder()->Add(columns->Find(29 + 2));
  r.Populate();
  UiPumpFor(50);
  CXTPReportRows* rows = r.GetRows();
  ASSERT_TRUE(rows->GetAt(0)->IsGroupRow());
  EXPECT_STREQ(static_cast<CXTPReportGroupRow*>(rows->GetAt(0))->GetCaption(), "没有分数");  // the lowest scores first
  EXPECT_TRUE(rows->GetAt(1)->IsGroupRow());
  // Row numbers start again below every group row, nested ones included.
  r.PrepareRows(0, rows->GetCount());
  int number = 0, restarts = 0;
  for (int i = 0; i < rows->GetCount(); ++i) {
    if (rows->GetAt(i)->IsGroupRow()) {
      restarts += number > 0 ? 1 : 0;
      number = 0;
      continue;
    }
    EXPECT_EQ(std::string(rows->GetAt(i)->GetRecord()->GetItem(0)->GetCaption(nullptr)), std::to_string(++number));
  }
  EXPECT_GT(restarts, 4);
  UiTestSavePng(host.m_hWnd, "goods_report_grouped");
}

TEST_F(GoodsReportPicturesTest, FloatingWindowsAndMenu) {
  Watchdog dog;
  Load();
  r.SendMessage(WM_COMMAND, ID_REPORT_FIELDCHOOSER);
  UiPumpFor(50);
  ASSERT_EQ(r.IsFieldChooserVisible(), 1);
  UiTestSavePng(r.GetFieldChooser()->m_hWnd, "goods_report_field_chooser");
  r.SendMessage(WM_COMMAND, ID_REPORT_FIELDCHOOSER);

  r.SendMessage(WM_COMMAND, ID_REPORT_FILTERDLG);
  r.GetFilterDlg()->GetDlgItem(IDC_FILTER_EDIT)->SetWindowText("连衣裙\r\n本地修改");
  UiPumpUntil([&] { return r.GetRows()->GetCount() == 100; }, kEventWaitMs);
  ASSERT_EQ(r.IsFilterDlgVisible(), 1);
  EXPECT_EQ(r.GetRows()->GetCount(), 100);  // titles 0 and 9 of every ten, edit state 8 of every fifth
  UiTestSavePng(r.GetFilterDlg()->m_hWnd, "goods_report_filter");
  UiTestSavePng(host.m_hWnd, "goods_report_filtered");
  r.SendMessage(WM_COMMAND, ID_REPORT_FILTERDLG);

  bool pictured = false;
  UiSetPopupMenuHook([&](HMENU, HWND) -> UINT {
    UiTestSaveOpenMenuPng("goods_report_menu");
    pictured = true;
    return 0;
  });
  ASSERT_TRUE(WaitFaceShowsRows());
  UiTestRightClick(r.m_hWnd, POINT{300, 120});
  UiPumpUntil([&] { return pictured; }, kEventWaitMs);
  UiSetPopupMenuHook(nullptr);
  EXPECT_TRUE(pictured);
}

}  // namespace

}  // namespace goods_report_pictures_test
