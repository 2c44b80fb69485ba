// The report control: rows only after Populate, sorting, grouping, filtering, the field
// chooser, frozen columns, notifications, and a report owned by another thread.
#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeView>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ReportControl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace report_control_test {

namespace {

// Numbers its rows in column 0 while they are drawn; every group row starts again at 1.
class NumberedReport : public CXTPReportControl {
 public:
  void DrawRows(CDC* pDC, CRect& rc, int nTopRow, int nRowCount) override {
    int number = 0;
    for (int i = 0; i < nTopRow; ++i) number = GetRows()->GetAt(i)->IsGroupRow() ? 0 : number + 1;
    for (int i = nTopRow; i < nTopRow + nRowCount && i < GetRows()->GetCount(); ++i) {
      CXTPReportRow* row = GetRows()->GetAt(i);
      if (row->IsGroupRow()) {
        number = 0;
        continue;
      }
      CString text;
      text.Format("%d", ++number);
      row->GetRecord()->GetItem(0)->SetCaption(text);
    }
    CXTPReportControl::DrawRows(pDC, rc, nTopRow, nRowCount);
  }
  int noItemsCalls = 0;
  void DrawNoItems(CDC* pDC, const CRect& rc) override {
    ++noItemsCalls;
    GetPaintManager()->m_strNoItems = "空白表格";
    CXTPReportControl::DrawNoItems(pDC, rc);
  }
};

class Host : public CFrameWnd {
 public:
  NumberedReport report;
  int doubleClicks = 0;
  int checks = 0;
  CXTPReportRecordItem* checkedItem = nullptr;
  void OnReportChecked(NMHDR* hdr, LRESULT*) {
    ++checks;
    checkedItem = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(hdr)->pItem;
  }
  CXTPReportRow* doubleClicked = nullptr;
  void OnReportDblClk(NMHDR* hdr, LRESULT*) {
    ++doubleClicks;
    doubleClicked = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(hdr)->pRow;
  }
  std::vector<CXTPReportRow*> clicked;
  void OnReportClick(NMHDR* hdr, LRESULT*) { clicked.push_back(reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(hdr)->pRow); }
  std::vector<CXTPReportRow*> focusNotices;
  void OnReportFocusChanged(NMHDR* hdr, LRESULT*) {
    focusNotices.push_back(reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(hdr)->pRow);
  }
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Host, CFrameWnd)
  ON_NOTIFY(XTP_NM_REPORT_FOCUSCHANGED, 100, OnReportFocusChanged)
  ON_NOTIFY(NM_DBLCLK, 100, OnReportDblClk)
  ON_NOTIFY(NM_CLICK, 100, OnReportClick)
  ON_NOTIFY(XTP_NM_REPORT_CHECKED, 100, OnReportChecked)
END_MESSAGE_MAP()

CXTPReportRecord* ItemRecord(LPCSTR title, LPCSTR category, double price) {
  auto* r = new CXTPReportRecord;
  r->AddItem(new CXTPReportRecordItemNumber(0));
  r->AddItem(new CXTPReportRecordItemText(title));
  r->AddItem(new CXTPReportRecordItemText(category));
  r->AddItem(new CXTPReportRecordItemNumber(price, "%.2f"));
  return r;
}

QTreeView* FaceOf(CWnd& wnd) { return static_cast<QTreeView*>(UiFind(wnd.m_hWnd)->face.data()); }

class ReportControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ASSERT_TRUE(host.Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 500)));
    CRect client;
    host.GetClientRect(&client);
    ASSERT_TRUE(host.report.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, client, &host, 100));
    CXTPReportColumns* columns = host.report.GetColumns();
    host.report.AddColumn(new CXTPReportColumn(0, "序号", 50, FALSE, XTP_REPORT_NOICON, FALSE));
    host.report.AddColumn(new CXTPReportColumn(1, "标题", 300));
    host.report.AddColumn(new CXTPReportColumn(2, "类目", 120));
    host.report.AddColumn(new CXTPReportColumn(3, "价格", 100));
    ASSERT_EQ(columns->GetCount(), 4);
    host.report.AddRecord(ItemRecord("夏季连衣裙", "女装", 199));
    host.report.AddRecord(ItemRecord("纯棉T恤", "男装", 59.5));
    host.report.AddRecord(ItemRecord("雪纺连衣裙", "女装", 89));
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override { host.DestroyWindow(); }

  // Column 0 and column 1 of the rows as shown, after the rows were drawn.
  std::vector<std::pair<CString, CString>> Shown() {
    UiPumpFor(30);
    FaceOf(host.report)->viewport()->repaint();
    std::vector<std::pair<CString, CString>> rows;
    for (int i = 0; i < host.report.GetRows()->GetCount(); ++i) {
      CXTPReportRow* row = host.report.GetRows()->GetAt(i);
      if (row->IsGroupRow()) {
        rows.push_back({"group", static_cast<CXTPReportGroupRow*>(row)->GetCaption()});
        continue;
      }
      CXTPReportRecord* r = row->GetRecord();
      rows.push_back({r->GetItem(0)->GetCaption(nullptr), r->GetItem(1)->GetCaption(nullptr)});
    }
    return rows;
  }

  Host host;
};

