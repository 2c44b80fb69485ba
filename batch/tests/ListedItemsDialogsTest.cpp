// The shop-category picker and the two dialogs about listed items (which to delete, the key of
// the duplicate search), run modally and driven by the messages a seller's clicks send: the
// check rules of both trees (also through a real click), the preset and the result of the
// picker, the delete dialog's state mask, filters and heights, and the duplicate keys.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "batch/RemoveGoodsDlg.h"
#include "batch/SearchRepeatgoodsDlg.h"
#include "batch/SellerCatDlg.h"
#include "batch/tests/BatchEditTabsFixture.h"
#include "itemlists/ItemCategoryDlg.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/windows/CatsTreeCtrl.h"

namespace listed_items_dialogs_test {

using namespace batchtest;

namespace {

// The item lists' application as the dialogs ask it: popup placement, the names, the
// category tree and a scripted shop-category picker.
class DialogsListsHost : public NeutralListsHost {
 public:
  POINT FitPopupToScreen(const RECT& anchor, int width, int height) override {
    fitAsks.push_back({CRect(anchor), CSize(width, height)});
    return fit;
  }
  CString LookupCategoryName(DWORD cid) override { return cid == 50010850 ? "连衣裙" : ""; }
  CString LookupSellerCatName(const char* cid) override {
    return CString(cid) == "7" ? "连衣裙" : CString(cid) == "112" ? "配饰" : "";
  }
  CCatsTreeCtrl* GetCategoryTree() override { return tree; }
  INT_PTR PickSellerCats(CWnd*, const RECT& anchor, CString& cids) override {
    pickerAnchor = anchor;
    pickerPreset = cids.GetString();
    cids = " 7,,112 ";
    return IDOK;
  }
  POINT fit{0, 0};
  std::vector<std::pair<CRect, CSize>> fitAsks;
  CCatsTreeCtrl* tree = nullptr;
  CRect pickerAnchor;
  std::string pickerPreset;
};

void Press(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

HTREEITEM FindNode(CTreeCtrl& tree, HTREEITEM first, const char* text) {
  for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
    if (tree.GetItemText(item) == text) return item;
    if (HTREEITEM below = FindNode(tree, tree.GetChildItem(item), text)) return below;
  }
  return nullptr;
}
HTREEITEM Node(CTreeCtrl& tree, const char* text) { return FindNode(tree, tree.GetRootItem(), text); }

// The texts of the ticked nodes, depth first, each behind a blank.
std::string Ticked(CTreeCtrl& tree, HTREEITEM first) {
  std::string out;
  for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
    if (tree.GetCheck(item)) out += std::string(" ") + tree.GetItemText(item).GetString();
    out += Ticked(tree, tree.GetChildItem(item));
  }
  return out;
}

// A check box clicked: the tree has toggled it and tells its parent.
void TickByMessage(CWnd* dialog, CTreeCtrl& tree, const char* text, BOOL check) {
  HTREEITEM item = Node(tree, text);
  ASSERT_NE(item, nullptr) << text;
  tree.SetCheck(item, check);
  dialog->SendMessage(WM_TREE_CHECKBOX_CLICKED, WPARAM(tree.GetDlgCtrlID()), reinterpret_cast<LPARAM>(item));
}

// A real click on the item's check box, as a person gives it; waits for the check to turn.
void RealClickOnCheckBox(CTreeCtrl& tree, HTREEITEM item) {
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
  const int y = (label.top + label.bottom) / 2;
  CPoint box(-1, y);
  for (int x = label.left - 1; x >= 0 && box.x < 0; --x) {
    UINT flags = 0;
    if (tree.HitTest(CPoint(x, y), &flags) == item && flags == TVHT_ONITEMSTATEICON) box.x = x - 3;
  }
  ASSERT_GE(box.x, 0);
  const BOOL before = tree.GetCheck(item);
  UiPumpFor(200);
  UiTestClick(tree.GetSafeHwnd(), box);
  ASSERT_TRUE(UiPumpUntil([&] { return tree.GetCheck(item) != before; }, kEventWaitMs));
}

int BottomOf(CWnd* dialog, int id) {
  CRect rect;
  dialog->GetDlgItem(id)->GetWindowRect(&rect);
  dialog->ScreenToClient(&rect);
  return rect.bottom;
}

int HeightOf(CWnd* dialog) {
  CRect window;
  dialog->GetWindowRect(&window);
  return window.Height();
}

class ListedItemsDialogsTest : public BatchFrameTest {
 protected:
  void SetUp() override {
    BatchFrameTest::SetUp();
    cats.main = &main;
    SetBatchHost(&cats);
    previousLists = GetItemListsHost();
    SetItemListsHost(&lists);
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    SetItemListsHost(previousLists);
    BatchFrameTest::TearDown();
  }
  // Runs the dialog with the hand working on the dialogs it shows.
  INT_PTR Run(CDialog& dialog, const std::function<void(CDialog*)>& hand) {
    UiSetModalDialogHook(hand);
    INT_PTR result = dialog.DoModal();
    UiSetModalDialogHook(nullptr);
    return result;
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const ShownBox& box : boxes) texts.push_back(box.text);
    return texts;
  }

