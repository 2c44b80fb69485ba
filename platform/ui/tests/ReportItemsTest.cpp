// The report's rows and items beyond plain cells: nested group rows collapsed and expanded by
// clicks and keys, preview lines, hit tests by area, self-drawn cells and their clicks,
// in-cell editing and check boxes with their hooks in order, records reordered by dragging,
// and self-drawn cells of a report on its own user-interface thread fed by a worker.
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shell/Clipboard.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/ReportControl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "platform/ui/WinThread.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace report_items_test {

namespace {

// Each fixture test builds a frame holding a report of five records, drives it with synthesized
// mouse and key input, and pumps the message loop until the expected effect shows. Items and the
// frame append to this one log, so the order of its entries is the order in which hooks and
// notices ran; the fixture empties it before each test. The threaded test instead shares window
// handles and a thread id through atomics, and its worker hands records over by posted messages.
// The last test needs no window: it follows item ownership in a record by counting live items.
std::vector<std::string> g_log;

// Groups prices in bands: every price of one band falls into one group row.
class PriceItem : public CXTPReportRecordItemNumber {
 public:
  explicit PriceItem(double price) : CXTPReportRecordItemNumber(price, "%.2f") {}
  // A price of exactly 100 falls in the upper band. Of the fixture's prices, 59.5 and 89 go below;
  // 129, 199 and 349 go above.
  CString GetGroupCaption(CXTPReportColumn*) override { return GetValue() >= 100 ? "百元以上" : "百元以下"; }
  // Zero means the record belongs to the given group row. The comparison is by band caption, so
  // 199 and 349 match the same row although their values differ. The counter lets a test prove
  // that grouping came through here.
  int CompareGroupCaption(CXTPReportColumn* pColumn, CXTPReportGroupRow* pGroupRow) override {
    ++compares;
    return std::strcmp(GetGroupCaption(pColumn), pGroupRow->GetCaption());
  }
  static int compares;
};
int PriceItem::compares = 0;

// A demo bar with a close box at its right end, drawn by the item; the close box's place in
// cell coordinates is kept for clicks.
class BarItem : public CXTPReportRecordItem {
 public:
  explicit BarItem(int percent) : m_percent(percent) { SetSelfDrawn(TRUE); }
  // The bar's full length is the cell's width less 26: 2 at the left, 20 for the close box and a
  // gap of 4. In a cell 160 wide at 99 percent it is 134 * 99 / 100 = 132 long, ending at 134,
  // while the close box starts at 140.
  int Draw(XTP_REPORTRECORDITEM_DRAWARGS* args) override {
    CRect rc = args->rcItem;
    ++draws;
    drawThread = GetCurrentThreadId();
    CRect bar(rc.left + 2, rc.top + 3, rc.left + 2 + (rc.Width() - 26) * m_percent / 100, rc.bottom - 3);
    args->pDC->FillSolidRect(&bar, RGB(255, 0, 0));
    // Set anew on every draw, so a click is judged against the place last drawn.
    m_close = CRect(rc.right - 20, rc.top + 2, rc.right - 2, rc.bottom - 2);
    DrawFrameControl(args->pDC->GetSafeHdc(), &m_close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    return 0;
  }
  // The point is kept for any click, inside the box or not, so a test can tell a click that missed
  // the box from one that never arrived.
  void OnClick(XTP_REPORTRECORDITEM_CLICKARGS* args) override {
    lastClick = args->CellPoint();
    if (m_close.PtInRect(lastClick)) ++closes;
  }
  int m_percent;
  CRect m_close;
  CPoint lastClick{-1, -1};
  int closes = 0;
  // Atomic, as is the thread id below, because drawing happens on the report's own thread while a
  // test may read from another.
  std::atomic<int> draws{0};
  std::atomic<DWORD> drawThread{0};
};

class LoggedText : public CXTPReportRecordItemText {
 public:
  using CXTPReportRecordItemText::CXTPReportRecordItemText;
  // Logged before the base class handles the text, so this entry precedes anything the base call
  // sets off.
  void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* args, LPCSTR text) override {
    g_log.push_back(std::string("item edit ") + text);
    CXTPReportRecordItemText::OnEditChanged(args, text);
  }
  // The state read here is already the new one: the first click on an empty box logs "item
  // checked".
  void OnCheckedChanged(XTP_REPORTRECORDITEM_ARGS*) override {
    g_log.push_back(IsChecked() ? "item checked" : "item unchecked");
  }
};

// The report is a member and a child window of the frame, so its notices arrive here as WM_NOTIFY
// under the child id 100.
class Host : public CFrameWnd {
 public:
  CXTPReportControl report;
  // Handed back as the result of the drop notice; a nonzero value refuses the drop.
  LRESULT refuseDrop = 0;
  void OnChecked(NMHDR* hdr, LRESULT*) {
    auto* nm = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(hdr);
    g_log.push_back(nm->pItem->IsChecked() ? "notify checked" : "notify unchecked");
  }
  // Reads the caption back from the item, so the entry shows whether the new text was already
  // stored when the parent was told.
  void OnValueChanged(NMHDR* hdr, LRESULT*) {
    auto* nm = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(hdr);
    g_log.push_back(std::string("notify value ") + nm->pItem->GetCaption(nm->pColumn).GetString());
  }
  void OnExpanded(NMHDR*, LRESULT*) { g_log.push_back("expanded"); }
  // Serves three notices and tells them apart by their code. A drop on the lower half of a row
  // gives "drop 1 below" and that row's title. The begin notice has no target record, so its entry
  // ends after the count, as in "begin 1".
  void OnDragNotice(NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<XTP_NM_REPORTDRAGDROP*>(hdr);
    std::string entry = hdr->code == XTP_NM_REPORT_BEGINDRAG ? "begin" : hdr->code == XTP_NM_REPORT_DROP ? "drop" : "dropped";
    entry += " " + std::to_string(nm->pRecords->GetCount());
    if (nm->pTargetRecord) entry += nm->bAbove ? " above " : " below ";
    if (nm->pTargetRecord) entry += nm->pTargetRecord->GetItem(1)->GetCaption(nullptr).GetString();
    g_log.push_back(entry);
    *result = hdr->code == XTP_NM_REPORT_DROP ? refuseDrop : 0;
  }
  // The base class deletes the frame here. This one is a member of the test fixture, not a heap
  // object, so that must not happen.
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
// The id 100 in these entries must equal the one the fixture passes when creating the report, or
// no handler runs.
BEGIN_MESSAGE_MAP(Host, CFrameWnd)
  ON_NOTIFY(XTP_NM_REPORT_CHECKED, 100, OnChecked)
  ON_NOTIFY(XTP_NM_REPORT_VALUECHANGED, 100, OnValueChanged)
  ON_NOTIFY(XTP_NM_REPORT_ROWEXPANDED, 100, OnExpanded)
  ON_NOTIFY(XTP_NM_REPORT_BEGINDRAG, 100, OnDragNotice)
  ON_NOTIFY(XTP_NM_REPORT_DROP, 100, OnDragNotice)
  ON_NOTIFY(XTP_NM_REPORT_RECORDS_DROPPED, 100, OnDragNotice)
END_MESSAGE_MAP()

// Columns: 0 number, 1 title, 2 category, 3 brand, 4 price, 5 demo bar.
CXTPReportRecord* Item(LPCSTR title, LPCSTR category, LPCSTR brand, double price, LPCSTR preview = nullptr) {
  // The order of the AddItem calls fixes the item indexes that columns and tests refer to, so a
  // new item belongs at the end.
  auto* r = new CXTPReportRecord;
  r->AddItem(new CXTPReportRecordItemNumber(0));
  r->AddItem(new LoggedText(title));
  r->AddItem(new CXTPReportRecordItemText(category));
  r->AddItem(new CXTPReportRecordItemText(brand));
  r->AddItem(new PriceItem(price));
  // The bar's percentage is the whole part of the price modulo 100: 199 gives 99, 59.5 gives 59,
  // 349 gives 49.
  r->AddItem(new BarItem(static_cast<int>(price) % 100));
  if (preview) r->SetPreviewItem(new CXTPReportRecordItemPreview(preview));
  return r;
}

// The window must be known to UiFind, whose result is used unchecked. The face itself can still be
// null for a while after creation; the threaded test waits for that.
QTreeView* FaceOf(HWND hwnd) { return static_cast<QTreeView*>(UiFind(hwnd)->face.data()); }

// The centre of a shown row's cell in client coordinates (the record part of the row).
POINT CellCentre(HWND report, int row, int column) {
  QTreeView* view = FaceOf(report);
  QRect cell = view->visualRect(view->model()->index(row, column));
  // Measured from the top and not from the vertical middle, which in a row with preview lines
  // could lie in the preview.
  return POINT{cell.center().x(), cell.top() + 8};
}

// The cell editor open over the view (closed ones may linger hidden).
QLineEdit* OpenEditor(QTreeView* view) {
  for (QLineEdit* e : view->findChildren<QLineEdit*>()) {
    if (e->isVisible()) return e;
  }
  return nullptr;
}

// Delivered straight to the view and handled before the call returns, so the window needs no
// keyboard focus from the system.
void SendKey(HWND report, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(FaceOf(report), &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(FaceOf(report), &release);
}

// Records 0 to 4 stand in the order added below, and the tests address them by these indexes.
// Populate is left to each test, so that grouping, editing or filters can be set first.
class ReportItemsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    // The log is global and would otherwise carry entries over from the test before.
    g_log.clear();
    ASSERT_TRUE(host.Create(nullptr, "宝贝分组", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 520)));
    CRect client;
    host.GetClientRect(&client);
    ASSERT_TRUE(host.report.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, client, &host, 100));
    CXTPReportControl& r = host.report;
    r.AddColumn(new CXTPReportColumn(0, "序号", 40, FALSE));
    r.AddColumn(new CXTPReportColumn(1, "标题", 220));
    r.AddColumn(new CXTPReportColumn(2, "类目", 80));
    r.AddColumn(new CXTPReportColumn(3, "品牌", 80));
    r.AddColumn(new CXTPReportColumn(4, "价格", 80));
    r.AddColumn(new CXTPReportColumn(5, "进度", 160));
    // The line break inside this preview makes it two lines, which gives the row the extra height
    // the hit test relies on.
    r.AddRecord(Item("夏季连衣裙", "女装", "耐克", 199, "【错误原因】：图片上传失败\r\n请检查网络后重试"));
    r.AddRecord(Item("纯棉T恤", "男装", "耐克", 59.5));
    r.AddRecord(Item("雪纺连衣裙", "女装", "阿迪达斯", 89, "库存不足"));
    r.AddRecord(Item("运动短裤", "男装", "李宁", 129));
    r.AddRecord(Item("真丝衬衫", "女装", "耐克", 349));
    host.ShowWindow(SW_SHOW);
  }
  // The window goes while the frame object is still whole; the fixture destroys its members only
  // afterwards.
  void TearDown() override { host.DestroyWindow(); }
  // The order of the indexes is the nesting: {2, 4} puts price bands inside categories. The short
  // pump lets the view catch up with the new rows before a test measures or clicks them.
  void GroupBy(std::initializer_list<int> itemIndexes) {
    for (int i : itemIndexes) host.report.GetColumns()->GetGroupsOrder()->Add(host.report.GetColumns()->Find(i));
    host.report.Populate();
    UiPumpFor(20);
  }
  // Each shown row as "g<depth>:<caption>" or its title.
  std::vector<std::string> Shown() {
    // Walks the report's current row list, so rows hidden under a collapsed group are absent.
    std::vector<std::string> rows;
    for (int i = 0; i < host.report.GetRows()->GetCount(); ++i) {
      CXTPReportRow* row = host.report.GetRows()->GetAt(i);
      if (row->IsGroupRow())
        rows.push_back("g" + std::to_string(row->GetTreeDepth()) + ":" + static_cast<CXTPReportGroupRow*>(row)->GetCaption().GetString());
      else
        rows.push_back(row->GetRecord()->GetItem(1)->GetCaption(nullptr).GetString());
    }
    return rows;
  }
  Host host;
};