TEST_F(ReportControlTest, RowsAppearOnlyAfterPopulate) {
  Watchdog dog;
  EXPECT_EQ(host.report.GetRecords()->GetCount(), 3);
  EXPECT_EQ(host.report.GetRows()->GetCount(), 0);
  EXPECT_EQ(FaceOf(host.report)->model()->rowCount(), 0);
  host.report.Populate();
  EXPECT_EQ(host.report.GetRows()->GetCount(), 3);
  EXPECT_EQ(FaceOf(host.report)->model()->rowCount(), 3);
  EXPECT_EQ(FaceOf(host.report)->model()->columnCount(), 4);
  host.report.BeginUpdate();
  host.report.AddRecord(ItemRecord("牛仔裤", "男装", 129));
  host.report.EndUpdate();
  EXPECT_EQ(host.report.GetRows()->GetCount(), 3);
  host.report.ResetContent();
  EXPECT_EQ(host.report.GetRows()->GetCount(), 0);
  EXPECT_EQ(FaceOf(host.report)->model()->rowCount(), 0);
  EXPECT_GT(host.report.noItemsCalls, 0);
  host.report.SetGridStyle(TRUE, xtpReportGridSolid);
  UiTestSavePng(host.m_hWnd, "report_no_items");
}

// A redraw asked for inside an update (as a batch of row refills asks for one per row) waits
// for the update's end and is not lost there.
TEST_F(ReportControlTest, RedrawInsideAnUpdateShowsOnceItEnds) {
  Watchdog dog;
  host.report.Populate();
  auto shownTitle = [&] {
    UiPumpFor(30);
    QAbstractItemModel* model = FaceOf(host.report)->model();
    return model->data(model->index(0, 1)).toString();
  };
  EXPECT_EQ(shownTitle(), UiQString("夏季连衣裙"));
  host.report.BeginUpdate();
  host.report.BeginUpdate();
  static_cast<CXTPReportRecordItemText*>(host.report.GetRecords()->GetAt(0)->GetItem(1))->SetValue("秋季连衣裙");
  host.report.RedrawControl();
  host.report.EndUpdate();
  EXPECT_EQ(shownTitle(), UiQString("夏季连衣裙"));
  host.report.EndUpdate();
  EXPECT_EQ(shownTitle(), UiQString("秋季连衣裙"));
}

// A record's new values, each in its own update as an upload's answers come, neither lay the
// whole report out again nor are shown one by one: the rows in sight are read anew once, at
// the next paint, showing the last values.
TEST_F(ReportControlTest, RowUpdatesBetweenPaintsAreGathered) {
  Watchdog dog;
  host.report.Populate();
  UiPumpFor(30);
  QAbstractItemModel* model = FaceOf(host.report)->model();
  int layouts = 0, reads = 0;
  QMetaObject::Connection watched[] = {
      QObject::connect(model, &QAbstractItemModel::headerDataChanged, [&] { ++layouts; }),
      QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++layouts; }),
      QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++reads; })};
  auto* title = static_cast<CXTPReportRecordItemText*>(host.report.GetRecords()->GetAt(1)->GetItem(1));
  for (int i = 1; i <= 100; ++i) {
    CString text;
    text.Format("纯棉T恤 第%d次", i);
    host.report.BeginUpdate();
    title->SetValue(text);
    host.report.EndUpdate();
    host.report.RedrawControl();
  }
  UiFlushFaceCalls();
  EXPECT_EQ(layouts, 0) << "an update laid the whole report out";
  EXPECT_EQ(reads, 0) << "an update was shown before the next paint";
  EXPECT_TRUE(UiPumpUntil([&] { return reads > 0; }, kEventWaitMs));
  UiPumpFor(QuietMs(50));
  EXPECT_EQ(reads, 1) << "the updates between two paints were shown one by one";
  EXPECT_EQ(layouts, 0);
  EXPECT_EQ(model->data(model->index(1, 1)).toString(), UiQString("纯棉T恤 第100次"));
  for (const QMetaObject::Connection& c : watched) QObject::disconnect(c);
}

