// The category picker lending the shared category tree (search, "下一个", the chosen path,
// every way of closing) and the local-group picker, driven as a seller's clicks arrive: as
// messages to the running modal dialogs from a second thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "itemlists/ItemCategoryDlg.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/tests/NeutralListsHost.h"
#include "itemlists/LocalGroupSelDlg.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/windows/CatsTreeCtrl.h"
#include "tests/support/TestWaits.h"

namespace category_pickers_test {

namespace {

// Polls from a thread that runs no message loop, until the window is there or the budget ends.
HWND WaitFor(const std::function<HWND()>& probe) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
  do {
    if (HWND h = probe()) return h;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < deadline);
  // One last look, for a window that came up during the final sleep.
  return probe();
}

CString ItemText(HWND dialog, int id) {
  char buffer[256] = {0};
  ::GetWindowText(::GetDlgItem(dialog, id), buffer, sizeof(buffer));
  return buffer;
}

// Lends one shared category tree to the pickers. The main thread sits in DoModal while a second
// thread plays the seller. The tree holds 女装/女士精品 (16) with 50010850 and 1623, then 男装 (30) with
// 50000671; the search test counts on this order.
class CategoryPickerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    ASSERT_TRUE(tree.CreateTree(main));
    HTREEITEM women = Add("女装/女士精品", 16, 0, 1, TVI_ROOT);
    Add("连衣裙", 50010850, 16, 0, women);
    Add("半身裙", 1623, 16, 0, women);
    HTREEITEM men = Add("男装", 30, 0, 1, TVI_ROOT);
    Add("连衣裤", 50000671, 30, 0, men);
  }
  void TearDown() override {
    // Destroying a frame window also deletes its object, as in MFC, so there is no delete for
    // main.
    if (main->GetSafeHwnd()) main->DestroyWindow();
  }
  HTREEITEM Add(const char* name, int cid, int parent, int isParent, HTREEITEM under) {
    HTREEITEM item = tree.InsertItem(name, under);
    // On the heap, because the item keeps only the record's address.
    auto* data = new CCatTreeItemData;
    data->cid = cid;
    data->parent_cid = parent;
    data->is_parent = isParent;
    tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(data));
    return item;
  }
  int SelectedCid() {
    CCatTreeItemData* d = tree.GetSelectedCategory();
    // 0 stands for no selected category.
    return d ? d->cid : 0;
  }
  // Runs the picker modal while `seller` works on it from another thread, once the picker
  // holds the tree.
  INT_PTR Run(CItemCategoryDlg& picker, const std::function<void(HWND)>& seller) {
    // Started before DoModal, which holds this thread until the seller has closed the dialog.
    std::thread hand([&] {
      // The tree starts as the main window's child; the picker's window becomes its parent.
      HWND dialog = WaitFor([&] {
        HWND parent = ::GetParent(tree.m_hWnd);
        // After an earlier picker the tree has no parent at all; that null handle keeps WaitFor
        // polling until the new dialog takes the tree.
        return parent != main->m_hWnd ? parent : nullptr;
      });
      if (!dialog) return;
      ::SendMessage(dialog, WM_NULL, 0, 0);  // answered once the picker's modal loop runs
      seller(dialog);
    });
    INT_PTR result = picker.DoModal();
    // The thread works on this function's locals by reference, so it must end before they do.
    hand.join();
    return result;
  }
  // A closed picker leaves the tree hidden, without parent or owner, which is the state the next
  // picker starts from.
  void ExpectGivenBack() {
    EXPECT_FALSE(tree.IsWindowVisible());
    EXPECT_EQ(nullptr, ::GetParent(tree.m_hWnd));
    EXPECT_EQ(nullptr, tree.GetOwnerWnd());
  }

  CFrameWnd* main = nullptr;
  CCatsTreeCtrl tree;
};

