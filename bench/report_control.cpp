// Fills a report control with 100,000 records of 45 columns, populates it, shows the first
// screen and scrolls through every row page by page; then does the same with a plain Qt
// table model over the same texts in the same kind of view. Prints both times, their ratio
// (plain / report: 1.0 means as fast as the plain model) and the time until the report's
// first screen of rows was visible.
#include <QtCore/QAbstractTableModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ReportControl.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "PlainTable.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 45;
bool IsNumberColumn(int c) { return c % 5 == 3; }

CString CellText(int row, int c) {
  CString s;
  if (c == 1) s.Format("宝贝标题 %06d 夏季新款连衣裙", row);
  else s.Format("值%d-%d", c, row % 977);
  return s;
}

int g_pages = 0;

void Configure(QTreeView* view) {
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->header()->setStretchLastSection(false);
}

double RunReport(double* firstScreenMs) {
  auto start = BenchClock::now();
  CFrameWnd* frame = new CFrameWnd;
  frame->Create(nullptr, "report", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800));
  CXTPReportControl report;
  CRect client;
  frame->GetClientRect(&client);
  report.Create(WS_CHILD | WS_VISIBLE, client, frame, 100);
  report.GetReportHeader()->SetAutoColumnSizing(FALSE);  // 100-pixel columns, as the plain view
  for (int c = 0; c < kColumns; ++c) {
    CString caption;
    caption.Format("列%d", c);
    report.AddColumn(new CXTPReportColumn(c, caption, 100));
  }
  report.BeginUpdate();
  for (int r = 0; r < kRows; ++r) {
    auto* record = new CXTPReportRecord;
    for (int c = 0; c < kColumns; ++c) {
      if (IsNumberColumn(c)) record->AddItem(new CXTPReportRecordItemNumber(r * 0.5 + c));
      else record->AddItem(new CXTPReportRecordItemText(CellText(r, c)));
    }
    report.AddRecord(record);
  }
  report.EndUpdate();
  report.Populate();
  frame->ShowWindow(SW_SHOW);
  auto* view = static_cast<QTreeView*>(UiFind(report.m_hWnd)->face.data());
  BenchShowFirstScreen(view);
  *firstScreenMs = BenchMs(start);
  g_pages = BenchScrollThrough(view);
  double total = BenchMs(start);
  frame->DestroyWindow();
  return total;
}

double RunPlain() {
  auto start = BenchClock::now();
  auto* model = new PlainTableModel(kColumns);
  model->rows.resize(kRows);
  for (int r = 0; r < kRows; ++r) {
    auto& row = model->rows[static_cast<size_t>(r)];
    row.reserve(kColumns);
    for (int c = 0; c < kColumns; ++c) {
      if (IsNumberColumn(c)) row.push_back(QString::number(r * 0.5 + c, 'f', 0));
      else row.push_back(UiQString(CellText(r, c)));
    }
  }
  double total = BenchRunPlainTree(start, model, 100, Configure, &g_pages);
  delete model;
  return total;
}

}  // namespace

int main() {
  UiTestInitialize();
  double firstScreen = 0;
  double report = RunReport(&firstScreen);
  double plain = RunPlain();
  std::printf("report control: %d records x %d columns, populate + first screen %.0f ms, + scrolling through %.0f ms\n",
              kRows, kColumns, firstScreen, report);
  std::printf("plain Qt table model, same data and view: %.0f ms (%d pages each)\n", plain, g_pages);
  std::printf("ratio plain / report: %.2f (target >= 0.5)\n", plain / report);
  return 0;
}