TEST_F(ReportControlTest, SortingKeepsRowNumbersInColumnZero) {
  Watchdog dog;
  host.report.Populate();
  host.report.SortByColumn(host.report.GetColumns()->Find(3));  // by price, ascending
  auto rows = Shown();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], std::make_pair(CString("1"), CString("纯棉T恤")));
  EXPECT_EQ(rows[1], std::make_pair(CString("2"), CString("雪纺连衣裙")));
  EXPECT_EQ(rows[2], std::make_pair(CString("3"), CString("夏季连衣裙")));
  host.report.SortByColumn(host.report.GetColumns()->Find(3));  // again: descending
  rows = Shown();
  EXPECT_EQ(rows[0], std::make_pair(CString("1"), CString("夏季连衣裙")));
  EXPECT_EQ(rows[2], std::make_pair(CString("3"), CString("纯棉T恤")));
  // The displayed cell of a number item follows its format.
  EXPECT_EQ(UiGbk(FaceOf(host.report)->model()->index(0, 3).data().toString()), CString("199.00"));
}

TEST_F(ReportControlTest, GroupRowsCarryCaptionsAndRestartNumbering) {
  Watchdog dog;
  host.report.GetColumns()->GetGroupsOrder()->Add(host.report.GetColumns()->Find(2));
  host.report.Populate();
  auto rows = Shown();
  ASSERT_EQ(rows.size(), 5u);
  // Groups follow their column's order (GBK byte order of the captions here).
  EXPECT_EQ(rows[0], std::make_pair(CString("group"), CString("男装")));
  EXPECT_EQ(rows[1], std::make_pair(CString("1"), CString("纯棉T恤")));
  EXPECT_EQ(rows[2], std::make_pair(CString("group"), CString("女装")));
  EXPECT_EQ(rows[3], std::make_pair(CString("1"), CString("夏季连衣裙")));
  EXPECT_EQ(rows[4], std::make_pair(CString("2"), CString("雪纺连衣裙")));
  EXPECT_EQ(host.report.GetRows()->GetAt(0)->GetRecord(), nullptr);
  EXPECT_EQ(host.report.GetRows()->GetAt(1)->GetParentRow(), host.report.GetRows()->GetAt(0));
}

TEST_F(ReportControlTest, FilterHidesRecordsAndFieldChooserRestoresColumns) {
  Watchdog dog;
  host.report.SetFilterText("连衣裙");
  host.report.Populate();
  EXPECT_EQ(host.report.GetRows()->GetCount(), 2);
  host.report.SetFilterText("");
  host.report.Populate();
  EXPECT_EQ(host.report.GetRows()->GetCount(), 3);

  CXTPReportSubListControl chooser;
  ASSERT_TRUE(chooser.Create(WS_CHILD | LBS_NOTIFY, CRect(0, 0, 100, 100), &host, 200));
  chooser.SetReportCtrl(&host.report);
  EXPECT_EQ(chooser.GetCount(), 0);
  host.report.GetColumns()->Find(2)->SetVisible(FALSE);
  EXPECT_EQ(FaceOf(host.report)->model()->columnCount(), 3);
  ASSERT_EQ(chooser.GetCount(), 1);
  CString line;
  chooser.GetText(0, line);
  EXPECT_EQ(line, CString("类目"));
  chooser.SetCurSel(0);
  host.SendMessage(WM_COMMAND, MAKEWPARAM(200, LBN_DBLCLK), reinterpret_cast<LPARAM>(chooser.m_hWnd));
  EXPECT_TRUE(host.report.GetColumns()->Find(2)->IsVisible());
  EXPECT_EQ(chooser.GetCount(), 0);
  EXPECT_EQ(FaceOf(host.report)->model()->columnCount(), 4);
}

