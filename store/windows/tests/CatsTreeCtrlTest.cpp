// The shared category tree: filled from a worker thread through its messages, lent to a
// picker dialog as a drop-down, paths, searches and selection by category id.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "foundation/Base64.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "store/windows/CatsTreeCtrl.h"
#include "tests/support/TestWaits.h"

namespace cats_tree_ctrl_test {

namespace {

CString B64(const char* text) {
  CBase64 b;
  b.Encode(text);
  return b.GetEncoded();
}

const DialogTemplate kPickerTemplate = {9201, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, 0, 0, 200, 150,
                                        "选择类目", "MS Shell Dlg", 9, nullptr, 0};
REGISTER_DIALOG_TEMPLATE(kPickerTemplate);

// Asked of a modal picker from another thread: 1 while its modal loop goes on.
const UINT WM_PICKER_RUNNING = WM_APP + 0x51;

// A category picker that borrows the tree while it is open.
class PickerDialog : public CDialog {
 public:
  explicit PickerDialog(CCatsTreeCtrl& tree) : CDialog(9201), m_tree(tree) {}
  std::atomic<int> selChanges{0};
  std::atomic<HWND> opened{nullptr};
  BOOL OnInitDialog() override {
    RECT client;
    GetClientRect(&client);
    m_tree.ShowDropDown(this, client);
    opened = m_hWnd;
    return TRUE;
  }
  // Answered on the dialog's own thread, so the answer is exact once a sent message returns.
  LRESULT OnRunning(WPARAM, LPARAM) { return m_bModal && m_bModalContinue ? 1 : 0; }
  // The picker gives the tree back before its own window goes.
  void OnDestroy() {
    if (m_tree.GetOwnerWnd() == m_hWnd) m_tree.HideDropDown();
    CDialog::OnDestroy();
  }
  LRESULT OnCatSelChanged(WPARAM, LPARAM) {
    ++selChanges;
    CCatTreeItemData* d = m_tree.GetSelectedCategory();
    toldCids.push_back(d ? d->cid : 0);
    return 0;
  }
  std::vector<int32_t> toldCids;  // the selected category at each notification
  DECLARE_MESSAGE_MAP()

 private:
  CCatsTreeCtrl& m_tree;
};

BEGIN_MESSAGE_MAP(PickerDialog, CDialog)
  ON_MESSAGE(WM_CATSTREE_SELCHANGED, OnCatSelChanged)
  ON_MESSAGE(WM_PICKER_RUNNING, OnRunning)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

class CatsTreeCtrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("catstree_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(1, db.OpenSystemDB((dir / "tbsystem312.db").c_str()));
    struct Row {
      const char *cid, *parent, *name;
      int isParent;
    } rows[] = {{"16", "0", "女装", 1},       {"1623", "16", "连衣裙", 1}, {"162301", "1623", "长裙", 0},
                {"162302", "1623", "短裙", 0}, {"30", "0", "男装", 1},     {"3001", "30", "T恤", 0}};
    for (const Row& r : rows) {
      CString sql;
      sql.Format("insert into itemcate(cid,parent_cid,name,is_parent) values('%s','%s','%s',%d);", r.cid, r.parent,
                 B64(r.name).GetString(), r.isParent);
      ASSERT_GE(db.SystemExecDML(sql), 1);
    }
    frame = new CFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "Merchora"));
    ASSERT_TRUE(tree.CreateTree(frame));
    // The service worker: a thread of its own that fills the tree through its messages.
    CCatsTreeCtrl::SetReloadJob([this](CCatsTreeCtrl* t) {
      worker = std::thread([this, t] {
        fillThread = GetCurrentThreadId();
        FillCategoryTree(t, TVI_ROOT, "0", db);
        filled = true;
      });
    });
    tree.ReloadCategories();
    ASSERT_TRUE(UiPumpUntil([this] { return filled.load(); }, kEventWaitMs));
    worker.join();
  }
  void TearDown() override {
    CCatsTreeCtrl::SetReloadJob(nullptr);
    tree.DestroyWindow();
    frame->DestroyWindow();
    std::filesystem::remove_all(dir);
  }
  HTREEITEM Find(const char* name) { return tree.FindItemByText(name, nullptr); }

  std::filesystem::path dir;
  CLocalDB db;
  CFrameWnd* frame = nullptr;
  CCatsTreeCtrl tree;
  std::thread worker;
  std::atomic<bool> filled{false};
  std::atomic<DWORD> fillThread{0};
};