TEST_F(CategoryPickerTest, EveryWayOfClosingGivesTheTreeBackForTheNextPicker) {
  Watchdog dog;
  struct Case {
    const char* name;
    int mode;
    std::function<void(HWND, CCatsTreeCtrl&)> close;
    INT_PTR result;
  };
  // The double-click carries position 0,0 and is still expected to end with IDOK: the selected
  // leaf counts, not the item under the point. Cancel and the close box are expected to give 0,
  // not IDCANCEL.
  const Case cases[] = {
      {"确定", 1, [](HWND d, CCatsTreeCtrl&) { ::SendMessage(d, WM_COMMAND, IDOK, 0); }, IDOK},
      {"取消", 1, [](HWND d, CCatsTreeCtrl&) { ::SendMessage(d, WM_COMMAND, IDCANCEL, 0); }, 0},
      {"close box", 0, [](HWND d, CCatsTreeCtrl&) { ::PostMessage(d, WM_CLOSE, 0, 0); }, 0},
      {"leaf double-click", 0,
       [](HWND, CCatsTreeCtrl& t) { ::SendMessage(t.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, 0); }, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CItemCategoryDlg picker(&tree, c.mode, main);
    // A leaf, so that the double-click case has something to choose.
    picker.SetSelectedCid(1623);
    bool shownInside = false;
    INT_PTR result = Run(picker, [&](HWND dialog) {
      // Noted before closing, because afterwards the tree is hidden and has no owner.
      shownInside = tree.IsWindowVisible() && tree.GetOwnerWnd() == dialog;
      c.close(dialog, tree);
    });
    EXPECT_TRUE(shownInside);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(1623, SelectedCid());
    ExpectGivenBack();
  }
}

TEST_F(CategoryPickerTest, SearchFindsNextWrapsAndShowsThePath) {
  Watchdog dog;
  CItemCategoryDlg picker(&tree, 1, main);
  picker.SetPosition(100, 80);
  std::vector<int> found;
  // All start as TRUE, so a seller that never ran fails the checks below.
  BOOL enabledAtOpen = TRUE, enabledOnMiss = TRUE, enabledWhenEmptied = TRUE;
  CString path;
  CRect rect;
  INT_PTR result = Run(picker, [&](HWND dialog) {
    HWND next = ::GetDlgItem(dialog, IDC_CATEGORY_FINDNEXT);
    enabledAtOpen = ::IsWindowEnabled(next);
    ::SetWindowText(::GetDlgItem(dialog, IDC_CATEGORY_SEARCH), "连衣");
    // Typing alone selects the first match, 50010850. The two clicks that follow give 50000671 and
    // then, past the end, 50010850 again.
    found.push_back(SelectedCid());
    for (int i = 0; i < 2; ++i) {
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_FINDNEXT, BN_CLICKED), reinterpret_cast<LPARAM>(next));
      found.push_back(SelectedCid());
    }
    ::SendMessage(dialog, WM_CATSTREE_SELCHANGED, 0, 0);
    // The change message above was sent, not posted, so it has been handled by the time the path
    // is read.
    path = ItemText(dialog, IDC_CATEGORY_PATH);
    ::GetWindowRect(dialog, &rect);
    UiTestSavePng(dialog, "category_picker_search");
    ::SetWindowText(::GetDlgItem(dialog, IDC_CATEGORY_SEARCH), "羽绒");
    // No category contains 羽绒, so there is no next match to go to.
    enabledOnMiss = ::IsWindowEnabled(next);
    ::SetWindowText(::GetDlgItem(dialog, IDC_CATEGORY_SEARCH), "");
    enabledWhenEmptied = ::IsWindowEnabled(next);
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(0, result);
  EXPECT_FALSE(enabledAtOpen);
  EXPECT_EQ((std::vector<int>{50010850, 50000671, 50010850}), found);
  EXPECT_STREQ("女装/女士精品>>连衣裙", path);
  // SetPosition gives the top-left corner; the picker itself measures 300 by 400.
  EXPECT_EQ(CRect(100, 80, 400, 480), rect);
  EXPECT_FALSE(enabledOnMiss);
  EXPECT_FALSE(enabledWhenEmptied);
  ExpectGivenBack();
}

TEST_F(CategoryPickerTest, BrowseModeHasNoWorkingOkButton) {
  Watchdog dog;
  CItemCategoryDlg picker(&tree, 0, main);
  // Each starts with the value that fails its check, so the seller has to have run.
  BOOL okVisible = TRUE, stillOpen = FALSE;
  INT_PTR result = Run(picker, [&](HWND dialog) {
    okVisible = ::IsWindowVisible(::GetDlgItem(dialog, IDOK));
    ::SendMessage(tree.m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree.GetRootItem()));
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    // A parent category double-clicked ends nothing either.
    ::SendMessage(tree.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    // A dialog that had ended would have given the tree back, so the owner is checked along with
    // the window.
    stillOpen = ::IsWindow(dialog) && tree.GetOwnerWnd() == dialog;
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(okVisible);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(0, result);
  ExpectGivenBack();
}

// Groups as the application fills them: 春季新品 > 连衣裙, and 清仓特价.
class GroupsHost : public NeutralListsHost {
 public:
  // The item data is the group's number: 1 for 春季新品, 3 for its child and 2 for 清仓特价.
  void LoadLocalGroupTree(CTreeCtrl* tree, HTREEITEM parent) override {
    HTREEITEM spring = tree->InsertItem("春季新品", parent);
    tree->SetItemData(spring, 1);
    tree->SetItemData(tree->InsertItem("连衣裙", spring), 3);
    tree->SetItemData(tree->InsertItem("清仓特价", parent), 2);
    tree->Expand(spring, TVE_EXPAND);
  }
};

// Publishes its window once the base class has filled the dialog, so the other thread never meets
// a half-built one. The handle is atomic because one thread writes it while the other polls.
class GroupPicker : public CLocalGroupSelDlg {
 public:
  BOOL OnInitDialog() override {
    CLocalGroupSelDlg::OnInitDialog();
    opened = m_hWnd;
    return TRUE;
  }
  std::atomic<HWND> opened{nullptr};
};

TEST_F(CategoryPickerTest, LocalGroupPickerChoosesLeafGroupsOnly) {
  Watchdog dog;
  GroupsHost host;
  SetItemListsHost(&host);
  GroupPicker picker;
  bool openAfterParent = false;
  std::thread hand([&] {
    HWND dialog = WaitFor([&] { return picker.opened.load(); });
    if (!dialog) return;
    HWND treeWnd = ::GetDlgItem(dialog, IDC_LOCAL_GROUP_TREE);
    // The notification names no item, so the item is selected first. Both messages are sent, which
    // keeps the local header valid until the dialog has dealt with it.
    auto doubleClick = [&](HTREEITEM item) {
      ::SendMessage(treeWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
      NMHDR hdr{treeWnd, IDC_LOCAL_GROUP_TREE, static_cast<UINT>(NM_DBLCLK)};
      ::SendMessage(dialog, WM_NOTIFY, IDC_LOCAL_GROUP_TREE, reinterpret_cast<LPARAM>(&hdr));
    };
    HTREEITEM spring = reinterpret_cast<HTREEITEM>(::SendMessage(treeWnd, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    doubleClick(spring);
    // The double-click on the parent group has been fully handled here, so an open dialog means it
    // was turned down.
    openAfterParent = ::IsWindow(dialog);
    UiTestSavePng(dialog, "local_group_picker");
    // The first child of 春季新品 is a leaf; its number 3 is the expected result.
    doubleClick(reinterpret_cast<HTREEITEM>(
        ::SendMessage(treeWnd, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(spring))));
  });
  INT_PTR result = picker.DoModal();
  hand.join();
  // The host is a local, so it is withdrawn before it goes out of scope.
  SetItemListsHost(nullptr);
  EXPECT_TRUE(openAfterParent);
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ(3, picker.GetGroupId());
}

TEST_F(CategoryPickerTest, LocalGroupPickerClosedOtherwiseChoosesNothing) {
  Watchdog dog;
  GroupPicker picker;
  std::thread hand([&] {
    if (HWND dialog = WaitFor([&] { return picker.opened.load(); })) ::PostMessage(dialog, WM_CLOSE, 0, 0);
  });
  INT_PTR result = picker.DoModal();
  hand.join();
  // Unlike the category picker, which gives 0, this dialog reports the close box as IDCANCEL; the
  // group number stays 0.
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ(0, picker.GetGroupId());
}

}  // namespace

}  // namespace category_pickers_test