TEST_F(ReportControlTest, FrozenColumnsStayAtTheirPositions) {
  Watchdog dog;
  host.report.SetFreezeColumnsCount(2);
  host.report.Populate();
  QHeaderView* header = FaceOf(host.report)->header();
  header->moveSection(0, 3);  // the user drags a frozen column away
  header->moveSection(3, 1);  // and another one in among the frozen ones
  UiPumpFor(30);
  EXPECT_EQ(header->logicalIndex(0), 0);
  EXPECT_EQ(header->logicalIndex(1), 1);
  header->moveSection(3, 2);  // among the free ones a move is taken
  ASSERT_TRUE(UiPumpUntil([&] { return host.report.GetColumns()->GetAt(2)->GetItemIndex() == 3; }, kEventWaitMs));
  EXPECT_EQ(host.report.GetColumns()->GetAt(0)->GetItemIndex(), 0);
  EXPECT_EQ(host.report.GetColumns()->GetAt(1)->GetItemIndex(), 1);
  EXPECT_EQ(host.report.GetColumns()->GetAt(3)->GetItemIndex(), 2);

  // Scrolled sideways, the frozen columns still answer at the left edge.
  host.report.GetReportHeader()->SetAutoColumnSizing(FALSE);
  host.report.GetColumns()->Find(2)->SetWidth(600);
  host.report.GetColumns()->Find(3)->SetWidth(600);
  QTreeView* view = FaceOf(host.report);
  ASSERT_TRUE(UiPumpUntil([&] { return view->horizontalScrollBar()->maximum() > 300; }, kEventWaitMs));
  view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
  ASSERT_GT(view->horizontalScrollBar()->value(), 300);
  QRect first = view->visualRect(view->model()->index(0, 0));
  CXTPReportColumn* column = nullptr;
  EXPECT_EQ(host.report.HitTest(CPoint(5, first.center().y()), &column), host.report.GetRows()->GetAt(0));
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetItemIndex(), 0);
  UiTestSavePng(host.m_hWnd, "report_frozen_columns_scrolled");
}

// The face shows the columns as wide as the program made them (a narrow check-box column
// too) and writes the cells in the font the program measured them with, so a date-time in a
// column fitted to it is shown whole.
TEST_F(ReportControlTest, ColumnsShowWhatTheirMeasuredWidthHolds) {
  Watchdog dog;
  const char* dateTime = "2026-12-20 16:53:00";
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
  int fitted = dc.GetTextExtent(dateTime).cx + 14;
  host.report.GetReportHeader()->SetAutoColumnSizing(FALSE);
  host.report.GetColumns()->Find(0)->SetWidth(18);
  host.report.GetColumns()->Find(2)->SetWidth(fitted);
  host.report.Populate();
  QTreeView* view = FaceOf(host.report);
  ASSERT_TRUE(UiPumpUntil([&] { return view->header()->sectionSize(2) == fitted; }, kEventWaitMs));
  EXPECT_EQ(view->header()->sectionSize(0), 18);
  // What Qt's item delegate takes for the text and its margins.
  int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  EXPECT_LE(QFontMetrics(view->font()).horizontalAdvance(QString::fromLatin1(dateTime)) + margins, fitted);
}

TEST_F(ReportControlTest, DoubleClickNotifiesWithTheRowAndFocusFollows) {
  Watchdog dog;
  host.report.Populate();
  CXTPReportRow* second = host.report.GetRows()->GetAt(1);
  host.report.SetFocusedRow(second);
  EXPECT_EQ(host.report.GetFocusedRow(), second);
  EXPECT_EQ(host.report.GetSelectedRows()->GetCount(), 1);
  EXPECT_TRUE(second->IsSelected());
  QTreeView* view = FaceOf(host.report);
  QRect cell = view->visualRect(view->model()->index(1, 1));
  UiTestClick(host.report.m_hWnd, POINT{cell.center().x(), cell.center().y()}, TRUE);
  ASSERT_TRUE(UiPumpUntil([&] { return host.doubleClicks == 1; }, kEventWaitMs));
  EXPECT_EQ(host.doubleClicked, second);
  EXPECT_EQ(host.report.HitTest(CPoint(cell.center().x(), cell.center().y())), second);
}