TEST_F(CatsTreeCtrlTest, FillsFromAWorkerThreadWithNamesAndItemData) {
  Watchdog dog;
  EXPECT_NE(fillThread.load(), GetCurrentThreadId());
  EXPECT_EQ(6u, tree.GetCount());
  HTREEITEM women = tree.GetRootItem();
  EXPECT_EQ(CString("女装"), tree.GetItemText(women));
  EXPECT_EQ(CString("男装"), tree.GetItemText(tree.GetNextSiblingItem(women)));
  HTREEITEM dresses = tree.GetChildItem(women);
  auto* d = reinterpret_cast<CCatTreeItemData*>(tree.GetItemData(dresses));
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(1623, d->cid);
  EXPECT_EQ(16, d->parent_cid);
  EXPECT_EQ(1, d->is_parent);
  // A reload replaces the nodes as a whole.
  filled = false;
  tree.ReloadCategories();
  ASSERT_TRUE(UiPumpUntil([this] { return filled.load(); }, kEventWaitMs));
  worker.join();
  EXPECT_EQ(6u, tree.GetCount());
}

TEST_F(CatsTreeCtrlTest, ACidWithAQuoteFindsItsChildren) {
  Watchdog dog;
  ASSERT_GE(db.SystemExecDML(CString("insert into itemcate(cid,parent_cid,name,is_parent) values('9''x','0','") +
                             B64("杂货") + "',1);"), 1);
  ASSERT_GE(db.SystemExecDML(CString("insert into itemcate(cid,parent_cid,name,is_parent) values('91','9''x','") +
                             B64("杂项") + "',0);"), 1);
  filled = false;
  tree.ReloadCategories();
  ASSERT_TRUE(UiPumpUntil([this] { return filled.load(); }, kEventWaitMs));
  worker.join();
  EXPECT_EQ(8u, tree.GetCount());
  tree.SelectCategory(91);
  EXPECT_EQ(CString("杂货>>杂项"), tree.GetSelectedPath());
}

// Rows the fill must survive: a cid whose GBK lead byte precedes a quote (a byte-wise quote
// keeps it inside the literal), a category that is its own parent, a cycle, a chain deeper
// than any real tree. Each fills a finite tree of exactly the rows it reaches.
TEST_F(CatsTreeCtrlTest, HostileAndDamagedRowsFillOnlyWhatTheyReach) {
  Watchdog dog;
  struct Row {
    const char *cid, *parent;
    int isParent;
  };
  std::vector<Row> chain;
  static char cids[41][8];
  for (int i = 0; i < 40; ++i) {
    snprintf(cids[i + 1], sizeof cids[i + 1], "%d", 700 + i);
    chain.push_back({cids[i + 1], i == 0 ? "0" : cids[i], 1});
  }
  const struct {
    const char* what;
    std::vector<Row> rows;
    unsigned added;  // nodes beyond the six of the fixture
  } cases[] = {
      {"lead byte before a quote", {{"\x81' or is_parent=0 --", "0", 1}, {"5", "unrelated", 0}}, 1},
      {"its own parent", {{"77", "0", 1}, {"77", "77", 1}}, 2},
      {"a cycle", {{"81", "0", 1}, {"82", "81", 1}, {"81", "82", 1}}, 3},
      {"a chain of forty", chain, 32},
  };
  for (const auto& c : cases) {
    db.SystemExecDML("delete from itemcate where cid not in ('16','1623','162301','162302','30','3001');");
    for (const Row& r : c.rows) {
      CString sql;
      sql.Format("insert into itemcate(cid,parent_cid,name,is_parent) values(%s,%s,'%s',%d);",
                 SqlQuote(r.cid).GetString(), SqlQuote(r.parent).GetString(), B64("x").GetString(), r.isParent);
      ASSERT_GE(db.SystemExecDML(sql), 1) << c.what;
    }
    filled = false;
    tree.ReloadCategories();
    ASSERT_TRUE(UiPumpUntil([this] { return filled.load(); }, kEventWaitMs)) << c.what;
    worker.join();
    EXPECT_EQ(6u + c.added, tree.GetCount()) << c.what;
  }
}

TEST_F(CatsTreeCtrlTest, PathsOfLeafAndParentAndSelectionByCid) {
  Watchdog dog;
  EXPECT_EQ(CString(""), tree.GetSelectedPath());
  EXPECT_EQ(nullptr, tree.GetSelectedCategory());
  tree.SelectCategory(162301);
  EXPECT_EQ(CString("女装>>连衣裙>>长裙"), tree.GetSelectedPath());
  EXPECT_EQ(162301, tree.GetSelectedCategory()->cid);
  tree.SelectCategory(1623);
  EXPECT_EQ(CString("女装>>连衣裙>>"), tree.GetSelectedPath());
  tree.SelectCategory(0);
  tree.SelectCategory(999);
  EXPECT_EQ(1623, tree.GetSelectedCategory()->cid);
}

