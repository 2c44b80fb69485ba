// The report control with tens of thousands of rows: rows past 65,535 show, the selection is
// the owner's (cheap to ask) and survives a removal.
#include <gtest/gtest.h>

#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include <atomic>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Face.h"
#include "platform/ui/ReportControl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"

namespace report_scale_test {

namespace {

void Fill(CXTPReportControl& report, int n) {
  report.AddColumn(new CXTPReportColumn(0, "序号", 60));
  report.AddColumn(new CXTPReportColumn(1, "标题", 300));
  for (int i = 0; i < n; ++i) {
    auto* r = new CXTPReportRecord;
    CString t;
    t.Format("宝贝 %05d", i);
    r->AddItem(new CXTPReportRecordItemNumber(i));
    r->AddItem(new CXTPReportRecordItemText(t));
    report.AddRecord(r);
  }
  report.Populate();
}

class ReportScaleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

TEST_F(ReportScaleTest, WorkersReportScrolledToItsEndShowsItsLastRows) {
  std::atomic<HWND> remote{nullptr};
  std::atomic<bool> quit{false};
  std::thread ui([&] {
    CXTPReportControl report;
    report.CreateEx(0, XTPREPORTCTRL_CLASSNAME, "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
    Fill(report, 70000);
    remote = report.m_hWnd;
    MSG msg;
    while (!quit) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  });
  ASSERT_TRUE(UiPumpUntil([&] { return remote.load() != nullptr; }, 60000));
  UiFlushFaceCalls();
  auto* view = static_cast<QTreeView*>(UiFind(remote)->face.data());
  ASSERT_NE(view, nullptr);
  view->scrollToBottom();
  QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 1);
  // The view asks the worker for the rows it is about to show, then shows them.
  EXPECT_TRUE(UiPumpUntil([&] {
    view->viewport()->repaint();
    return view->model()->data(last).toString() == QString::fromUtf8("\xE5\xAE\x9D\xE8\xB4\x9D 69999");
  }, 20000));
  UiTestSavePng(remote, "report_70000_worker_end");
  quit = true;
  ui.join();
}

TEST_F(ReportScaleTest, SelectionOfManyRowsIsTheOwnersAndSurvivesARemoval) {
  CXTPReportControl report;
  report.CreateEx(0, XTPREPORTCTRL_CLASSNAME, "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
  Fill(report, 50000);
  auto* view = static_cast<QTreeView*>(UiFind(report.m_hWnd)->face.data());
  view->scrollTo(view->model()->index(20000, 0), QAbstractItemView::PositionAtTop);
  int scrolled = view->verticalScrollBar()->value();
  view->selectAll();  // the person selects every row
  EXPECT_EQ(report.GetSelectedRows()->GetCount(), 50000);
  for (int i = 0; i < 50000; i += 250) ASSERT_TRUE(report.GetRows()->GetAt(i)->IsSelected());
  report.RemoveRecordEx(report.GetRecords()->GetAt(10));
  UiFlushFaceCalls();
  EXPECT_EQ(report.GetSelectedRows()->GetCount(), 49999);
  EXPECT_EQ(static_cast<int>(view->selectionModel()->selectedRows().size()), 49999);
  EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
  report.DestroyWindow();
}

}  // namespace

}  // namespace report_scale_test