TEST_F(ReportControlTest, UserMovingTheFocusNotifiesTheParentOnce) {
  Watchdog dog;
  host.report.Populate();
  QTreeView* view = FaceOf(host.report);
  QRect cell = view->visualRect(view->model()->index(2, 1));
  UiTestClick(host.report.m_hWnd, POINT{cell.center().x(), cell.center().y()});
  ASSERT_TRUE(UiPumpUntil([&] { return !host.focusNotices.empty(); }, kEventWaitMs));
  EXPECT_EQ(host.focusNotices.back(), host.report.GetRows()->GetAt(2));
  EXPECT_EQ(host.report.GetFocusedRow(), host.report.GetRows()->GetAt(2));
  // A second click on the same row is no news.
  size_t notices = host.focusNotices.size();
  UiTestClick(host.report.m_hWnd, POINT{cell.center().x(), cell.center().y()});
  UiPumpFor(QuietMs(50));
  EXPECT_EQ(host.focusNotices.size(), notices);
}

// Drags a header section with the mouse from its centre to a point of the header.
void DragSection(QHeaderView* header, int logical, QPoint to) {
  QPoint from(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), header->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, from + QPoint(5, 0), Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(ReportControlTest, DraggingHeadersGroupsIntoTheBoxAndHidesOutside) {
  Watchdog dog;
  host.report.ShowGroupBy(TRUE);
  host.report.Populate();
  QHeaderView* header = FaceOf(host.report)->header();
  UiPumpFor(20);
  DragSection(header, 2, QPoint(40, -10));  // into the group-by box above the header
  ASSERT_TRUE(UiPumpUntil([&] { return host.report.GetRows()->GetCount() == 5; }, kEventWaitMs));
  EXPECT_EQ(host.report.GetColumns()->GetGroupsOrder()->GetCount(), 1);
  UiTestSavePng(host.m_hWnd, "report_group_box");
  DragSection(header, 3, QPoint(300, header->height() * 6));  // far out of the header
  ASSERT_TRUE(UiPumpUntil([&] { return !host.report.GetColumns()->Find(3)->IsVisible(); }, kEventWaitMs));
  EXPECT_EQ(FaceOf(host.report)->model()->columnCount(), 3);
}

// The box shown or hidden over rows already there (the toolbar's and the menu's toggle)
// moves the header below it and back, and a header dragged into it groups.
TEST_F(ReportControlTest, GroupBoxToggledOverShownRowsAppearsAndGroups) {
  Watchdog dog;
  host.report.Populate();
  QTreeView* view = FaceOf(host.report);
  QHeaderView* header = view->header();
  UiPumpFor(20);
  int headerTop = header->geometry().top();
  host.report.ShowGroupBy(TRUE);
  ASSERT_TRUE(UiPumpUntil([&] { return header->geometry().top() >= headerTop + 20; }, kEventWaitMs));
  UiTestSavePng(host.m_hWnd, "report_group_box_toggled");
  DragSection(header, 2, QPoint(40, -10));  // 类目: two groups over three rows
  ASSERT_TRUE(UiPumpUntil([&] { return host.report.GetRows()->GetCount() == 5; }, kEventWaitMs));
  host.report.ShowGroupBy(FALSE);
  ASSERT_TRUE(UiPumpUntil([&] { return header->geometry().top() == headerTop; }, kEventWaitMs));
  // Hit tests follow: the row under a point below the header is the first row again.
  QRect first = view->visualRect(view->model()->index(0, 1));
  EXPECT_EQ(host.report.HitTest(CPoint(first.center().x(), first.center().y())), host.report.GetRows()->GetAt(0));
}

TEST_F(ReportControlTest, AutoColumnSizingSharesTheWidthInProportion) {
  Watchdog dog;
  host.report.Populate();
  QTreeView* view = FaceOf(host.report);
  QHeaderView* header = view->header();
  auto total = [&] {
    return header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(3);
  };
  // Once the view has its size and shared it out.
  ASSERT_TRUE(UiPumpUntil([&] { return total() == view->viewport()->width(); }, kEventWaitMs));
  // Column 0 is fixed at 50; the others (300, 120, 100) share the rest as 300 : 120 : 100.
  int room = view->viewport()->width() - 50;
  EXPECT_EQ(header->sectionSize(0), 50);
  EXPECT_NEAR(header->sectionSize(1), room * 300 / 520, 1);
  EXPECT_NEAR(header->sectionSize(2), room * 120 / 520, 1);
  EXPECT_EQ(total(), view->viewport()->width());
  host.report.GetReportHeader()->SetAutoColumnSizing(FALSE);
  EXPECT_EQ(header->sectionSize(1), 300);
}

TEST_F(ReportControlTest, CheckBoxItemTogglesOnItsBoxAndFilterEditFilters) {
  Watchdog dog;
  CXTPReportRecordItem* check = host.report.GetRecords()->GetAt(1)->GetItem(1);
  check->HasCheckbox(TRUE);
  host.report.Populate();
  QTreeView* view = FaceOf(host.report);
  EXPECT_EQ(view->model()->index(1, 1).data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Unchecked));
  QRect cell = view->visualRect(view->model()->index(1, 1));
  UiTestClick(host.report.m_hWnd, POINT{cell.left() + 8, cell.center().y()});
  ASSERT_TRUE(UiPumpUntil([&] { return host.checks == 1; }, kEventWaitMs));
  EXPECT_EQ(host.checkedItem, check);
  EXPECT_TRUE(check->IsChecked());
  EXPECT_EQ(view->model()->index(1, 1).data(Qt::CheckStateRole).toInt(), static_cast<int>(Qt::Checked));
  // A click on the cell's text leaves the box alone.
  UiTestClick(host.report.m_hWnd, POINT{cell.right() - 10, cell.center().y()});
  UiPumpFor(QuietMs(50));
  EXPECT_EQ(host.checks, 1);

  CXTPReportFilterEditControl filter;
  ASSERT_TRUE(filter.Create(WS_CHILD, CRect(0, 0, 100, 20), &host, 201));
  filter.SetReportCtrl(&host.report);
  filter.SetWindowText("T恤");
  EXPECT_EQ(host.report.GetFilterText(), CString("T恤"));
  ASSERT_EQ(host.report.GetRows()->GetCount(), 1);
  EXPECT_EQ(host.report.GetRows()->GetAt(0)->GetRecord(), host.report.GetRecords()->GetAt(1));
}

