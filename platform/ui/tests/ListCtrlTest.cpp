// The list view's report view: rows and sub-items kept by the owner, the parent's
// notifications for the program's and the seller's changes, check boxes, and cell geometry.
#include <gtest/gtest.h>

#include <QtWidgets/QTableView>

#include <vector>

#include "platform/ui/Face.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace list_ctrl_test {

namespace {

// One notification as ParentProc recorded it; for clicks both states are stored as 0.
struct Notice {
  UINT code;
  int item, subItem;
  UINT oldState, newState;
};
std::vector<Notice> g_notices;
WNDPROC g_previous = nullptr;

// Stands in front of the parent's own procedure, notes the list's notifications and passes every
// message on, so the parent's normal handling still runs.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code == LVN_ITEMCHANGED) {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
      g_notices.push_back({hdr->code, nm->iItem, nm->iSubItem, nm->uOldState, nm->uNewState});
    } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK) {
      auto* nm = reinterpret_cast<NMITEMACTIVATE*>(lParam);
      g_notices.push_back({hdr->code, nm->iItem, nm->iSubItem, 0, 0});
    }
  }
  return CallWindowProc(g_previous, hwnd, message, wParam, lParam);
}

class ListCtrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    // The notices are global and would otherwise carry over from the previous test.
    g_notices.clear();
    parent = CreateWindowEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "SKU",
                            WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 460, 260, nullptr, nullptr, nullptr, nullptr);
    // Swapped in before the list exists, so changes made while filling it can be recorded too.
    // Tests that count notices therefore clear them first.
    g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ParentProc)));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, CRect(8, 8, 440, 220),
                            CWnd::FromHandle(parent), 1001));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    const char* headers[] = {"颜色分类", "尺码", "价格", "数量"};
    int widths[] = {110, 80, 100, 100};
    for (int c = 0; c < 4; ++c) list.InsertColumn(c, headers[c], c >= 2 ? LVCFMT_RIGHT : LVCFMT_LEFT, widths[c]);
    const char* rows[][4] = {{"红色", "S", "99.00", "10"}, {"红色", "M", "99.00", "8"}, {"蓝色", "S", "109.00", "0"}};
    for (int r = 0; r < 3; ++r) {
      // InsertItem sets the first column only; the index it returns is used to fill the other
      // three.
      int at = list.InsertItem(r, rows[r][0]);
      for (int c = 1; c < 4; ++c) list.SetItemText(at, c, rows[r][c]);
      // The data 100, 101 and 102 identify the rows by their original order, whatever index they
      // move to later.
      list.SetItemData(at, 100 + r);
    }
  }
  void TearDown() override { DestroyWindow(parent); }

  // Flushes the face calls first, then dispatches what is queued for this thread, without waiting
  // for more.
  static void Drain() {
    UiFlushFaceCalls();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  HWND parent = nullptr;
  CListCtrl list;
};

TEST_F(ListCtrlTest, RowsInsertedAnywhereKeepTheirTextsAndData) {
  Watchdog dog;
  // Inserting at 0 moves the three rows down by one, so the row with data 102 is found at index 3
  // below.
  EXPECT_EQ(list.InsertItem(0, "黑色"), 0);
  list.SetItemText(0, 1, "XL");
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_STREQ(list.GetItemText(1, 0), "红色");
  EXPECT_EQ(list.GetItemData(3), 102u);
  EXPECT_STREQ(list.GetItemText(0, 1), "XL");
  // Removes the first 红色 row, size S, so index 1 now holds the one with size M.
  EXPECT_TRUE(list.DeleteItem(1));
  EXPECT_STREQ(list.GetItemText(1, 1), "M");
  EXPECT_FALSE(list.SetItemText(1, 4, "x"));  // no such column
  // The columns to the right close up: the price moves from column 2 to 1 and three columns
  // remain.
  EXPECT_TRUE(list.DeleteColumn(1));
  EXPECT_STREQ(list.GetItemText(1, 1), "99.00");
  EXPECT_EQ(list.GetColumnCount(), 3);
  // The owner's texts are checked above without waiting; the face's model is read only after the
  // pending calls have run.
  Drain();
  auto* view = static_cast<QTableView*>(UiFind(list.m_hWnd)->face.data());
  EXPECT_EQ(view->model()->rowCount(), 3);
  EXPECT_EQ(view->model()->index(1, 1).data().toString(), QStringLiteral("99.00"));
}

