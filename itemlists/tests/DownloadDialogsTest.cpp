// The shop frame's three download dialogs, driven by messages as the seller's clicks arrive:
// the state tree's rules (also through a real click on a check box), the content flags, the
// filter area with its pickers and dates, and the item numbers typed into dialog 270.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "itemlists/DownloadGoodsDlg.h"
#include "itemlists/DownloadItemListDlg.h"
#include "itemlists/DownloadNumIIDsDlg.h"
#include "itemlists/ItemCategoryDlg.h"
#include "itemlists/tests/GoodsFrameFixture.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/windows/CatsTreeCtrl.h"
#include "tests/support/TestWaits.h"

namespace download_dialogs_test {

using namespace liststest;

namespace {

// The application as the dialogs see it: the category tree, shop categories and names.
class DialogApp : public FakeApp {
 public:
  using FakeApp::FakeApp;
  CCatsTreeCtrl* GetCategoryTree() override { return tree; }
  // Knows a single category. Any other number gives an empty name, which the 1623 step of the
  // filter test relies on.
  CString LookupCategoryName(DWORD cid) override { return cid == 50010850 ? "连衣裙" : ""; }
  CString LookupSellerCatName(const char* cid) override {
    return CString(cid) == "11" ? "春季新品" : CString(cid) == "12" ? "连衣裙" : "";
  }
  INT_PTR PickSellerCats(CWnd*, const RECT&, CString& cids) override {
    // The stray spaces and the empty piece are deliberate input: the dialog has to show clean
    // names for it and still return the string unchanged.
    cids = " 11,,12 ";
    return IDOK;
  }
  CCatsTreeCtrl* tree = nullptr;
};

CString Text(CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItemText(id, text);
  return text;
}

// The command goes straight to the dialog, so a disabled or hidden button does not stop it, and a
// check box is not toggled by it.
void Click(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Looks through the roots and their direct children, no deeper, and returns the first match in
// tree order or null.
HTREEITEM FindItem(CTreeCtrl& tree, const char* text) {
  for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
    if (tree.GetItemText(root) == text) return root;
    for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
      if (tree.GetItemText(child) == text) return child;
  }
  return nullptr;
}

// The check box of the item as the tree reports it after a click.
void SetTreeCheck(CDownloadStatesDlg* dialog, const char* text, BOOL check) {
  CWFCTreeCtrl& tree = dialog->GetTree();
  HTREEITEM item = FindItem(tree, text);
  // A fatal failure leaves only this helper; the calling test goes on.
  ASSERT_NE(item, nullptr) << text;
  // SetCheck changes just this box. The message after it is what makes the dialog apply its rules
  // to parents and children.
  tree.SetCheck(item, check);
  dialog->SendMessage(WM_TREE_CHECKBOX_CLICKED, IDC_DOWNLOAD_STATE_TREE, reinterpret_cast<LPARAM>(item));
}

int Bottom(CWnd* dialog, int id) {
  CRect rect;
  dialog->GetDlgItem(id)->GetWindowRect(&rect);
  // In client coordinates, so the value does not depend on where the dialog stands on the screen.
  dialog->ScreenToClient(&rect);
  return rect.bottom;
}

}  // namespace

// Runs the dialogs against DialogApp on the test's own thread: a hook plays the seller as soon as
// a dialog is shown. Message boxes are answered with IDOK and recorded as "text|caption", so none
// of them waits for a person.
class DownloadDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    SetItemListsHost(&app);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      boxes.push_back(std::string(text.GetString()) + "|" + caption.GetString());
      return IDOK;
    });
  }
  void TearDown() override {
    // The hooks and the host refer to this fixture, so they are withdrawn before it is destroyed.
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetItemListsHost(nullptr);
  }
  // Runs the dialog with the hand working on it once it is shown.
  template <class Dialog>
  INT_PTR Run(Dialog& dialog, const std::function<void(Dialog*)>& hand) {
    // The hook is called for nested modal dialogs as well; the cast passes on only those of the
    // wanted type.
    UiSetModalDialogHook([&](CDialog* shown) {
      if (auto* d = dynamic_cast<Dialog*>(shown)) hand(d);
    });
    INT_PTR result = dialog.DoModal();
    UiSetModalDialogHook(nullptr);
    return result;
  }

  // Declared before app, which takes its directory from it: members are initialised in this order.
  ScratchItems items;
  DialogApp app{items.dir.string()};
  std::vector<std::string> boxes;
};