TEST_F(ReportControlTest, ItemIconsComeFromTheImageList) {
  Watchdog dog;
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1));
  HICON red = CreateSolidIcon(16, 16, RGB(255, 0, 0));
  HICON green = CreateSolidIcon(16, 16, RGB(0, 255, 0));
  EXPECT_EQ(images.Add(red), 0);
  EXPECT_EQ(images.Add(green), 1);
  host.report.SetImageList(&images);
  host.report.GetRecords()->GetAt(0)->GetItem(1)->SetIconIndex(1);
  host.report.Populate();
  QVariant icon = FaceOf(host.report)->model()->index(0, 1).data(Qt::DecorationRole);
  ASSERT_TRUE(icon.canConvert<QImage>());
  EXPECT_EQ(icon.value<QImage>().pixelColor(8, 8), QColor(0, 255, 0));
  EXPECT_FALSE(FaceOf(host.report)->model()->index(1, 1).data(Qt::DecorationRole).isValid());
  DestroyIcon(red);
  DestroyIcon(green);
}

TEST_F(ReportControlTest, ThousandItemRowsGroupedAndUngrouped) {
  Watchdog dog;
  host.report.ResetContent();
  const char* categories[] = {"女装", "男装", "童装", "鞋靴"};
  for (int i = 0; i < 1000; ++i) {
    CString title;
    title.Format("宝贝 %04d 新款", i);
    host.report.AddRecord(ItemRecord(title, categories[i % 4], 10 + (i * 37) % 500));
  }
  host.report.Populate();
  EXPECT_EQ(host.report.GetRows()->GetCount(), 1000);
  host.report.SetTopRow(500);
  EXPECT_EQ(host.report.GetTopRowIndex(), 500);
  // A progress bar along the bottom edge of the rows, as the item reports show while loading.
  CProgressCtrl loading;
  CRect client;
  host.report.GetClientRect(&client);
  ASSERT_TRUE(loading.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(0, client.bottom - 16, client.right, client.bottom),
                             &host.report, 1626));
  loading.SetPos(60);
  CRect bar;
  loading.GetWindowRect(&bar);
  host.report.ScreenToClient(&bar);
  EXPECT_EQ(bar, CRect(0, client.bottom - 16, client.right, client.bottom));
  UiTestSavePng(host.m_hWnd, "report_1000_rows");
  host.report.GetColumns()->GetGroupsOrder()->Add(host.report.GetColumns()->Find(2));
  host.report.Populate();
  EXPECT_EQ(host.report.GetRows()->GetCount(), 1004);
  host.report.SetTopRow(0);
  UiTestSavePng(host.m_hWnd, "report_1000_rows_grouped");
}