TEST_F(ReportItemsTest, NestedGroupsByTwoColumnsWithChildRows) {
  Watchdog dog;
  // The counter is static and outlives a test, so it starts from zero here for the check below to
  // mean anything.
  PriceItem::compares = 0;
  GroupBy({2, 4});
  // Groups follow the sorted values of their columns (prices ascending).
  EXPECT_EQ(Shown(), (std::vector<std::string>{"g0:男装", "g1:百元以下", "纯棉T恤", "g1:百元以上", "运动短裤", "g0:女装",
                                               "g1:百元以下", "雪纺连衣裙", "g1:百元以上", "夏季连衣裙", "真丝衬衫"}));
  EXPECT_GT(PriceItem::compares, 0);  // the band's own comparison decides the group
  // Row 5 is "g0:女装" in the list just checked. Its children are the two bands, and the second,
  // 百元以上, holds 夏季连衣裙 and 真丝衬衫.
  CXTPReportRow* women = host.report.GetRows()->GetAt(5);
  ASSERT_TRUE(women->HasChildren());
  ASSERT_EQ(women->GetChilds()->GetCount(), 2);
  CXTPReportRow* upper = women->GetChilds()->GetAt(1);
  EXPECT_EQ(upper->GetParentRow(), women);
  ASSERT_EQ(upper->GetChilds()->GetCount(), 2);
  EXPECT_EQ(upper->GetChilds()->GetAt(1)->GetTreeDepth(), 2);
  EXPECT_EQ(upper->GetChilds()->GetAt(1)->GetParentRow(), upper);
  EXPECT_EQ(static_cast<CXTPReportGroupRow*>(upper)->GetColumn()->GetItemIndex(), 4);
  // A record row has no child list of its own, yet answers as an empty one.
  CXTPReportRow* leaf = upper->GetChilds()->GetAt(0);
  EXPECT_FALSE(leaf->HasChildren());
  EXPECT_EQ(leaf->GetChilds()->GetCount(), 0);
  EXPECT_EQ(leaf->GetChilds()->GetAt(0), nullptr);
  // The view's model is flat: group rows and record rows at any depth count as top-level rows, 2 +
  // 4 + 5 = 11.
  EXPECT_EQ(FaceOf(host.report.m_hWnd)->model()->rowCount(), 11);
  host.report.ShowGroupBy(TRUE);
  host.report.EnablePreviewMode(TRUE);
  // Row 1 is the lower band under 男装; closing it puts one collapsed group into the saved picture.
  host.report.GetRows()->GetAt(1)->SetExpanded(FALSE);
  UiTestSavePng(host.m_hWnd, "report_nested_groups_preview_bars");
}

