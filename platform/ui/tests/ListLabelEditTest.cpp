// A SKU table in the way the item editor builds it: a list view whose own class takes the
// reflected label-edit and custom-draw notifications, edits one cell at a time through the
// list's editor subclassed and held over the cell by WM_WINDOWPOSCHANGING, and draws every
// cell itself. Also the seller's drag start.
#include <gtest/gtest.h>

#include <QtWidgets/QTableView>

#include <vector>

#include "platform/kernel/Thread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Face.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace list_label_edit_test {

namespace {

constexpr int kPriceColumn = 2;

// The cell editor: keeps to the rectangle it was given, whatever the list proposes.
class CellEdit : public CEdit {
 public:
  CRect rect;
  int placesAsked = 0;
  void OnWindowPosChanging(WINDOWPOS* wp) {
    ++placesAsked;
    wp->x = rect.left;
    wp->y = rect.top;
    wp->cx = rect.Width();
    wp->cy = rect.Height();
    CEdit::OnWindowPosChanging(wp);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CellEdit, CEdit)
  ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

class SkuList : public CListCtrl {
 public:
  CellEdit edit;
  int column = kPriceColumn;  // the selected cell's column
  int row = -1;
  bool marks = false;         // draw test marks instead of the table's own cells
  bool takeLabel = false;     // answer the end notification with TRUE
  bool refuse = false;        // answer the begin notification with TRUE
  std::vector<CString> ended;  // texts the end notifications carried ("<none>" when cancelled)
  std::vector<DWORD> drawThreads;
  int drawnCells = 0;

  void OnBeginLabelEdit(NMHDR* hdr, LRESULT* result) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    if (refuse) {
      *result = TRUE;
      return;
    }
    row = info->item.iItem;
    GetSubItemRect(row, column, LVIR_BOUNDS, edit.rect);
    edit.rect.InflateRect(4, 4);
    edit.SubclassWindow(GetEditControl()->m_hWnd);
    edit.SetWindowText(GetItemText(row, column));
    *result = 0;
  }
  void OnEndLabelEdit(NMHDR* hdr, LRESULT* result) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
    ended.push_back(info->item.pszText ? CString(info->item.pszText) : CString("<none>"));
    if (info->item.pszText && Valid(info->item.pszText)) SetItemText(info->item.iItem, column, info->item.pszText);
    edit.UnsubclassWindow();
    *result = takeLabel ? TRUE : FALSE;  // FALSE: the label (the first cell) stays
  }
  void OnCustomDraw(NMHDR* hdr, LRESULT* result) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
    drawThreads.push_back(GetCurrentThreadId());
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT || cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      *result = CDRF_NOTIFYSUBITEMDRAW;
      return;
    }
    ++drawnCells;
    int item = static_cast<int>(cd->nmcd.dwItemSpec);
    CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
    CRect cell(cd->nmcd.rc);
    if (marks) {
      if (cd->iSubItem == 2) {
        dc->FillSolidRect(cell, RGB(255, 0, 0));
        *result = CDRF_SKIPDEFAULT;
      } else if (cd->iSubItem == 3) {
        cd->clrTextBk = RGB(0, 0, 255);
        *result = CDRF_NEWFONT;
      } else {
        *result = CDRF_DODEFAULT;
      }
      return;
    }
    // The table's own cells: the selected one in a highlight box, every text centred.
    CString text = GetItemText(item, cd->iSubItem);
    bool selected = item == row && cd->iSubItem == column;
    if (selected) {
      CRect box(cell.left + 4, cell.top + 2, cell.right - 4, cell.bottom - 2);
      dc->FillSolidRect(box, GetSysColor(COLOR_HIGHLIGHT));
    }
    COLORREF old = dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc->SetTextColor(old);
    *result = CDRF_SKIPDEFAULT;
  }
  // Prices take digits and points, quantities digits only.
  bool Valid(const CString& text) const {
    const char* allowed = column == kPriceColumn ? "1234567890." : column == 3 ? "1234567890" : nullptr;
    return !allowed || text.SpanIncluding(allowed) == text;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SkuList, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
  ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

// The dialog around the table; it hears the drag start.
class SkuPage : public CWnd {
 public:
  std::vector<NMLISTVIEW> drags;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code == LVN_BEGINDRAG) drags.push_back(*reinterpret_cast<NMLISTVIEW*>(lParam));
    return CWnd::OnNotify(wParam, lParam, result);
  }
};

class ListLabelEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ASSERT_TRUE(page.CreateEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "销售属性",
                              WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 520, 220, nullptr, nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_EDITLABELS,
                            CRect(8, 8, 500, 180), &page, 1001));
    list.SetExtendedStyle(LVS_EX_GRIDLINES);
    const char* headers[] = {"颜色分类", "尺码", "价格*", "数量*", "用户编码"};
    int widths[] = {80, 80, 60, 60, 180};
    for (int c = 0; c < 5; ++c) list.InsertColumn(c, headers[c], LVCFMT_CENTER, widths[c]);
    const char* rows[][5] = {{"红色", "S", "99.00", "10", "HS-01"},
                             {"红色", "M", "99.00", "8", "HM-01"},
                             {"蓝色", "S", "109.00", "0", ""},
                             {"蓝色", "M", "109.00", "5", "BM-01"}};
    for (int r = 0; r < 4; ++r) {
      int at = list.InsertItem(r, rows[r][0]);
      for (int c = 1; c < 5; ++c) list.SetItemText(at, c, rows[r][c]);
    }
    Drain();
  }
  void TearDown() override { page.DestroyWindow(); }

  static void Drain() {
    UiFlushFaceCalls();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // The editor's place in the list's client coordinates.
  CRect EditorPlace() {
    CRect r;
    ::GetWindowRect(list.edit.m_hWnd, &r);
    list.ScreenToClient(&r);
    return r;
  }
  CRect GrownCell(int row, int column) {
    CRect r;
    list.GetSubItemRect(row, column, LVIR_BOUNDS, r);
    r.InflateRect(4, 4);
    return r;
  }

  SkuPage page;
  SkuList list;
};

TEST_F(ListLabelEditTest, TheSubclassedEditorKeepsToItsCellAndTheTextComesBackByColumn) {
  Watchdog dog;
  struct Case {
    int column;
    const char* typed;
    const char* cell;  // the cell afterwards
  };
  const Case cases[] = {{kPriceColumn, "12.5", "12.5"}, {kPriceColumn, "1.2.3", "1.2.3"}, {kPriceColumn, "12,5", "1.2.3"},
                        {3, "1.5", "8"},                 {3, "10", "10"},                    {4, "货号 A-1", "货号 A-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    list.column = c.column;
    CEdit* editor = list.EditLabel(1);
    ASSERT_NE(editor, nullptr);
    // The program reaches its own subclassing object through the list.
    EXPECT_EQ(editor, &list.edit);
    EXPECT_EQ(list.GetEditControl(), &list.edit);
    EXPECT_EQ(::GetParent(list.edit.m_hWnd), list.m_hWnd);
    CString shown;
    list.edit.GetWindowText(shown);
    EXPECT_EQ(shown, list.GetItemText(1, c.column));
    // The list puts its editor over the label and widens it with the text; the editor holds.
    EXPECT_GE(list.edit.placesAsked, 2);
    EXPECT_EQ(EditorPlace(), GrownCell(1, c.column));
    list.edit.SetWindowText(c.typed);
    EXPECT_EQ(EditorPlace(), GrownCell(1, c.column));
    // On the screen too: the editor's face covers the cell in the rows' view, below the header.
    Drain();
    auto* view = static_cast<QTableView*>(UiFind(list.m_hWnd)->face.data());
    QWidget* editorFace = UiFind(list.edit.m_hWnd)->face.data();
    ASSERT_NE(editorFace, nullptr);
    EXPECT_EQ(editorFace->mapTo(view, QPoint(0, 0)) - view->viewport()->mapTo(view, QPoint(0, 0)),
              QPoint(GrownCell(1, c.column).left, GrownCell(1, c.column).top));

    HWND hwnd = list.edit.m_hWnd;
    ::PostMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(UiPumpUntil([&] { return !::IsWindow(hwnd); }, kEventWaitMs));
    EXPECT_EQ(list.ended.back(), c.typed);
    EXPECT_STREQ(list.GetItemText(1, c.column), c.cell);
    EXPECT_STREQ(list.GetItemText(1, 0), "红色");  // the parent did not take the text as the label
    EXPECT_EQ(list.GetEditControl(), nullptr);
    EXPECT_EQ(list.edit.m_hWnd, nullptr);
  }
}

TEST_F(ListLabelEditTest, EscapeCancelsLosingTheFocusKeepsAndTheParentMayTakeTheLabel) {
  Watchdog dog;
  list.EditLabel(2);
  list.edit.SetWindowText("1");
  HWND first = list.edit.m_hWnd;
  ::PostMessage(first, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return !::IsWindow(first); }, kEventWaitMs));
  EXPECT_EQ(list.ended.back(), "<none>");
  EXPECT_STREQ(list.GetItemText(2, kPriceColumn), "109.00");

  list.EditLabel(2);
  list.edit.SetWindowText("88");
  HWND second = list.edit.m_hWnd;
  list.SetFocus();  // the seller clicked elsewhere
  ASSERT_TRUE(UiPumpUntil([&] { return !::IsWindow(second); }, kEventWaitMs));
  EXPECT_EQ(list.ended.back(), "88");
  EXPECT_STREQ(list.GetItemText(2, kPriceColumn), "88");

  // A parent answering TRUE takes the text as the label too.
  list.takeLabel = true;
  list.column = 4;
  list.EditLabel(3);
  list.edit.SetWindowText("黑色");
  HWND third = list.edit.m_hWnd;
  ::PostMessage(third, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return !::IsWindow(third); }, kEventWaitMs));
  EXPECT_STREQ(list.GetItemText(3, 0), "黑色");
  EXPECT_STREQ(list.GetItemText(3, 4), "黑色");

  // A parent refusing the edit leaves no editor behind.
  list.refuse = true;
  EXPECT_EQ(list.EditLabel(0), nullptr);
  EXPECT_EQ(list.GetEditControl(), nullptr);
  EXPECT_EQ(::GetWindow(list.m_hWnd, GW_CHILD), nullptr);
  list.refuse = false;

  // Without the style nothing is edited.
  list.ModifyStyle(LVS_EDITLABELS, 0);
  EXPECT_EQ(list.EditLabel(0), nullptr);
  EXPECT_EQ(list.ended.size(), 3u);
}

