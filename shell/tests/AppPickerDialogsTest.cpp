// The application's answers with the picker dialogs: the shop-category picker over the
// account's shop categories for the item lists' filter dialogs and for the item detail window
// (beside its button, kept on the screen at its edges), and the anti-theft picture dialog of
// item-list command 32058 with the choice it hands back.
#include <gtest/gtest.h>

#include <string>

#include "batch/RemoveGoodsDlg.h"
#include "batch/SellerCatDlg.h"
#include "foundation/TextList.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "itemeditor/ItemEditorHost.h"
#include "pictures/BuildItemGifParamDlg.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/AppBatchHost.h"
#include "shell/EditorHost.h"
#include "shell/MerchoraApp.h"
#include "store/LocalDB.h"

namespace app_picker_dialogs_test {

namespace {

void Press(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

HTREEITEM FindNode(CTreeCtrl& tree, HTREEITEM first, DWORD_PTR cid) {
  for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
    if (tree.GetItemData(item) == cid) return item;
    if (HTREEITEM below = FindNode(tree, tree.GetChildItem(item), cid)) return below;
  }
  return nullptr;
}

class AppPickerDialogsTest : public ScratchProgramDirTest {
 protected:
  AppPickerDialogsTest() : ScratchProgramDirTest("merchora_app_pickers_") {}
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);
    // The shop's categories: 男装 (10) with 衬衫 (11) and T恤 (12), 配饰 (20).
    std::string sql = "insert into shopcat(cid,parent_cid,name,is_parent) values";
    const struct {
      const char *cid, *parent, *name;
      int isParent;
    } rows[] = {{"10", "0", "男装", 1}, {"11", "10", "衬衫", 0}, {"12", "10", "T恤", 0}, {"20", "0", "配饰", 0}};
    const char* separator = "";
    for (const auto& r : rows) {
      sql += std::string(separator) + "('" + r.cid + "','" + r.parent + "','" + Base64EncodeString(r.name).GetString() +
             "'," + std::to_string(r.isParent) + ")";
      separator = ",";
    }
    ASSERT_GE(db.UserExecDML((sql + ";").c_str()), 0);
    app.SetLocalDB(&db);
    // As at start-up: the picker loads its tree through the batch host and is placed through
    // the item lists' host.
    RegisterAppBatchHost(&app);
    previousLists = GetItemListsHost();
    SetItemListsHost(&app);
    ASSERT_TRUE(owner.Create(nullptr, "Merchora", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    if (::IsWindow(owner.m_hWnd)) owner.DestroyWindow();
    SetItemListsHost(previousLists);
    RegisterAppBatchHost(nullptr);
    db.CloseUserDB();
    ScratchProgramDirTest::TearDown();
  }

  class Owner : public CFrameWnd {
   public:
    void PostNcDestroy() override {}
  };
  CLocalDB db;
  CMerchoraApp app;
  IItemListsHost* previousLists = nullptr;
  Owner owner;
};

// The delete dialog's ">>>" reaches the application, whose picker opens beside the button
// over the shop's categories with the list ticked; the ticked leaves come back.
TEST_F(AppPickerDialogsTest, ItemListsFilterDialogsPickThroughTheApplication) {
  Watchdog dog;
  CRect picker;
  std::string presetTicked;
  UiSetModalDialogHook([&](CDialog* shown) {
    auto* cats = dynamic_cast<CSellerCatDlg*>(shown);
    if (!cats) {  // the delete dialog: its filters opened, then ">>>" and "开始删除"
      Press(shown, IDC_DOWNLOAD_FILTER_TOGGLE);
      Press(shown, IDC_DOWNLOAD_PICK_SELLER_CATS);
      Press(shown, IDOK);
      return;
    }
    cats->GetWindowRect(&picker);
    CWFCTreeCtrl& tree = cats->GetTree();
    cats->SendMessage(WM_TIMER, SELLERCAT_PRESET_TIMER);
    presetTicked = tree.GetCheck(FindNode(tree, tree.GetRootItem(), 20)) ? "20" : "";
    // T恤 ticked by its box: its parent 男装 follows, but only the leaf comes back.
    HTREEITEM shirt = FindNode(tree, tree.GetRootItem(), 12);
    tree.SetCheck(shirt, TRUE);
    cats->SendMessage(WM_TREE_CHECKBOX_CLICKED, IDC_SELLERCAT_TREE, reinterpret_cast<LPARAM>(shirt));
    EXPECT_TRUE(tree.GetCheck(FindNode(tree, tree.GetRootItem(), 10)));
    UiPumpFor(200);
    UiTestSavePng(cats->GetSafeHwnd(), "seller_cat_dialog_beside_button");
    Press(cats, IDOK);
  });
  IItemListsHost& lists = app;
  CString cids = ",20,";
  const CRect anchor(300, 200, 330, 220);
  EXPECT_EQ(lists.PickSellerCats(&owner, anchor, cids), IDOK);
  EXPECT_EQ(presetTicked, "20");
  EXPECT_EQ(cids, ",12,20,");
  EXPECT_EQ(picker.TopLeft(), CPoint(anchor.right, anchor.bottom));

  CRemoveGoodsDlg dialog(&owner);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(presetTicked, "");
  EXPECT_EQ(dialog.GetSellerCids(), ",12,");
  UiSetModalDialogHook(nullptr);
}

// The detail window's picker is the same one; at the screen's right and bottom edges it
// moves left of or above the button and stays whole on the screen. A cancel keeps the list.
TEST_F(AppPickerDialogsTest, DetailWindowPicksOnTheScreenAtItsEdges) {
  Watchdog dog;
  RegisterEditorHost();
  IItemEditorHost* editor = GetItemEditorHost();
  ASSERT_NE(editor, nullptr);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const CRect anchors[] = {
      CRect(400, 300, 430, 320),                                                // in the open
      CRect(screenWidth - 30, 300, screenWidth, 320),                           // right edge
      CRect(400, screenHeight - 20, 430, screenHeight),                         // bottom edge
      CRect(screenWidth - 30, screenHeight - 20, screenWidth, screenHeight)};  // the corner
  for (const CRect& anchor : anchors) {
    SCOPED_TRACE(anchor.left * 10000 + anchor.top);
    CRect picker;
    UiSetModalDialogHook([&](CDialog* shown) {
      shown->GetWindowRect(&picker);
      Press(shown, IDCANCEL);
    });
    CString cids = ",11,";
    EXPECT_EQ(editor->PickSellerCats(&owner, anchor, cids), IDCANCEL);
    EXPECT_EQ(cids, ",11,");
    EXPECT_GE(picker.left, 0);
    EXPECT_GE(picker.top, 0);
    EXPECT_LE(picker.right, screenWidth);
    EXPECT_LE(picker.bottom, screenHeight);
    EXPECT_EQ(picker.left, anchor.right + picker.Width() > screenWidth ? anchor.left - picker.Width() : anchor.right);
    EXPECT_EQ(picker.top, anchor.bottom + picker.Height() > screenHeight ? anchor.top - picker.Height() : anchor.bottom);
  }
  UiSetModalDialogHook(nullptr);
}

// Command 32058's dialog: the choice as the list command writes it into the task, the options
// kept in the program folder's settings file; a cancel leaves the choice as it was.
TEST_F(AppPickerDialogsTest, AntiTheftDialogHandsBackItsChoice) {
  Watchdog dog;
  IItemListsHost& lists = app;
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    UiSetModalDialogHook([&](CDialog* shown) {
      ASSERT_NE(dynamic_cast<CBuildItemGifParamDlg*>(shown), nullptr);
      shown->CheckDlgButton(IDC_GIF_MAIN_PICTURES, BST_CHECKED);
      shown->CheckDlgButton(IDC_GIF_PROPERTY_PICTURES, BST_CHECKED);
      shown->CheckDlgButton(IDC_GIF_MIRROR, BST_CHECKED);
      shown->SetDlgItemText(IDC_GIF_MARK_EDIT, "/home/seller/水印.png");
      Press(shown, button);
    });
    CAntiTheftChoice choice;
    choice.waterFile = "before";
    EXPECT_EQ(lists.RunAntiTheftDialog(&owner, choice), button);
    if (button == IDCANCEL) {
      EXPECT_EQ(choice.waterFile, "before");
      EXPECT_EQ(choice.buildType, 0);
      continue;
    }
    EXPECT_EQ(choice.mirror, 1);
    EXPECT_EQ(choice.gif, 0);  // the two-picture option is never offered
    EXPECT_EQ(choice.gifPictureType, 0);
    EXPECT_EQ(choice.buildType, 3);
    EXPECT_EQ(choice.waterFile, "/home/seller/水印.png");
    EXPECT_EQ(choice.multiFile, "");
    EXPECT_NE(ReadWhole(dir_ + "tbplugbuildimg.ini").find("buildimgtype=3"), std::string::npos);
  }
  UiSetModalDialogHook(nullptr);
}

}  // namespace

}  // namespace app_picker_dialogs_test