TEST_F(ListCtrlTest, SingleSelectionMovesAndTheParentHearsOldAndNewStates) {
  Watchdog dog;
  list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  g_notices.clear();
  // The mask names only LVIS_SELECTED, so the focus stays on row 0, as the last check confirms.
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  // With LVS_SINGLESEL one call makes two changes: row 0 loses the selection first, then row 2
  // gains it.
  ASSERT_EQ(g_notices.size(), 2u);
  EXPECT_EQ(g_notices[0].item, 0);
  EXPECT_EQ(g_notices[0].oldState & LVIS_SELECTED, static_cast<UINT>(LVIS_SELECTED));
  EXPECT_EQ(g_notices[0].newState & LVIS_SELECTED, 0u);
  EXPECT_EQ(g_notices[1].item, 2);
  EXPECT_EQ(g_notices[1].newState & LVIS_SELECTED, static_cast<UINT>(LVIS_SELECTED));
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  // GetNextSelectedItem returns the row and advances pos, which becomes null after the only
  // selected one.
  POSITION pos = list.GetFirstSelectedItemPosition();
  EXPECT_EQ(list.GetNextSelectedItem(pos), 2);
  EXPECT_EQ(pos, nullptr);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 0);
}

TEST_F(ListCtrlTest, TheSellersClickSelectsTicksAndTellsItemAndSubItem) {
  Watchdog dog;
  Drain();
  CRect cell;
  ASSERT_TRUE(list.GetSubItemRect(1, 2, LVIR_LABEL, cell));
  // Column 2 starts where the widths of columns 0 and 1 end, at 190.
  EXPECT_EQ(cell.left, 110 + 80);
  LVHITTESTINFO hit{};
  hit.pt = cell.CenterPoint();
  EXPECT_EQ(list.SubItemHitTest(&hit), 1);
  EXPECT_EQ(hit.iSubItem, 2);

  UiTestClick(list.m_hWnd, cell.CenterPoint());
  // Waits until the click is the newest notice; the list may already hold earlier ones from the
  // filling.
  ASSERT_TRUE(UiPumpUntil([&] {
    Drain();
    return !g_notices.empty() && g_notices.back().code == NM_CLICK;
  }, kEventWaitMs));
  EXPECT_EQ(g_notices.back().item, 1);
  EXPECT_EQ(g_notices.back().subItem, 2);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
  // NM_CLICK was last in the list when the wait ended, so a selection notice found here came
  // before it.
  bool selectedFirst = false;
  for (const Notice& n : g_notices)
    if (n.code == LVN_ITEMCHANGED && n.item == 1 && (n.newState & LVIS_SELECTED)) selectedFirst = true;
  EXPECT_TRUE(selectedFirst);

  // The check box of the first column, ticked by the seller through the face.
  EXPECT_FALSE(list.GetCheck(2));
  g_notices.clear();
  auto* view = static_cast<QTableView*>(UiFind(list.m_hWnd)->face.data());
  // Writes the check state through the face's model, as ticking the box in the view would, then
  // waits for the list itself to report it.
  view->model()->setData(view->model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
  ASSERT_TRUE(UiPumpUntil([&] {
    Drain();
    return list.GetCheck(2) == TRUE;
  }, kEventWaitMs));
  ASSERT_FALSE(g_notices.empty());
  // State images count from 1, unchecked being 1 and checked 2. The macro shifts the index left by
  // 12 bits, so the state goes from 0x1000 to 0x2000.
  EXPECT_EQ(g_notices[0].oldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
  EXPECT_EQ(g_notices[0].newState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(view->model()->index(2, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

  list.SetCheck(0, TRUE);
  Drain();
  UiTestSavePng(parent, "list_sku");
}

}  // namespace

}  // namespace list_ctrl_test