// A one-row report made and run by a thread of its own (a task window's), its loop calling
// `turn` between two looks at its messages; End() stops the thread.
class ReportOfAnotherThread {
 public:
  ReportOfAnotherThread(LPCSTR caption, std::function<void(CXTPReportControl&)> turn = nullptr)
      : thread_([this, caption, turn] {
          CXTPReportControl report;
          report.CreateEx(0, XTPREPORTCTRL_CLASSNAME, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr);
          report.AddColumn(new CXTPReportColumn(1, "标题", 200));
          report.AddRecord(ItemRecord(caption, "女装", 1));
          report.Populate();
          remote_ = report.m_hWnd;
          MSG msg;
          while (!quit_) {
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            if (turn) turn(report);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
          }
          report.DestroyWindow();
          ended_ = true;
        }) {}
  ~ReportOfAnotherThread() { End(); }

  // The report's face on the GUI thread, once made: it is made by a posted call that may
  // still wait when the handle is known. Null when it never came.
  QTreeView* View() {
    bool made = UiPumpUntil([&] {
      UiRef w = remote_.load() ? UiFind(remote_) : nullptr;
      return w && w->face;
    }, kEventWaitMs);
    return made ? static_cast<QTreeView*>(UiFind(remote_)->face.data()) : nullptr;
  }
  void End() {
    if (!thread_.joinable()) return;
    quit_ = true;
    EXPECT_TRUE(UiPumpUntil([&] { return ended_.load(); }, kEventWaitMs));
    thread_.join();
  }

 private:
  std::atomic<HWND> remote_{nullptr};
  std::atomic<bool> quit_{false}, ended_{false};
  std::thread thread_;
};

TEST_F(ReportControlTest, ReportOfAnotherThreadHandsOverCaptions) {
  Watchdog dog;
  ReportOfAnotherThread remote("跨线程的宝贝");
  QTreeView* view = remote.View();
  ASSERT_TRUE(view);
  view->viewport()->repaint();  // asks the report's thread for the rows in sight
  EXPECT_TRUE(UiPumpUntil([&] { return UiGbk(view->model()->index(0, 0).data().toString()) == CString("跨线程的宝贝"); }, kEventWaitMs));
  remote.End();
}

// A report whose thread changes its rows many times a second (a task window whose workers
// report their items) answers the face's fetch only when it gets to it. Meanwhile the rows in
// sight show the captions handed over before, never blank cells, and the new ones once they
// come.
TEST_F(ReportControlTest, RowsOfAnotherThreadKeepTheirCaptionsUntilTheNewOnesCome) {
  Watchdog dog;
  std::atomic<int> command{0};  // 1: change the caption and hold the thread
  std::atomic<bool> held{false}, release{false};
  ReportOfAnotherThread remote("上传中", [&](CXTPReportControl& report) {
    if (command.exchange(0) != 1) return;
    static_cast<CXTPReportRecordItemText*>(report.GetRecords()->GetAt(0)->GetItem(1))->SetValue("上传成功");
    report.RedrawControl();
    report.FlushRedraw();
    held = true;
    while (!release) Sleep(5);
  });
  QTreeView* view = remote.View();
  ASSERT_TRUE(view);
  auto shown = [&] {
    view->viewport()->repaint();
    return UiGbk(view->model()->index(0, 0).data().toString());
  };
  ASSERT_TRUE(UiPumpUntil([&] { return shown() == CString("上传中"); }, kEventWaitMs));
  command = 1;
  ASSERT_TRUE(UiPumpUntil([&] { return held.load(); }, kEventWaitMs));
  // The refresh reaches the face while the report's thread answers no fetch.
  UiPumpFor(QuietMs(200));
  EXPECT_EQ(shown(), CString("上传中"));
  release = true;
  EXPECT_TRUE(UiPumpUntil([&] { return shown() == CString("上传成功"); }, kEventWaitMs));
  remote.End();
}

}  // namespace

}  // namespace report_control_test