TEST_F(DownloadDialogsTest, StateTreeRulesAndARealClick) {
  Watchdog dog;
  CDownloadItemListDlg dialog;
  INT_PTR result = Run<CDownloadItemListDlg>(dialog, [&](CDownloadItemListDlg* d) {
    CWFCTreeCtrl& tree = d->GetTree();
    // Clearing the root has to clear its three children, which the next line checks.
    SetTreeCheck(d, "线上仓库", FALSE);
    for (const char* child : {"我下架的", "定时上架的", "从未上架的"}) EXPECT_FALSE(tree.GetCheck(FindItem(tree, child)));
    SetTreeCheck(d, "违规下架的", FALSE);
    SetTreeCheck(d, "线上在售", FALSE);
    // A real click on the check box of "我下架的" checks it and, through the rule, its root.
    HTREEITEM delisted = FindItem(tree, "我下架的");
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(delisted, &label, TRUE));
    const int y = (label.top + label.bottom) / 2;
    CPoint box(0, y);
    // Steps left from the label until the hit test names the state icon. The first hit is the
    // icon's right edge, so 3 pixels further left lands inside the box.
    for (int x = label.left - 1; x >= 0; --x) {
      UINT flags = 0;
      if (tree.HitTest(CPoint(x, y), &flags) == delisted && flags == TVHT_ONITEMSTATEICON) {
        box = CPoint(x - 3, y);
        break;
      }
    }
    UiPumpFor(200);
    UiTestClick(tree.GetSafeHwnd(), box);
    // The click is worked off by the message loop, so the test pumps until the box changes.
    ASSERT_TRUE(UiPumpUntil([&] { return tree.GetCheck(delisted) != FALSE; }, kEventWaitMs));
    EXPECT_TRUE(tree.GetCheck(FindItem(tree, "线上仓库")));
    EXPECT_EQ(tree.GetSelectedItem(), delisted);
    UiTestSavePng(d->GetSafeHwnd(), "download_item_list_dialog");
    Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // Two states are left checked, 我下架的 and 全部卖完的, and 0x480 is their two bits, 0x400 and 0x80.
  EXPECT_EQ(dialog.GetStateBits(), 0x480);
  EXPECT_EQ(dialog.GetUseDates(), 0);
}

TEST_F(DownloadDialogsTest, NoStateKeepsTheDialogOpen) {
  Watchdog dog;
  CDownloadItemListDlg dialog;
  INT_PTR result = Run<CDownloadItemListDlg>(dialog, [&](CDownloadItemListDlg* d) {
    // All four roots are off, so no state is left to download.
    for (const char* root : {"线上仓库", "全部卖完的", "违规下架的", "线上在售"}) SetTreeCheck(d, root, FALSE);
    // A checked banner under an unchecked warehouse adds nothing.
    d->GetTree().SetCheck(FindItem(d->GetTree(), "定时上架的"), TRUE);
    Click(d, IDOK);
    EXPECT_EQ(boxes, std::vector<std::string>{"请勾选要下载的宝贝状态|提示"});
    // OK only showed the message; the dialog is still open and needs Cancel to end DoModal.
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DownloadDialogsTest, ContentFlags) {
  Watchdog dog;
  struct Case {
    std::vector<int> checked;  // of 1325, 1343, 1360, 1373, 1385 (the rest unchecked)
    int options;               // -1: refused
  };
  // Force with overwrite is expected to give 0x08 alone, so overwrite adds no flag beside force.
  // Overwrite alone chooses no items and is refused, while unchanged alone is enough.
  const Case cases[] = {
      {{}, -1},                                              // as opened
      {{IDC_DOWNLOAD_NEW, IDC_DOWNLOAD_CHANGED, IDC_DOWNLOAD_OVERWRITE}, 0x23},
      {{IDC_DOWNLOAD_FORCE, IDC_DOWNLOAD_OVERWRITE}, 0x08},
      {{IDC_DOWNLOAD_OVERWRITE}, -1},
      {{IDC_DOWNLOAD_UNCHANGED}, 0x04},
  };
  // The first case keeps the boxes as the dialog opens them. Its -1 is never compared, because
  // that branch ends in continue.
  bool first = true;
  for (const Case& c : cases) {
    boxes.clear();
    CDownloadGoodsDlg dialog;
    // Stays true in the cases without force, where there is nothing to check.
    bool forcedDisables = true;
    INT_PTR result = Run<CDownloadGoodsDlg>(dialog, [&](CDownloadGoodsDlg* d) {
      if (!first) {
        for (int id : {IDC_DOWNLOAD_NEW, IDC_DOWNLOAD_CHANGED, IDC_DOWNLOAD_UNCHANGED, IDC_DOWNLOAD_FORCE,
                       IDC_DOWNLOAD_OVERWRITE})
          d->CheckDlgButton(id, std::count(c.checked.begin(), c.checked.end(), id) ? BST_CHECKED : BST_UNCHECKED);
        // CheckDlgButton sends no notification, so this command lets the dialog react to the force
        // box. It leaves the box as it was set.
        Click(d, IDC_DOWNLOAD_FORCE);
        if (d->IsDlgButtonChecked(IDC_DOWNLOAD_FORCE) == BST_CHECKED)
          forcedDisables = !d->GetDlgItem(IDC_DOWNLOAD_NEW)->IsWindowEnabled();
      }
      Click(d, IDOK);
      // A recorded message means OK was refused and the dialog is still open; without Cancel,
      // DoModal would not return.
      if (!boxes.empty()) Click(d, IDCANCEL);
    });
    if (first) {  // as opened: new, changed and overwrite, every main picture
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(dialog.GetOptions(), 0x23);
      EXPECT_EQ(dialog.GetPictureMode(), 2);
      EXPECT_EQ(dialog.GetStateBits(), 128 | 256 | 512 | 1024 | 2048 | 8192);
      first = false;
      continue;
    }
    EXPECT_TRUE(forcedDisables);
    if (c.options < 0) {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(boxes, std::vector<std::string>{"下载网上商品设置无效，请勾选|提示"});
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(dialog.GetOptions(), c.options);
    }
  }
}

// The filters open and close the area 40 pixels below the button or the group; the pickers
// and the dates fill the results.
TEST_F(DownloadDialogsTest, FiltersPickersAndDates) {
  Watchdog dog;
  CFrameWnd* main = new CFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  CCatsTreeCtrl tree;
  ASSERT_TRUE(tree.CreateTree(main));
  HTREEITEM women = tree.InsertItem("女装/女士精品");
  // The fields are cid, parent_cid and is_parent: 16 is a parent category at the root, and the two
  // below it are leaves with parent 16.
  auto* womenData = new CCatTreeItemData{16, 0, 1};
  tree.SetItemData(women, reinterpret_cast<DWORD_PTR>(womenData));
  HTREEITEM dress = tree.InsertItem("连衣裙", women);
  tree.SetItemData(dress, reinterpret_cast<DWORD_PTR>(new CCatTreeItemData{50010850, 16, 0}));
  HTREEITEM skirt = tree.InsertItem("半身裙", women);
  tree.SetItemData(skirt, reinterpret_cast<DWORD_PTR>(new CCatTreeItemData{1623, 16, 0}));
  // The picker borrows this local tree through the application, so the pointer is cleared again at
  // the end of the test.
  app.tree = &tree;

  CDownloadGoodsDlg dialog;
  // The item the picker's seller will choose. The lambda holds it by reference, so it can change
  // between the two picks.
  HTREEITEM pick = dress;
  // Listening for CDialog lets one hand serve both the download dialog and the category picker
  // opened from it.
  INT_PTR result = Run<CDialog>(dialog, [&](CDialog* shown) {
    // Runs nested inside the click on the pick button: the picker is chosen from and closed before
    // that click returns.
    if (auto* picker = dynamic_cast<CItemCategoryDlg*>(shown)) {
      tree.SelectItem(pick);
      Click(picker, IDOK);
      return;
    }
    auto* d = dynamic_cast<CDownloadGoodsDlg*>(shown);
    ASSERT_NE(d, nullptr);
    CRect window;
    d->GetWindowRect(&window);
    EXPECT_EQ(window.Height(), Bottom(d, IDC_DOWNLOAD_FILTER_TOGGLE) + 40);
    EXPECT_FALSE(d->GetDlgItem(IDC_DOWNLOAD_FILTER_GROUP)->IsWindowVisible());
    UiTestSavePng(d->GetSafeHwnd(), "download_goods_dialog_collapsed");
    Click(d, IDC_DOWNLOAD_FILTER_TOGGLE);
    d->GetWindowRect(&window);
    EXPECT_EQ(window.Height(), Bottom(d, IDC_DOWNLOAD_FILTER_GROUP) + 40);
    EXPECT_EQ(Text(d, IDC_DOWNLOAD_FILTER_TOGGLE), "精简筛选条件");
    EXPECT_TRUE(d->GetDlgItem(IDC_DOWNLOAD_FILTER_GROUP)->IsWindowVisible());

    d->SetDlgItemText(IDC_DOWNLOAD_KEYWORD, "连衣裙");
    Click(d, IDC_DOWNLOAD_PICK_SELLER_CATS);
    // " 11,,12 " turns into two names: the spaces and the empty piece are dropped.
    EXPECT_EQ(Text(d, IDC_DOWNLOAD_SELLER_CATS), "春季新品,连衣裙");
    // A category the name map does not know shows its number.
    pick = skirt;
    Click(d, IDC_DOWNLOAD_PICK_CATEGORY);
    EXPECT_EQ(Text(d, IDC_DOWNLOAD_CATEGORY), "1623");
    pick = dress;
    Click(d, IDC_DOWNLOAD_PICK_CATEGORY);
    EXPECT_EQ(Text(d, IDC_DOWNLOAD_CATEGORY), "连衣裙");
    d->CheckDlgButton(IDC_DOWNLOAD_USE_DATES, BST_CHECKED);
    // Each moment comes from two controls, the day from the date control and the clock from the
    // time control. 2026-03-01 and 08:05:09 give "2026-03-01 08:05:09"; the year 2000 set in the
    // time control must not show up.
    const std::pair<int, SYSTEMTIME> times[] = {
        {IDC_DOWNLOAD_FROM_DATE, SYSTEMTIME{2026, 3, 0, 1, 0, 0, 0, 0}},
        {IDC_DOWNLOAD_FROM_TIME, SYSTEMTIME{2000, 1, 0, 1, 8, 5, 9, 0}},
        {IDC_DOWNLOAD_TO_DATE, SYSTEMTIME{2026, 4, 0, 30, 0, 0, 0, 0}},
        {IDC_DOWNLOAD_TO_TIME, SYSTEMTIME{2000, 1, 0, 1, 23, 59, 58, 0}}};
    for (const auto& [id, time] : times)
      d->GetDlgItem(id)->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    UiPumpFor(300);
    UiTestSavePng(d->GetSafeHwnd(), "download_goods_dialog_expanded");
    // Folding the filter area away only hides it: the values entered there are still expected in
    // the results after OK.
    Click(d, IDC_DOWNLOAD_FILTER_TOGGLE);
    d->GetWindowRect(&window);
    EXPECT_EQ(window.Height(), Bottom(d, IDC_DOWNLOAD_FILTER_TOGGLE) + 40);
    Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.GetKeyword(), "连衣裙");
  // The numbers come back exactly as the picker gave them, spaces and empty piece included.
  EXPECT_EQ(dialog.GetSellerCids(), " 11,,12 ");
  EXPECT_EQ(dialog.GetCid(), "50010850");
  EXPECT_EQ(dialog.GetUseDates(), 1);
  EXPECT_EQ(dialog.GetStartTime(), "2026-03-01 08:05:09");
  EXPECT_EQ(dialog.GetEndTime(), "2026-04-30 23:59:58");
  app.tree = nullptr;
  main->DestroyWindow();
}

TEST_F(DownloadDialogsTest, TypedNumbersAreSplitAndDownloaded) {
  Watchdog dog;
  CStringArray ids;
  CDownloadNumIIDsDlg::SplitIds("123，456\n789,,abc", ids);
  // The full-width comma, the line break and the comma all separate. The empty piece between the
  // two commas is dropped and "abc" is kept, which makes four.
  ASSERT_EQ(ids.GetSize(), 4);
  EXPECT_EQ(ids[3], "abc");
  // The array still holds the four pieces from before, so a size of 1 also shows that SplitIds
  // starts it afresh.
  CDownloadNumIIDsDlg::SplitIds(" ,\t", ids);
  ASSERT_EQ(ids.GetSize(), 1);  // spaces count as a piece

  CDownloadNumIIDsDlg dialog;
  INT_PTR result = Run<CDownloadNumIIDsDlg>(dialog, [&](CDownloadNumIIDsDlg* d) {
    // An empty edit and one with nothing but separators get different messages, and the dialog
    // stays open after both.
    Click(d, IDOK);
    d->SetDlgItemText(IDC_NUMIIDS_EDIT, ",,\r\n");
    Click(d, IDOK);
    EXPECT_EQ(boxes, (std::vector<std::string>{"输入商品id|提示", "输入的商品id不合规|提示"}));
    d->SetDlgItemText(IDC_NUMIIDS_EDIT, "123，456\r\n789,,abc");
    UiPumpFor(200);
    UiTestSavePng(d->GetSafeHwnd(), "download_numiids_dialog");
    d->SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    CRect client, edit, button;
    d->GetClientRect(&client);
    d->GetDlgItem(IDC_NUMIIDS_EDIT)->GetWindowRect(&edit);
    d->GetDlgItem(IDOK)->GetWindowRect(&button);
    d->ScreenToClient(&edit);
    d->ScreenToClient(&button);
    // The edit fills the client area down to 40 pixels above its bottom. The button, 80 by 20,
    // sits in that strip at the right edge, 10 pixels above the bottom.
    EXPECT_EQ(edit, CRect(0, 0, client.Width(), client.Height() - 40));
    EXPECT_EQ(button, CRect(client.Width() - 80, client.Height() - 30, client.Width(), client.Height() - 10));
    UiPumpFor(1000);
    UiTestSavePng(d->GetSafeHwnd(), "download_numiids_dialog_resized");
    Click(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(app.rows.size(), 1u);
  EXPECT_EQ(app.rows[0], (std::pair<std::string, DWORD>{"下载指定编号的线上宝贝", 0x10000}));
  ASSERT_EQ(app.runs.size(), 1u);
  // Text that is no number is not turned down: "abc" arrives as key 0, and the order typed is
  // kept.
  EXPECT_EQ(app.runs[0].keys, (std::vector<LONGLONG>{123, 456, 789, 0}));
  EXPECT_EQ(app.runs[0].view, 8192);
  EXPECT_EQ(app.runs[0].command, 1u);  // force

  // A refused row is said before the dialog closes.
  app.refuseRows = true;
  // Only the messages are cleared. The run of the first dialog stays recorded, so the count has to
  // be compared with 1 at the end.
  boxes.clear();
  CDownloadNumIIDsDlg again;
  result = Run<CDownloadNumIIDsDlg>(again, [&](CDownloadNumIIDsDlg* d) {
    d->SetDlgItemText(IDC_NUMIIDS_EDIT, "5");
    Click(d, IDOK);
  });
  // The dialog still ends with IDOK although the row was refused.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(boxes,
            std::vector<std::string>{"系统已有下载任务正在进行，请等正在进行的下载任务结束后再进行该项下载|错误"});
  // Still the one run from before: a refused row starts no download.
  EXPECT_EQ(app.runs.size(), 1u);
}

}  // namespace download_dialogs_test