TEST_F(CatsTreeCtrlTest, FindNextWalksDepthFirstAndEndsAfterTheLastMatch) {
  Watchdog dog;
  HTREEITEM first = tree.FindItemByText("裙", nullptr);
  EXPECT_EQ(CString("连衣裙"), tree.GetItemText(first));
  HTREEITEM second = tree.FindItemByText("裙", first);
  EXPECT_EQ(CString("长裙"), tree.GetItemText(second));
  HTREEITEM third = tree.FindItemByText("裙", second);
  EXPECT_EQ(CString("短裙"), tree.GetItemText(third));
  EXPECT_EQ(nullptr, tree.FindItemByText("裙", third));
  EXPECT_EQ(first, tree.FindItemByText("裙", nullptr));
  // A start node that does not match never ends the pending state.
  EXPECT_EQ(nullptr, tree.FindItemByText("裙", Find("男装")));
}

TEST_F(CatsTreeCtrlTest, DoubleClickOnALeafEndsThePickerAndOnAParentDoesNothing) {
  Watchdog dog;
  PickerDialog picker(tree);
  std::atomic<bool> parentStayedOpen{false};
  HTREEITEM dresses = Find("连衣裙"), longDress = Find("长裙");
  HWND h = tree.m_hWnd;
  // The seller, on a thread of its own while the picker's modal loop runs. Every message
  // below is sent, so each answer is final when it returns; no wait is left to luck.
  std::thread seller([&] {
    for (DWORD waited = 0; waited < kEventWaitMs && !picker.opened.load(); waited += 5) Sleep(5);
    HWND dlg = picker.opened.load();
    if (!dlg) return;  // the picker never opened: DoModal's result tells
    ::SendMessage(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(dresses));
    ::SendMessage(h, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    parentStayedOpen = ::SendMessage(dlg, WM_PICKER_RUNNING, 0, 0) == 1;
    ::SendMessage(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(longDress));
    ::SendMessage(h, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    // Should the leaf not have ended it, the picker still closes (with IDCANCEL): no hang.
    if (::SendMessage(dlg, WM_PICKER_RUNNING, 0, 0) == 1) ::PostMessage(dlg, WM_CLOSE, 0, 0);
  });
  INT_PTR result = picker.DoModal();
  seller.join();
  EXPECT_EQ(IDOK, result);
  EXPECT_TRUE(parentStayedOpen);
  // The owner heard of the parent and then of the leaf. A tree that takes the focus with
  // nothing selected selects its first node, as the platform's tree does; whether the
  // dialog's focus reaches it before the seller's first selection is the window system's
  // timing, so that one notice may come first.
  std::vector<int32_t> told = picker.toldCids;
  if (told.size() == 3u) {
    EXPECT_EQ(16, told.front());
    told.erase(told.begin());
  }
  EXPECT_EQ((std::vector<int32_t>{1623, 162301}), told);
  EXPECT_EQ(CString("女装>>连衣裙>>长裙"), tree.GetSelectedPath());
  EXPECT_TRUE(::IsWindow(tree.m_hWnd));
}

TEST_F(CatsTreeCtrlTest, WithoutOwnerNothingIsSentAndNothingEnds) {
  Watchdog dog;
  PickerDialog picker(tree);
  ASSERT_TRUE(picker.Create(9201));
  EXPECT_EQ(picker.m_hWnd, tree.GetOwnerWnd());
  EXPECT_EQ(picker.m_hWnd, ::GetParent(tree.m_hWnd));
  UiTestSavePng(picker.m_hWnd, "category_tree_drop_down");
  tree.HideDropDown();
  EXPECT_EQ(nullptr, tree.GetOwnerWnd());
  EXPECT_EQ(nullptr, ::GetParent(tree.m_hWnd));
  EXPECT_FALSE(::IsWindowVisible(tree.m_hWnd));
  tree.SelectCategory(3001);
  ::SendMessage(tree.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  UiPumpFor(QuietMs(20));
  EXPECT_EQ(0, picker.selChanges.load());
  EXPECT_TRUE(::IsWindow(picker.m_hWnd));
  picker.DestroyWindow();
}

}  // namespace

}  // namespace cats_tree_ctrl_test