// Every list shows its last row cut by the bottom edge. A click on that row selects that row,
// focuses it and is the row the list's commands act on, whatever the view scrolls to bring it
// into sight: the row under the pointer when the button went down. On the on-sale list a
// click on 轻薄保湿面霜 35号 must never highlight 新款碎花雪纺连衣裙 2号 (复制宝贝ID and
// 宝贝描述图片搬家 would act on it while the docked editor shows 35号).
namespace report_control_test {

namespace {

struct CutRowCase {
  const char* name;
  int frozen;  // leading columns frozen, as the item lists freeze theirs
  int column;  // the column clicked
};

class PartlyShownRowClick : public ReportControlTest, public ::testing::WithParamInterface<CutRowCase> {};

}  // namespace

TEST_P(PartlyShownRowClick, SelectsTheRowClicked) {
  Watchdog dog;
  for (int i = 0; i < 12; ++i) host.report.AddRecord(ItemRecord("保湿面霜", "护肤", 10 + i));
  host.report.SetFreezeColumnsCount(GetParam().frozen);
  host.report.Populate();
  QTreeView* view = FaceOf(host.report);
  const int rowHeight = view->visualRect(view->model()->index(0, 1)).height();
  const int header = view->header()->isHidden() ? 0 : view->header()->height();
  // Three rows and a half in sight, and a horizontal scroll bar's room.
  host.report.MoveWindow(0, 0, 300, header + rowHeight * 7 / 2 + 24);
  UiPumpFor(100);
  int cut = -1;
  for (int r = 0; r < view->model()->rowCount() && cut < 0; ++r) {
    QRect rect = view->visualRect(view->model()->index(r, GetParam().column));
    if (rect.top() < view->viewport()->height() && rect.bottom() >= view->viewport()->height()) cut = r;
  }
  ASSERT_GT(cut, 0) << "no row is cut by the bottom edge";
  QRect cell = view->visualRect(view->model()->index(cut, GetParam().column));
  POINT at{cell.center().x(), (cell.top() + view->viewport()->height()) / 2};
  CXTPReportRow* clicked = host.report.HitTest(CPoint(at.x, at.y));
  ASSERT_EQ(clicked, host.report.GetRows()->GetAt(cut));
  UiTestClick(host.report.m_hWnd, at);
  UiPumpFor(QuietMs(200));
  EXPECT_EQ(host.report.GetSelectedRows()->GetCount(), 1);
  EXPECT_TRUE(clicked->IsSelected()) << "the row clicked is not selected";
  EXPECT_EQ(host.report.GetFocusedRow(), clicked);
  EXPECT_TRUE(view->selectionModel()->isRowSelected(cut, QModelIndex())) << "the list highlights another row";
}

// The same press on the frozen columns' own view, as a person's pointer reaches it; the view
// then scrolls before the report's thread handles the press, which must still tell the parent
// of the row that was clicked.
TEST_F(ReportControlTest, PressOnFrozenColumnsNamesTheRowUnderThePointer) {
  Watchdog dog;
  for (int i = 0; i < 12; ++i) host.report.AddRecord(ItemRecord("保湿面霜", "护肤", 10 + i));
  host.report.SetFreezeColumnsCount(2);
  host.report.Populate();
  QTreeView* view = FaceOf(host.report);
  const int rowHeight = view->visualRect(view->model()->index(0, 1)).height();
  const int header = view->header()->isHidden() ? 0 : view->header()->height();
  host.report.MoveWindow(0, 0, 300, header + rowHeight * 7 / 2 + 24);
  UiPumpFor(100);
  QTreeView* frozen = nullptr;
  for (QTreeView* child : view->findChildren<QTreeView*>())
    if (child->isVisible()) frozen = child;
  ASSERT_NE(frozen, nullptr);
  const int cut = 3;  // three rows and a half in sight
  QRect cell = frozen->visualRect(frozen->model()->index(cut, 1));
  ASSERT_LT(cell.top(), view->viewport()->height());
  QPoint at(cell.center().x(), (cell.top() + view->viewport()->height()) / 2);
  CXTPReportRow* row = host.report.GetRows()->GetAt(cut);
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), frozen->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(frozen->viewport(), &event);
  }
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 1);  // before the press is handled
  UiPumpFor(QuietMs(200));
  EXPECT_TRUE(row->IsSelected());
  EXPECT_EQ(host.report.GetSelectedRows()->GetCount(), 1);
  EXPECT_EQ(host.report.GetFocusedRow(), row);
  ASSERT_EQ(host.clicked.size(), 1u);
  EXPECT_EQ(host.clicked[0], row) << "the parent is told of another row";
}

INSTANTIATE_TEST_SUITE_P(Lists, PartlyShownRowClick,
                         ::testing::Values(CutRowCase{"Plain", 0, 1}, CutRowCase{"FrozenColumn", 2, 1},
                                           CutRowCase{"BesideFrozen", 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace report_control_test