TEST_F(ListLabelEditTest, CustomDrawnCellsAreThePicturesTheParentDrewOnTheListsThread) {
  Watchdog dog;
  list.marks = true;
  list.drawnCells = 0;
  list.Invalidate();
  list.SetItemText(0, 4, "HS-02");  // any change paints again
  ASSERT_TRUE(UiPumpUntil([&] { return list.drawnCells >= 4 * 5; }, kEventWaitMs));
  for (DWORD t : list.drawThreads) EXPECT_EQ(t, GetCurrentThreadId());
  Drain();
  auto* view = static_cast<QTableView*>(UiFind(list.m_hWnd)->face.data());
  view->viewport()->repaint();
  QImage shot = view->viewport()->grab().toImage();
  CRect red, blue, plain;
  list.GetSubItemRect(1, 2, LVIR_BOUNDS, red);
  list.GetSubItemRect(1, 3, LVIR_BOUNDS, blue);
  list.GetSubItemRect(1, 1, LVIR_BOUNDS, plain);
  // The parent's red cell is whole: the default drawing (its text "99.00") was skipped.
  int notRed = 0;
  for (int y = red.top + 2; y < red.bottom - 2; ++y)
    for (int x = red.left + 2; x < red.right - 2; ++x) notRed += shot.pixelColor(x, y) != QColor(255, 0, 0);
  EXPECT_EQ(notRed, 0);
  EXPECT_EQ(shot.pixelColor(blue.left + 3, blue.top + 3), QColor(0, 0, 255));
  QColor p = shot.pixelColor(plain.left + 3, plain.top + 3);
  EXPECT_NE(p, QColor(255, 0, 0));
  EXPECT_NE(p, QColor(0, 0, 255));
  UiTestSavePng(page.m_hWnd, "list_custom_draw_marks");
}

TEST_F(ListLabelEditTest, ADragOnARowStartsOnceAndTheTableShowsACellInEdit) {
  Watchdog dog;
  CRect cell;
  list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
  UiTestDrag(list.m_hWnd, cell.CenterPoint(), CPoint(cell.CenterPoint().x + 40, cell.CenterPoint().y + 30));
  ASSERT_TRUE(UiPumpUntil([&] {
    Drain();
    return !page.drags.empty();
  }, kEventWaitMs));
  UiPumpFor(QuietMs(50));
  Drain();
  ASSERT_EQ(page.drags.size(), 1u);
  EXPECT_EQ(page.drags[0].iItem, 1);
  EXPECT_EQ(page.drags[0].ptAction.x, cell.CenterPoint().x);

  // The picture for review: the price of 红色 M in edit, the table drawing its own cells.
  list.column = kPriceColumn;
  ASSERT_NE(list.EditLabel(1), nullptr);
  list.edit.SetWindowText("129.00");
  UiPumpFor(100);
  Drain();
  UiTestSavePng(page.m_hWnd, "list_sku_cell_in_edit");
  list.CancelEditLabel();
}

}  // namespace

}  // namespace list_label_edit_test