TEST_F(ReportItemsTest, GroupsCollapseByClickKeyAndDoubleClickAndPopulateKeepsThem) {
  Watchdog dog;
  GroupBy({2, 4});
  CXTPReportRow* women = host.report.GetRows()->GetAt(5);
  // Held as a record and not as a row, because it is looked up again after Populate.
  CXTPReportRecord* silk = host.report.GetRows()->GetAt(10)->GetRecord();
  // The last row lies two levels below the group about to close, so the focus has to move off a
  // row that disappears.
  host.report.SetFocusedRow(host.report.GetRows()->GetAt(10));
  // A click on the women's group button collapses it: its four rows go, the focus moves up.
  POINT button{women->GetTreeDepth() * 16 + 8, CellCentre(host.report.m_hWnd, 5, 1).y};
  // The button's x grows by 16 for each level of depth; this group is at depth 0, so the click
  // lands at x 8.
  UiTestClick(host.report.m_hWnd, button);
  // Two bands and three records lie under the group, so 11 - 5 = 6 rows stay.
  ASSERT_TRUE(UiPumpUntil([&] { return host.report.GetRows()->GetCount() == 6; }, kEventWaitMs));
  EXPECT_FALSE(women->IsExpanded());
  // A hidden row keeps its place in its parent's child list but has no index among the shown rows.
  EXPECT_EQ(women->GetChilds()->GetAt(0)->GetIndex(), -1);
  EXPECT_EQ(host.report.GetFocusedRow(), women);
  // Collapsing sends the same notice as expanding, and one click sends it once.
  EXPECT_EQ(g_log, std::vector<std::string>{"expanded"});
  // The right arrow on the focused group row opens it again; the left arrow closes it.
  SendKey(host.report.m_hWnd, Qt::Key_Right);
  ASSERT_TRUE(UiPumpUntil([&] { return host.report.GetRows()->GetCount() == 11; }, kEventWaitMs));
  SendKey(host.report.m_hWnd, Qt::Key_Left);
  ASSERT_TRUE(UiPumpUntil([&] { return host.report.GetRows()->GetCount() == 6; }, kEventWaitMs));
  // A double click on the caption opens it.
  POINT caption{200, CellCentre(host.report.m_hWnd, 5, 1).y};
  // The final TRUE makes this a double click. At x 200 it is well clear of the expand button.
  UiTestClick(host.report.m_hWnd, caption, TRUE);
  ASSERT_TRUE(UiPumpUntil([&] { return host.report.GetRows()->GetCount() == 11; }, kEventWaitMs));

  // A nested group collapsed stays collapsed across Populate, and the selection stays with
  // its record.
  host.report.GetRows()->GetAt(8)->SetExpanded(FALSE);  // women, 百元以上
  // The band holds two records, so 11 - 2 = 9 rows stay.
  ASSERT_EQ(host.report.GetRows()->GetCount(), 9);
  // This record costs 89 and sits in the other band of the same category, so it is still shown and
  // can take the focus.
  CXTPReportRow* chiffon = host.report.GetRows()->Find(host.report.GetRecords()->GetAt(2));
  host.report.SetFocusedRow(chiffon);
  host.report.Populate();
  EXPECT_EQ(host.report.GetRows()->GetCount(), 9);
  ASSERT_NE(host.report.GetFocusedRow(), nullptr);
  // Compared by record, since Populate may build new row objects and the row pointer taken before
  // proves nothing.
  EXPECT_EQ(host.report.GetFocusedRow()->GetRecord(), host.report.GetRecords()->GetAt(2));
  EXPECT_EQ(host.report.GetSelectedRows()->GetCount(), 1);
  EXPECT_EQ(host.report.GetRows()->Find(silk), nullptr);  // hidden under its collapsed group
  host.report.ExpandAll(TRUE);
  EXPECT_EQ(host.report.GetRows()->GetCount(), 11);
  EXPECT_TRUE(host.report.GetRows()->Find(host.report.GetRecords()->GetAt(2))->IsSelected());
}

