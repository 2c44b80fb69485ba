// The check-box tree: a click on an item's state icon toggles its check and then tells the
// parent (1133, control id, item); a click on the label does neither.
#include <gtest/gtest.h>

#include "foundation/windows/WFCTreeCtrl.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace wfc_tree_ctrl_test {

namespace {

class TreeHost : public CFrameWnd {
 public:
  CWFCTreeCtrl tree;
  int notices = 0;
  WPARAM noticeId = 0;
  HTREEITEM noticeItem = nullptr;
  BOOL checkAtNotice = FALSE;
  int selChanges = 0;
  int doubleClicks = 0;

  LRESULT OnCheckClicked(WPARAM wParam, LPARAM lParam) {
    ++notices;
    noticeId = wParam;
    noticeItem = reinterpret_cast<HTREEITEM>(lParam);
    checkAtNotice = tree.GetCheck(noticeItem);
    return 0;
  }
  void OnSelChanged(NMHDR*, LRESULT*) { ++selChanges; }
  void OnDblClk(NMHDR*, LRESULT*) { ++doubleClicks; }
  void PostNcDestroy() override {}  // lives on the test's stack
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TreeHost, CFrameWnd)
  ON_MESSAGE(WM_TREE_CHECKBOX_CLICKED, OnCheckClicked)
  ON_NOTIFY(TVN_SELCHANGED, 4001, OnSelChanged)
  ON_NOTIFY(NM_DBLCLK, 4001, OnDblClk)
END_MESSAGE_MAP()

class WFCTreeCtrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ASSERT_TRUE(host.Create(nullptr, "店铺分类", WS_OVERLAPPED | WS_CAPTION, CRect(100, 100, 420, 400)));
    CRect client;
    host.GetClientRect(&client);
    ASSERT_TRUE(host.tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_HASLINES |
                                     TVS_LINESATROOT,
                                 client, &host, 4001));
    women = host.tree.InsertItem("女装");
    dress = host.tree.InsertItem("连衣裙", women);
    shirt = host.tree.InsertItem("T恤", women);
    host.tree.Expand(women, TVE_EXPAND);
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override { host.DestroyWindow(); }

  // A point on the item's state icon, found along the item's row left of its label.
  CPoint StateIconPoint(HTREEITEM item) {
    CRect label;
    EXPECT_TRUE(host.tree.GetItemRect(item, &label, TRUE));
    int y = (label.top + label.bottom) / 2;
    for (int x = label.left - 1; x >= 0; --x) {
      UINT flags = 0;
      if (host.tree.HitTest(CPoint(x, y), &flags) == item && flags == TVHT_ONITEMSTATEICON) return CPoint(x - 3, y);
    }
    ADD_FAILURE() << "no state icon left of the label";
    return CPoint(0, 0);
  }

  TreeHost host;
  HTREEITEM women = nullptr, dress = nullptr, shirt = nullptr;
};

TEST_F(WFCTreeCtrlTest, ClickOnStateIconTogglesAndNotifiesParent) {
  Watchdog dog;
  EXPECT_FALSE(host.tree.GetCheck(dress));
  UiTestClick(host.tree.m_hWnd, StateIconPoint(dress));
  ASSERT_TRUE(UiPumpUntil([&] { return host.notices == 1; }, kEventWaitMs));
  EXPECT_EQ(host.noticeId, 4001u);
  EXPECT_EQ(host.noticeItem, dress);
  EXPECT_TRUE(host.checkAtNotice);  // the check had changed before the parent heard
  EXPECT_TRUE(host.tree.GetCheck(dress));
  UiTestSavePng(host.m_hWnd, "check_box_tree");

  UiTestClick(host.tree.m_hWnd, StateIconPoint(dress));
  ASSERT_TRUE(UiPumpUntil([&] { return host.notices == 2; }, kEventWaitMs));
  EXPECT_FALSE(host.tree.GetCheck(dress));
}

TEST_F(WFCTreeCtrlTest, ClickOnLabelSelectsWithoutToggling) {
  Watchdog dog;
  CRect label;
  ASSERT_TRUE(host.tree.GetItemRect(shirt, &label, TRUE));
  UINT flags = 0;
  EXPECT_EQ(host.tree.HitTest(label.CenterPoint(), &flags), shirt);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));
  UiTestClick(host.tree.m_hWnd, label.CenterPoint());
  ASSERT_TRUE(UiPumpUntil([&] { return host.selChanges >= 1; }, kEventWaitMs));
  UiPumpFor(QuietMs(50));
  EXPECT_EQ(host.notices, 0);
  EXPECT_FALSE(host.tree.GetCheck(shirt));
  EXPECT_EQ(host.tree.GetSelectedItem(), shirt);
}

TEST_F(WFCTreeCtrlTest, ItemsKeepDataAndDoubleClickNotifies) {
  Watchdog dog;
  host.tree.SetItemData(shirt, 1234);
  host.tree.SetCheck(women, TRUE);
  EXPECT_EQ(host.tree.GetItemData(shirt), 1234u);
  EXPECT_TRUE(host.tree.GetCheck(women));
  EXPECT_EQ(host.tree.GetItemText(dress), CString("连衣裙"));
  EXPECT_EQ(host.tree.GetParentItem(shirt), women);
  EXPECT_EQ(host.tree.GetChildItem(women), dress);
  EXPECT_EQ(host.tree.GetNextSiblingItem(dress), shirt);
  EXPECT_EQ(host.tree.GetCount(), 3u);
  CRect label;
  ASSERT_TRUE(host.tree.GetItemRect(dress, &label, TRUE));
  UiTestClick(host.tree.m_hWnd, label.CenterPoint(), TRUE);
  EXPECT_TRUE(UiPumpUntil([&] { return host.doubleClicks == 1; }, kEventWaitMs));
  EXPECT_TRUE(host.tree.DeleteItem(women));
  EXPECT_EQ(host.tree.GetCount(), 0u);
  EXPECT_EQ(host.tree.GetItemText(dress), CString(""));  // a deleted item's handle names nothing
}

}  // namespace

}  // namespace wfc_tree_ctrl_test