  EditTabsBatchHost cats;  // 男装 (衬衫 12, T恤 5), 女装 (裙装 30 (连衣裙 7)), 配饰 112
  DialogsListsHost lists;
  IItemListsHost* previousLists = nullptr;
};

// ---- the shop-category picker ------------------------------------------------------------

TEST_F(ListedItemsDialogsTest, ShopCategoryTicksPresetAndResult) {
  Watchdog dog;
  CSellerCatDlg dialog(&main);
  dialog.SetSelectedCids(",7,999,12,");
  dialog.SetPlacementRect(CRect(600, 300, 640, 320));
  lists.fit = {560, 320};
  INT_PTR result = Run(dialog, [&](CDialog* shown) {
    auto* d = dynamic_cast<CSellerCatDlg*>(shown);
    ASSERT_NE(d, nullptr);
    CWFCTreeCtrl& tree = d->GetTree();
    // Placed where the application says, with its own size.
    CRect window;
    d->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(560, 320));
    ASSERT_EQ(lists.fitAsks.size(), 1u);
    EXPECT_EQ(lists.fitAsks[0].first, CRect(600, 300, 640, 320));
    EXPECT_EQ(lists.fitAsks[0].second, window.Size());
    // The preset comes with timer 1: the unknown 999 is passed over, parents stay as they are.
    ASSERT_TRUE(UiPumpUntil([&] { return !Ticked(tree, tree.GetRootItem()).empty(); }, kEventWaitMs));
    EXPECT_EQ(Ticked(tree, tree.GetRootItem()), " 衬衫 连衣裙");
    // A parent gives its check to its direct children only.
    TickByMessage(d, tree, "男装", TRUE);
    EXPECT_EQ(Ticked(tree, tree.GetRootItem()), " 男装 衬衫 T恤 连衣裙");
    TickByMessage(d, tree, "男装", FALSE);
    TickByMessage(d, tree, "女装", FALSE);
    EXPECT_EQ(Ticked(tree, tree.GetRootItem()), " 连衣裙");
    // A ticked leaf ticks its parent: here by a real click, which also selects it. The
    // application's tree comes expanded; this one is opened as a person would.
    for (const char* parent : {"男装", "女装", "裙装"}) tree.Expand(Node(tree, parent), TVE_EXPAND);
    HTREEITEM shirt = Node(tree, "T恤");
    RealClickOnCheckBox(tree, shirt);
    EXPECT_EQ(Ticked(tree, tree.GetRootItem()), " 男装 T恤 连衣裙");
    EXPECT_EQ(tree.GetSelectedItem(), shirt);
    UiTestSavePng(d->GetSafeHwnd(), "seller_cat_dialog_ticked");
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // The ticked leaves only: the parent 男装 (1) is not in it.
  EXPECT_EQ(dialog.GetSelectedCids(), ",5,7,");
}

TEST_F(ListedItemsDialogsTest, ShopCategoryCancelKeepsTheListAndNothingTickedIsEmpty) {
  Watchdog dog;
  struct Case {
    const char* preset;
    int button;
    INT_PTR result;
    const char* cids;
  };
  const Case cases[] = {
      {",7,", IDCANCEL, IDCANCEL, ",7,"},
      {",999,", IDOK, IDOK, ""},  // the one cid is unknown: nothing ticked
      {"", IDOK, IDOK, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    CSellerCatDlg dialog(&main);
    dialog.SetSelectedCids(c.preset);
    INT_PTR result = Run(dialog, [&](CDialog* shown) {
      shown->SendMessage(WM_TIMER, SELLERCAT_PRESET_TIMER);
      Press(shown, c.button);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dialog.GetSelectedCids(), c.cids);
  }
}

// ---- the delete dialog -------------------------------------------------------------------

TEST_F(ListedItemsDialogsTest, DeleteStateMasks) {
  Watchdog dog;
  const std::vector<std::pair<const char*, BOOL>> allOff = {
      {"线上仓库", FALSE}, {"全部卖完的", FALSE}, {"违规下架的", FALSE}, {"线上在售", FALSE}};
  struct Case {
    std::vector<std::pair<const char*, BOOL>> clicks;  // after unticking every root (none: as opened)
    int mask;
    const char* ticked;
  };
  const Case cases[] = {
      {{}, 128 | 256 | 512 | 1024 | 2048 | 8192, nullptr},
      {{{"我下架的", TRUE}}, 128, " 线上仓库 我下架的"},
      {{{"线上仓库", TRUE}}, 896, " 线上仓库 我下架的 定时上架的 从未上架的"},
      {{{"全部卖完的", TRUE}}, 1024, " 全部卖完的"},
      {{{"违规下架的", TRUE}}, 2048, " 违规下架的"},
      {{{"线上在售", TRUE}}, 8192, " 线上在售"},
      // A child ticked under an unticked warehouse counts for nothing.
      {{{"线上仓库", TRUE}, {"线上仓库", FALSE}, {"线上在售", TRUE}}, 8192, " 线上在售"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    CRemoveGoodsDlg dialog(&main);
    INT_PTR result = Run(dialog, [&](CDialog* shown) {
      auto* d = dynamic_cast<CRemoveGoodsDlg*>(shown);
      ASSERT_NE(d, nullptr);
      CWFCTreeCtrl& tree = d->GetTree();
      if (!c.clicks.empty())
        for (const auto& [text, check] : allOff) TickByMessage(d, tree, text, check);
      for (const auto& [text, check] : c.clicks) TickByMessage(d, tree, text, check);
      if (c.ticked) EXPECT_EQ(Ticked(tree, tree.GetRootItem()), c.ticked);
      Press(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetStateBits(), c.mask);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ListedItemsDialogsTest, DeleteWithoutAStateStaysOpen) {
  Watchdog dog;
  CRemoveGoodsDlg dialog(&main);
  bool stayed = false;
  INT_PTR result = Run(dialog, [&](CDialog* shown) {
    auto* d = dynamic_cast<CRemoveGoodsDlg*>(shown);
    for (const char* root : {"线上仓库", "全部卖完的", "违规下架的", "线上在售"}) TickByMessage(d, d->GetTree(), root, FALSE);
    Press(d, IDOK);
    stayed = ::IsWindow(d->GetSafeHwnd()) && ::IsWindowVisible(d->GetSafeHwnd());
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"请勾选要删除的宝贝状态"});
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
}

// The filter area opens 40 pixels below the group and closes 40 pixels below its button; the
// shop categories come from the picker at the button, and a cancelled category picker clears
// the category chosen before.
TEST_F(ListedItemsDialogsTest, DeleteFiltersHeightsAndPickers) {
  Watchdog dog;
  CCatsTreeCtrl tree;
  ASSERT_TRUE(tree.CreateTree(&main));
  HTREEITEM women = tree.InsertItem("女装/女士精品");
  tree.SetItemData(women, reinterpret_cast<DWORD_PTR>(new CCatTreeItemData{16, 0, 1}));
  HTREEITEM dress = tree.InsertItem("连衣裙", women);
  tree.SetItemData(dress, reinterpret_cast<DWORD_PTR>(new CCatTreeItemData{50010850, 16, 0}));
  lists.tree = &tree;
  int pickerButton = IDOK;

  CRemoveGoodsDlg dialog(&main);
  std::string categoryShown;
  INT_PTR result = Run(dialog, [&](CDialog* shown) {
    if (auto* picker = dynamic_cast<CItemCategoryDlg*>(shown)) {
      tree.SelectItem(dress);
      Press(picker, pickerButton);
      return;
    }
    auto* d = dynamic_cast<CRemoveGoodsDlg*>(shown);
    ASSERT_NE(d, nullptr);
    CRect opened;
    d->GetWindowRect(&opened);
    EXPECT_EQ(HeightOf(d), BottomOf(d, IDC_DOWNLOAD_FILTER_TOGGLE) + 40);
    EXPECT_FALSE(d->GetDlgItem(IDC_DOWNLOAD_FILTER_GROUP)->IsWindowVisible());
    UiPumpFor(200);
    UiTestSavePng(d->GetSafeHwnd(), "remove_goods_dialog_collapsed");
    Press(d, IDC_DOWNLOAD_FILTER_TOGGLE);
    EXPECT_EQ(HeightOf(d), BottomOf(d, IDC_DOWNLOAD_FILTER_GROUP) + 40);
    EXPECT_TRUE(d->GetDlgItem(IDC_DOWNLOAD_FILTER_GROUP)->IsWindowVisible());
    CString caption;
    d->GetDlgItemText(IDC_DOWNLOAD_FILTER_TOGGLE, caption);
    EXPECT_EQ(caption, "精简筛选条件");

    d->SetDlgItemText(IDC_DOWNLOAD_KEYWORD, "春款");
    Press(d, IDC_DOWNLOAD_PICK_SELLER_CATS);
    CRect button;
    d->GetDlgItem(IDC_DOWNLOAD_PICK_SELLER_CATS)->GetWindowRect(&button);
    EXPECT_EQ(lists.pickerAnchor, button);
    CString names;
    d->GetDlgItemText(IDC_DOWNLOAD_SELLER_CATS, names);
    EXPECT_EQ(names, "连衣裙,配饰");
    Press(d, IDC_DOWNLOAD_PICK_CATEGORY);
    d->GetDlgItemText(IDC_DOWNLOAD_CATEGORY, names);
    categoryShown = names.GetString();
    UiPumpFor(300);
    UiTestSavePng(d->GetSafeHwnd(), "remove_goods_dialog_expanded");
    pickerButton = IDCANCEL;
    Press(d, IDC_DOWNLOAD_PICK_CATEGORY);
    d->GetDlgItemText(IDC_DOWNLOAD_CATEGORY, names);
    EXPECT_EQ(names, "");
    Press(d, IDC_DOWNLOAD_FILTER_TOGGLE);
    EXPECT_EQ(HeightOf(d), BottomOf(d, IDC_DOWNLOAD_FILTER_TOGGLE) + 40);
    CRect closed;
    d->GetWindowRect(&closed);
    EXPECT_EQ(closed.Width(), opened.Width());
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(categoryShown, "连衣裙");
  EXPECT_EQ(dialog.GetCid(), "");
  EXPECT_EQ(dialog.GetKeyword(), "春款");
  EXPECT_EQ(dialog.GetSellerCids(), " 7,,112 ");
  EXPECT_EQ(lists.pickerPreset, "");
  lists.tree = nullptr;
}

// The time range is read only when its box is ticked.
TEST_F(ListedItemsDialogsTest, DeleteTimeTextsOnlyWithTheirBox) {
  Watchdog dog;
  for (bool use : {false, true}) {
    SCOPED_TRACE(use);
    CRemoveGoodsDlg dialog(&main);
    INT_PTR result = Run(dialog, [&](CDialog* d) {
      const std::pair<int, SYSTEMTIME> times[] = {
          {IDC_DOWNLOAD_FROM_DATE, SYSTEMTIME{2026, 3, 0, 1, 0, 0, 0, 0}},
          {IDC_DOWNLOAD_FROM_TIME, SYSTEMTIME{2000, 1, 0, 1, 8, 5, 9, 0}},
          {IDC_DOWNLOAD_TO_DATE, SYSTEMTIME{2026, 4, 0, 30, 0, 0, 0, 0}},
          {IDC_DOWNLOAD_TO_TIME, SYSTEMTIME{2000, 1, 0, 1, 23, 59, 58, 0}}};
      for (const auto& [id, time] : times)
        d->GetDlgItem(id)->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
      d->CheckDlgButton(IDC_DOWNLOAD_USE_DATES, use ? BST_CHECKED : BST_UNCHECKED);
      Press(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetUseDates(), use ? 1 : 0);
    EXPECT_EQ(dialog.GetStartTime(), use ? "2026-03-01 08:05:09" : "");
    EXPECT_EQ(dialog.GetEndTime(), use ? "2026-04-30 23:59:58" : "");
  }
}

// ---- the duplicate search key ------------------------------------------------------------

TEST_F(ListedItemsDialogsTest, DuplicateKeyButtonsCarryTheirKeyAndTheFlag) {
  Watchdog dog;
  const std::pair<int, int> buttons[] = {{IDC_REPEAT_BY_TITLE, 1},
                                         {IDC_REPEAT_BY_OUTER_ID, 2},
                                         {IDC_REPEAT_BY_SKU_OUTER_ID, 3},
                                         {IDC_REPEAT_BY_PROPS, 4},
                                         {IDC_REPEAT_BY_PICTURE, 5}};
  bool untick = false;
  for (const auto& [id, key] : buttons) {
    SCOPED_TRACE(key);
    CSearchRepeatgoodsDlg dialog(&main);
    INT_PTR result = Run(dialog, [&](CDialog* d) {
      EXPECT_EQ(d->IsDlgButtonChecked(IDC_REPEAT_CHECK_ALL), UINT(BST_CHECKED));
      if (key == 1) {
        UiPumpFor(200);
        UiTestSavePng(d->GetSafeHwnd(), "search_repeat_goods_dialog");
      }
      if (untick) d->CheckDlgButton(IDC_REPEAT_CHECK_ALL, BST_UNCHECKED);
      Press(d, id);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetKey(), key);
    EXPECT_EQ(dialog.GetCheckAll(), untick ? FALSE : TRUE);
    untick = !untick;
  }
  // "取消" and the close box end it without a key; IDCANCEL is not the outer-id key.
  for (UINT how : {UINT(WM_COMMAND), UINT(WM_CLOSE)}) {
    CSearchRepeatgoodsDlg dialog(&main);
    INT_PTR result = Run(dialog, [&](CDialog* d) {
      if (how == WM_CLOSE)
        d->SendMessage(WM_CLOSE);
      else
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.GetKey(), 0);
  }
}

}  // namespace
}  // namespace listed_items_dialogs_test