TEST_F(ReportItemsTest, ColumnDraggedOutOfTheGroupBoxUngroups) {
  Watchdog dog;
  host.report.ShowGroupBy(TRUE);
  GroupBy({2, 3});
  // Five records, two categories and four brand groups: 耐克 and 李宁 under 男装, 耐克 and 阿迪达斯 under 女装.
  ASSERT_EQ(host.report.GetRows()->GetCount(), 5 + 2 + 4);
  QTreeView* view = FaceOf(host.report.m_hWnd);
  UiPumpFor(20);
  // The second label of the box ("品牌") dragged down into the rows.
  QWidget* box = nullptr;
  for (QWidget* child : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // The group box is recognised by position: it ends more than 10 pixels above the rows. The
    // header touches the rows and so fails this test.
    if (child->isVisible() && child->geometry().bottom() < view->viewport()->geometry().top() - 10) box = child;
  }
  ASSERT_NE(box, nullptr);
  // The box lays its labels out from x 6, each its text's width + 16 wide, 12 apart.
  QFontMetrics metrics(GdiQFont(nullptr));
  // The last 10 puts the point inside the second label. With a first text 24 wide, that label
  // starts at 6 + 24 + 16 + 12 = 58 and the press lands at 68.
  QPoint from(6 + metrics.horizontalAdvance(UiQString("类目")) + 16 + 12 + 10, box->height() / 2);
  // Goes to the box widget itself, as it is a separate child of the view with coordinates of its
  // own.
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), box->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(box, &e);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  // No move event is sent in between; the place of the release alone has to be enough for
  // ungrouping.
  send(QEvent::MouseButtonRelease, from + QPoint(0, 200), Qt::NoButton);
  ASSERT_TRUE(UiPumpUntil([&] { return host.report.GetColumns()->GetGroupsOrder()->GetCount() == 1; }, kEventWaitMs));
  EXPECT_EQ(host.report.GetColumns()->GetGroupsOrder()->GetAt(0)->GetItemIndex(), 2);
  // With the brand level gone, five records and two categories are left.
  EXPECT_EQ(host.report.GetRows()->GetCount(), 7);
}

TEST_F(ReportItemsTest, HitTestTellsHeaderGroupRecordAndPreview) {
  Watchdog dog;
  host.report.ShowGroupBy(TRUE);
  host.report.EnablePreviewMode(TRUE);
  GroupBy({2});
  UiPumpFor(30);
  // Rows: 男装, 纯棉T恤, 运动短裤, 女装, 夏季连衣裙 (two preview lines), 雪纺连衣裙, 真丝衬衫.
  CXTPReportHitTestInfo info;
  struct Case {
    POINT pt;
    XTPReportHitTestInfoCode code;
    int row;
    int column;  // item index of the column, -1 none
  };
  POINT title = CellCentre(host.report.m_hWnd, 4, 1);
  QTreeView* view = FaceOf(host.report.m_hWnd);
  QRect dress = view->visualRect(view->model()->index(4, 1));
  // Without the extra height the preview case below would hit the record part and test nothing.
  ASSERT_GT(dress.height(), view->visualRect(view->model()->index(5, 1)).height());  // the preview takes lines
  // Client y 0 is the top of the rows, so the header has negative y and the group box lies a
  // header's height further up. The title and preview cases share one cell and differ in y alone.
  const Case cases[] = {
      {{title.x, -5}, xtpReportHitTestHeader, -1, 1},
      {{title.x, -view->header()->height() - 10}, xtpReportHitTestGroupBox, -1, -1},
      {{6, CellCentre(host.report.m_hWnd, 3, 1).y}, xtpReportHitTestExpandButton, 3, -1},
      {{300, CellCentre(host.report.m_hWnd, 3, 1).y}, xtpReportHitTestGroupRow, 3, -1},
      {title, xtpReportHitTestRecordRow, 4, 1},
      {{title.x, dress.bottom() - 4}, xtpReportHitTestPreview, 4, 1},
      {CellCentre(host.report.m_hWnd, 5, 4), xtpReportHitTestRecordRow, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.pt.x << "," << c.pt.y);
    // One info object serves all the points, so a field left over from the previous point would
    // show up here: the header case sets a column, and the group box case right after it must
    // clear it.
    ASSERT_TRUE(host.report.HitTest(CPoint(c.pt), &info));
    EXPECT_EQ(info.m_htCode, c.code);
    EXPECT_EQ(info.m_pRow, c.row < 0 ? nullptr : host.report.GetRows()->GetAt(c.row));
    EXPECT_EQ(info.m_pColumn ? info.m_pColumn->GetItemIndex() : -1, c.column);
  }
  // The loop ended on a cell of row 5, so the title is tested again before its item and rectangle
  // are read.
  ASSERT_TRUE(host.report.HitTest(CPoint(title), &info));
  EXPECT_EQ(info.m_pItem, host.report.GetRows()->GetAt(4)->GetRecord()->GetItem(1));
  EXPECT_TRUE(info.m_rcItem.PtInRect(CPoint(title)));
  // A point below the last row gives FALSE.
  EXPECT_FALSE(host.report.HitTest(CPoint(title.x, 2000), &info));
}

