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
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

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

// A report of many rows owned by a thread of its own, which runs its message loop and the
// sorts by the first column asked of it.
class WorkersReport {
 public:
  explicit WorkersReport(int rows) : m_thread([this, rows] { Run(rows); }) {}
  ~WorkersReport() {
    m_quit = true;
    m_thread.join();
  }
  // Its face once the report is filled (null when it never was).
  QTreeView* Face() {
    if (!UiPumpUntil([&] { return m_hwnd.load() != nullptr; }, kEventWaitMs)) return nullptr;
    UiFlushFaceCalls();
    return static_cast<QTreeView*>(UiFind(m_hwnd)->face.data());
  }
  HWND Hwnd() const { return m_hwnd; }
  std::atomic<int> sorts{0};

 private:
  void Run(int rows) {
    CXTPReportControl report;
    report.CreateEx(0, XTPREPORTCTRL_CLASSNAME, "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr);
    Fill(report, rows);
    m_hwnd = report.m_hWnd;
    MSG msg;
    while (!m_quit) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      for (; sorts > 0; --sorts) report.SortByColumn(report.GetColumns()->Find(0));
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
  std::atomic<HWND> m_hwnd{nullptr};
  std::atomic<bool> m_quit{false};
  std::thread m_thread;
};

TEST_F(ReportScaleTest, WorkersReportScrolledToItsEndShowsItsLastRows) {
  Watchdog dog;
  WorkersReport worker(70000);
  QTreeView* view = worker.Face();
  ASSERT_NE(view, nullptr);
  view->scrollToBottom();
  QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 1);
  // The view asks the worker for the rows it is about to show, then shows them.
  EXPECT_TRUE(UiPumpUntil([&] {
    view->viewport()->repaint();
    return view->model()->data(last).toString() == QString::fromUtf8("\xE5\xAE\x9D\xE8\xB4\x9D 69999");
  }, kEventWaitMs));
  UiTestSavePng(worker.Hwnd(), "report_70000_worker_end");
}

// A sort puts other records in the same rows: the face is told of the rows in sight only (a
// signal for every row costs each view a measure of every row), yet every row reads anew, those
// in sight at once and those the worker had handed over already once they are scrolled to, and
// the selection moves with its record.
TEST_F(ReportScaleTest, ASortShowsTheNewRowsInSightAndWhereverTheViewScrolls) {
  Watchdog dog;
  WorkersReport worker(20000);
  QTreeView* view = worker.Face();
  ASSERT_NE(view, nullptr);
  auto shows = [&](int row, const char* utf8) {
    return UiPumpUntil([&] {
      view->viewport()->repaint();
      return view->model()->data(view->model()->index(row, 1)).toString() == QString::fromUtf8(utf8);
    }, kEventWaitMs);
  };
  int last = view->model()->rowCount() - 1;
  view->scrollToBottom();
  ASSERT_TRUE(shows(last, "\xE5\xAE\x9D\xE8\xB4\x9D 19999"));  // handed over and kept
  view->scrollToTop();
  ASSERT_TRUE(shows(0, "\xE5\xAE\x9D\xE8\xB4\x9D 00000"));
  view->selectionModel()->select(view->model()->index(10, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  worker.sorts = 2;  // by number: up (as they are), then down
  EXPECT_TRUE(shows(0, "\xE5\xAE\x9D\xE8\xB4\x9D 19999"));
  // The selected record stays selected where the sort put it.
  EXPECT_TRUE(UiPumpUntil([&] { return view->selectionModel()->isRowSelected(last - 10, QModelIndex()); }, kEventWaitMs));
  EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
  view->scrollToBottom();
  EXPECT_TRUE(shows(last, "\xE5\xAE\x9D\xE8\xB4\x9D 00000"));
}

TEST_F(ReportScaleTest, SelectionOfManyRowsIsTheOwnersAndSurvivesARemoval) {
  Watchdog dog;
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