TEST_F(ReportItemsTest, FilterLooksInPreviewsAndOptionallyHiddenColumns) {
  Watchdog dog;
  // Brand is the one column that holds 耐克, so that text can match through a hidden column alone;
  // three records carry it.
  host.report.GetColumns()->Find(3)->SetVisible(FALSE);  // 品牌 hidden
  struct Case {
    const char* text;
    BOOL preview;
    BOOL hidden;
    int rows;
  };
  // 库存不足 and 重试 occur in previews alone, the latter on a preview's second line. 连衣裙 is in two
  // titles and needs neither option.
  const Case cases[] = {
      {"耐克", FALSE, FALSE, 0}, {"耐克", FALSE, TRUE, 3}, {"库存不足", FALSE, FALSE, 0},
      {"库存不足", TRUE, FALSE, 1}, {"重试", TRUE, FALSE, 1}, {"连衣裙", FALSE, FALSE, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both options are set on every pass so that no case inherits them from the one before.
    // Populate comes last because it builds the rows that are counted.
    host.report.EnablePreviewMode(c.preview);
    host.report.SetFilterHiddenColumns(c.hidden);
    host.report.SetFilterText(c.text);
    host.report.Populate();
    EXPECT_EQ(host.report.GetRows()->GetCount(), c.rows);
  }
}

TEST_F(ReportItemsTest, SelfDrawnCellsShowTheirPicturesAndGetClicksInCellCoordinates) {
  Watchdog dog;
  host.report.Populate();
  UiPumpFor(30);
  QTreeView* view = FaceOf(host.report.m_hWnd);
  // Paints at once instead of queueing a paint, so the draw counter can be read straight after.
  view->viewport()->repaint();
  auto* bar = static_cast<BarItem*>(host.report.GetRecords()->GetAt(0)->GetItem(5));  // 99%
  EXPECT_GT(bar->draws.load(), 0);
  EXPECT_EQ(bar->drawThread.load(), GetCurrentThreadId());
  QRect cell = view->visualRect(view->model()->index(0, 5));
  QImage shown = view->viewport()->grab().toImage();
  // Ten pixels in is well within the bar, which starts at 2 and at 99 percent reaches almost to
  // the close box.
  EXPECT_EQ(shown.pixelColor(cell.left() + 10, cell.center().y()), QColor(255, 0, 0));
  EXPECT_FALSE(view->model()->index(0, 5).data().isValid());  // no caption under the picture
  // A click in the close box reaches the item in the cell's own coordinates.
  POINT close{cell.right() - 10, cell.center().y()};
  // In a cell 160 wide this is x 149, as Qt's right edge is the last pixel, 159. The close box
  // spans 140 to 158.
  UiTestClick(host.report.m_hWnd, close);
  ASSERT_TRUE(UiPumpUntil([&] { return bar->closes == 1; }, kEventWaitMs));
  EXPECT_EQ(bar->lastClick, CPoint(close.x - cell.left(), close.y - cell.top()));
  UiTestClick(host.report.m_hWnd, POINT{cell.left() + 10, cell.center().y()});
  // Waiting for the new point proves the second click arrived; otherwise the unchanged close count
  // below could just mean it had not come yet.
  ASSERT_TRUE(UiPumpUntil([&] { return bar->lastClick.x == 10; }, kEventWaitMs));
  EXPECT_EQ(bar->closes, 1);
}

TEST_F(ReportItemsTest, EditedTextReachesTheItemBeforeTheParent) {
  Watchdog dog;
  host.report.AllowEdit(TRUE);
  host.report.GetColumns()->Find(2)->SetEditable(FALSE);
  host.report.Populate();
  UiPumpFor(20);
  QTreeView* view = FaceOf(host.report.m_hWnd);
  // Opens the editor on one cell, replaces its text and commits with Return. It returns false when
  // no editor opened, so callers must assert the result.
  auto editIn = [&](int row, int itemIndex, const char* text) {
    XTP_REPORTRECORDITEM_ARGS args;
    args.pRow = host.report.GetRows()->GetAt(row);
    args.pColumn = host.report.GetColumns()->Find(itemIndex);
    host.report.EditItem(&args);
    UiPumpFor(20);
    QLineEdit* editor = OpenEditor(view);
    if (!editor) return false;
    editor->setText(UiQString(text));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    return true;
  };
  // With no grouping or sorting, row numbers equal record numbers, so row 1 is 纯棉T恤.
  ASSERT_TRUE(editIn(1, 1, "纯棉T恤 新款"));
  ASSERT_TRUE(UiPumpUntil([&] { return g_log.size() == 2; }, kEventWaitMs));
  EXPECT_EQ(g_log, (std::vector<std::string>{"item edit 纯棉T恤 新款", "notify value 纯棉T恤 新款"}));
  ASSERT_TRUE(UiPumpUntil([&] { return UiGbk(view->model()->index(1, 1).data().toString()) == "纯棉T恤 新款"; }, kEventWaitMs));
  // A number item reads the text as its value.
  ASSERT_TRUE(editIn(1, 4, "88.5"));
  auto* price = static_cast<PriceItem*>(host.report.GetRecords()->GetAt(1)->GetItem(4));
  // Exact comparison works here because 88.5 has an exact binary form.
  ASSERT_TRUE(UiPumpUntil([&] { return price->GetValue() == 88.5; }, kEventWaitMs));
  EXPECT_EQ(price->GetCaption(nullptr), CString("88.50"));
  // An edit over rows made anew since it opened goes to no record: the row it names may hold
  // another record now.
  XTP_REPORTRECORDITEM_ARGS titleArgs;
  titleArgs.pRow = host.report.GetRows()->GetAt(0);
  titleArgs.pColumn = host.report.GetColumns()->Find(1);
  host.report.EditItem(&titleArgs);
  UiPumpFor(20);
  QLineEdit* stale = OpenEditor(view);
  ASSERT_NE(stale, nullptr);
  // The baseline for showing that the late commit logs nothing.
  size_t notices = g_log.size();
  // The edited row costs 199, neither the lowest nor the highest price, so it cannot stay first
  // whichever way the sort runs.
  host.report.SortByColumn(host.report.GetColumns()->Find(4));  // by price: another record first
  stale->setText(UiQString("错位的标题"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // Sent with no pumping since the sort, so the editor pointer taken earlier is used before the
  // event loop can remove the widget.
  QApplication::sendEvent(stale, &enter);
  // Something that must not happen has no condition to wait for, so the test gives it a quiet
  // spell in which to show up.
  UiPumpFor(QuietMs(100));
  EXPECT_EQ(g_log.size(), notices);
  for (int i = 0; i < host.report.GetRecords()->GetCount(); ++i)
    EXPECT_NE(host.report.GetRecords()->GetAt(i)->GetItem(1)->GetCaption(nullptr), CString("错位的标题"));
  // A column that is not editable opens no editor.
  UiPumpFor(20);
  XTP_REPORTRECORDITEM_ARGS args;
  args.pRow = host.report.GetRows()->GetAt(1);
  args.pColumn = host.report.GetColumns()->Find(2);
  host.report.EditItem(&args);
  UiPumpFor(QuietMs(20));
  EXPECT_EQ(OpenEditor(view), nullptr);
}

TEST_F(ReportItemsTest, CheckBoxBesideTheCaptionTogglesThenHookThenNotice) {
  Watchdog dog;
  // Set on one item, not on the column; the other titles keep no check box.
  host.report.GetRecords()->GetAt(3)->GetItem(1)->HasCheckbox(TRUE);
  host.report.Populate();
  UiPumpFor(20);
  QTreeView* view = FaceOf(host.report.m_hWnd);
  QRect cell = view->visualRect(view->model()->index(3, 1));
  UiTestClick(host.report.m_hWnd, POINT{cell.left() + 8, cell.center().y()});
  ASSERT_TRUE(UiPumpUntil([&] { return g_log.size() == 2; }, kEventWaitMs));
  EXPECT_EQ(g_log, (std::vector<std::string>{"item checked", "notify checked"}));
  // This click must log nothing. Of the two clicks here the second alone adds its pair of entries,
  // bringing the log from 2 to 4.
  UiTestClick(host.report.m_hWnd, POINT{cell.left() + 60, cell.center().y()});  // on the caption
  UiTestClick(host.report.m_hWnd, POINT{cell.left() + 8, cell.center().y()});
  ASSERT_TRUE(UiPumpUntil([&] { return g_log.size() == 4; }, kEventWaitMs));
  EXPECT_EQ(g_log[2], "item unchecked");
  EXPECT_EQ(g_log[3], "notify unchecked");
}

TEST_F(ReportItemsTest, RecordsDraggedToANewPlace) {
  Watchdog dog;
  // Clipboard format names ignore case, so "sss" and "SSS" give the same number, and
  // EnableDragDrop returns it.
  EXPECT_EQ(host.report.EnableDragDrop("sss", xtpReportAllowDrag | xtpReportAllowDrop), RegisterClipboardFormat("SSS"));
  EXPECT_NE(RegisterClipboardFormat("sss"), RegisterClipboardFormat("other"));
  host.report.Populate();
  UiPumpFor(30);
  // Reads the record collection and not the rows, so it shows whether the records themselves
  // moved.
  auto titles = [&] {
    std::vector<std::string> t;
    for (int i = 0; i < host.report.GetRecords()->GetCount(); ++i)
      t.push_back(host.report.GetRecords()->GetAt(i)->GetItem(1)->GetCaption(nullptr).GetString());
    return t;
  };
  // 雪纺连衣裙 dragged onto the lower half of 真丝衬衫 goes after it.
  POINT from = CellCentre(host.report.m_hWnd, 2, 1);
  QTreeView* view = FaceOf(host.report.m_hWnd);
  QRect last = view->visualRect(view->model()->index(4, 1));
  // Three pixels above the bottom edge is in the lower half of the row, which makes the drop
  // "below" its record.
  UiTestDrag(host.report.m_hWnd, from, POINT{from.x, last.bottom() - 3});
  ASSERT_TRUE(UiPumpUntil([&] { return g_log.size() == 3; }, kEventWaitMs));
  // The drop notice comes before the move and can refuse it; the dropped notice comes after.
  EXPECT_EQ(g_log, (std::vector<std::string>{"begin 1", "drop 1 below 真丝衬衫", "dropped 1 below 真丝衬衫"}));
  EXPECT_EQ(titles(), (std::vector<std::string>{"夏季连衣裙", "纯棉T恤", "运动短裤", "真丝衬衫", "雪纺连衣裙"}));
  // The rows follow the new record order without a call to Populate from the test.
  EXPECT_EQ(host.report.GetRows()->GetAt(4)->GetRecord()->GetItem(1)->GetCaption(nullptr), CString("雪纺连衣裙"));
  // A refused drop moves nothing.
  g_log.clear();
  host.refuseDrop = 1;
  UiTestDrag(host.report.m_hWnd, CellCentre(host.report.m_hWnd, 4, 1), CellCentre(host.report.m_hWnd, 0, 1));
  // A refused drop ends after "begin" and "drop". The quiet spell that follows would let a stray
  // third notice appear.
  ASSERT_TRUE(UiPumpUntil([&] { return g_log.size() == 2; }, kEventWaitMs));
  UiPumpFor(QuietMs(30));
  EXPECT_EQ(g_log.size(), 2u);
  EXPECT_EQ(titles()[4], "雪纺连衣裙");
}

// --- a report on its own user-interface thread, fed by a worker ------------------------------

constexpr UINT kAddTask = WM_APP + 41;
// Written on the report's thread and read by the test and the worker. The report's handle is
// stored while the frame is being created, the frame's once creation has succeeded.
std::atomic<HWND> g_frame{nullptr};
std::atomic<HWND> g_report{nullptr};
// Holds the id of the thread that handled the close click; zero means no such click yet.
std::atomic<int> g_closed{0};

class ThreadBar : public BarItem {
 public:
  using BarItem::BarItem;
  void OnClick(XTP_REPORTRECORDITEM_CLICKARGS* args) override {
    // The base call comes first because it raises the count tested on the next line.
    BarItem::OnClick(args);
    if (closes) g_closed = GetCurrentThreadId();
  }
};

// Its records are added in a message handler, so they are built on the thread that owns the
// window, whichever thread asked for them.
class TaskFrame : public CFrameWnd {
 public:
  CXTPReportControl report;
  int OnCreate(LPCREATESTRUCT cs) {
    // Returning -1 from here makes the creation of the frame fail, and InitInstance then returns
    // FALSE.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!report.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 560, 300), this, 100)) return -1;
    report.AddColumn(new CXTPReportColumn(0, "名称", 200));
    report.AddColumn(new CXTPReportColumn(1, "进度", 300));
    // Stored after the columns are added, so whoever sees the handle finds the report set up.
    g_report = report.m_hWnd;
    return 0;
  }
  // A worker's task: a heap copy of its name that the frame frees.
  LRESULT OnAddTask(WPARAM percent, LPARAM lParam) {
    auto* name = reinterpret_cast<CString*>(lParam);
    auto* r = new CXTPReportRecord;
    r->AddItem(new CXTPReportRecordItemText(*name));
    r->AddItem(new ThreadBar(static_cast<int>(percent)));
    // Freed once the item has been built from it; the sender must not touch it after posting.
    delete name;
    report.AddRecord(r);
    report.Populate();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TaskFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_MESSAGE(kAddTask, OnAddTask)
END_MESSAGE_MAP()

class TaskThread : public CWinThread {
 public:
  BOOL InitInstance() override {
    // On the heap because this frame, unlike Host, keeps the base class's PostNcDestroy and
    // deletes itself when its window goes.
    auto* frame = new TaskFrame;
    if (!frame->Create(nullptr, "任务列表", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 400))) return FALSE;
    // Destroying a thread's main window ends its message loop, so closing the frame also ends the
    // thread.
    m_pMainWnd = frame;
    g_frame = frame->m_hWnd;
    return TRUE;
  }
  // AfxBeginThread creates the thread object from its runtime class, which needs this declaration.
  DECLARE_DYNCREATE(TaskThread)
};
IMPLEMENT_DYNCREATE(TaskThread, CWinThread)

UINT FeedTasks(LPVOID) {
  const char* names[] = {"下载店铺宝贝", "上传宝贝图片", "同步类目属性"};
  // The percentages are 30, 60 and 90. Each name travels as a heap copy because PostMessage
  // returns before the frame has read it, and messages posted by one thread to one window keep
  // their order.
  for (int i = 0; i < 3; ++i)
    ::PostMessage(g_frame.load(), kAddTask, static_cast<WPARAM>(30 * (i + 1)), reinterpret_cast<LPARAM>(new CString(names[i])));
  return 0;
}

TEST(ReportThreadTest, SelfDrawnCellsOfAReportOnItsOwnThread) {
  Watchdog dog;
  UiTestInitialize();
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(TaskThread));
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(UiPumpUntil([] { return g_frame.load() != nullptr && g_report.load() != nullptr; }, kEventWaitMs));
  // The face is made by a posted call.
  ASSERT_TRUE(UiPumpUntil([] { return FaceOf(g_report.load()) != nullptr; }, kEventWaitMs));
  DWORD uiThread = GetWindowThreadProcessId(g_report.load(), nullptr);
  // Started after the wait for the frame's handle, as the worker posts to that handle without
  // checking it.
  AfxBeginThread(FeedTasks, nullptr);
  QTreeView* view = FaceOf(g_report.load());
  // The rows come, and the pictures their thread drew for them.
  ASSERT_TRUE(UiPumpUntil([&] {
    // Polls for both parts, the three rows and then a red pixel in the last bar. The repaint on
    // every try matters because a picture may be ready later than its row.
    if (view->model()->rowCount() != 3) return false;
    view->viewport()->repaint();
    QRect cell = view->visualRect(view->model()->index(2, 1));
    return view->viewport()->grab().toImage().pixelColor(cell.left() + 5, cell.center().y()) == QColor(255, 0, 0);
  }, kEventWaitMs));
  QRect cell = view->visualRect(view->model()->index(1, 1));
  UiTestSavePng(g_frame.load(), "report_thread_self_drawn");
  // Row 1 is the second task. Ten pixels from the right edge is inside the close box whatever the
  // percentage.
  UiTestClick(g_report.load(), POINT{cell.right() - 10, cell.center().y()});
  ASSERT_TRUE(UiPumpUntil([&] { return g_closed.load() != 0; }, kEventWaitMs));
  // The click was sent from the test's thread, yet the item handled it on the thread that owns the
  // report window.
  EXPECT_EQ(static_cast<DWORD>(g_closed.load()), uiThread);
  EXPECT_NE(uiThread, GetCurrentThreadId());
  ::PostMessage(g_frame.load(), WM_CLOSE, 0, 0);
  // Waits until the window is gone, so that the report's thread does not run on into whatever
  // follows this test.
  EXPECT_TRUE(UiPumpUntil([] { return !::IsWindow(g_frame.load()); }, kEventWaitMs));
}

// Items that count how many of them live, and a record with a run of lazy places between
// items it adds.
struct CountedItem : CXTPReportRecordItemText {
  // Construction and destruction keep the count in balance, so a leak leaves it above zero and a
  // double delete drives it below.
  explicit CountedItem(LPCSTR text) : CXTPReportRecordItemText(text) { ++live; }
  ~CountedItem() override { --live; }
  static int live;
};
int CountedItem::live = 0;

// The places come out as 0 "a", 1 "b", 2 to 4 lazy and 5 "z", six in all: the two lazy calls
// before "z" form one run of three, and the call after it adds nothing.
class LazyRecord : public CXTPReportRecord {
 public:
  LazyRecord() {
    AddItem(new CountedItem("a"));
    AddItem(new CountedItem("b"));
    AddLazyItems(2);
    AddLazyItems(1);  // lengthens the run: nothing was added after it
    AddItem(new CountedItem("z"));
    AddLazyItems(4);  // ignored: an item follows the run
  }
  using CXTPReportRecord::PeekItem;
  using CXTPReportRecord::ReleaseAddedItems;
  // The index is the place in the whole record, not in the run, so the last lazy place gives
  // "lazy4". The name is built from one digit, which holds for indexes up to 9.
  CXTPReportRecordItem* CreateItem(int index) override {
    ++made;
    return new CountedItem(CString("lazy") + static_cast<char>('0' + index));
  }
  int made = 0;
};

TEST(ReportRecordTest, LazyPlacesAreMadeOnceWhenAskedAndOwnedByTheRecord) {
  Watchdog dog;
  CountedItem::live = 0;
  {
    LazyRecord record;
    ASSERT_EQ(record.GetItemCount(), 6);
    // PeekItem reports a lazy place not yet made as null and does not create it, unlike GetItem.
    EXPECT_EQ(record.PeekItem(3), nullptr);
    // Added items before and after the run keep their indexes.
    EXPECT_STREQ(record.GetItem(1)->GetCaption(nullptr), "b");
    EXPECT_STREQ(record.GetItem(5)->GetCaption(nullptr), "z");
    EXPECT_EQ(record.GetItem(6), nullptr);
    // Reading added items, or an index past the end, makes no lazy item.
    EXPECT_EQ(record.made, 0);
    CXTPReportRecordItem* lazy = record.GetItem(4);
    ASSERT_NE(lazy, nullptr);
    EXPECT_STREQ(lazy->GetCaption(nullptr), "lazy4");
    EXPECT_EQ(lazy->GetRecord(), &record);
    // The second request returns the same object, so CreateItem runs once for a place.
    EXPECT_EQ(record.GetItem(4), lazy);
    EXPECT_EQ(record.PeekItem(4), lazy);
    EXPECT_EQ(record.PeekItem(2), nullptr);
    EXPECT_EQ(record.made, 1);
    // Three added items and the one lazy item; places 2 and 3 are still unmade.
    EXPECT_EQ(CountedItem::live, 4);
  }
  EXPECT_EQ(CountedItem::live, 0);  // the added items and the one made
  {
    // Letting go of added items (members elsewhere) still frees the lazy ones made.
    LazyRecord record;
    // Collected before the release, since afterwards the record is empty and can no longer hand
    // them out.
    CXTPReportRecordItem* added[] = {record.GetItem(0), record.GetItem(1), record.GetItem(5)};
    // Makes one lazy item, so four are live before the release and three after it.
    record.GetItem(2);
    record.ReleaseAddedItems();
    EXPECT_EQ(record.GetItemCount(), 0);
    EXPECT_EQ(CountedItem::live, 3);
    // Ownership of the added items passed to the caller with the release. The record's destructor
    // must not delete them again, which the final count of zero confirms.
    for (CXTPReportRecordItem* item : added) delete item;
  }
  EXPECT_EQ(CountedItem::live, 0);
}

}  // namespace

}  // namespace report_items_test
