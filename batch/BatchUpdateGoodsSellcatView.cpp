/*
 * Changes the shop category list of the loaded items in one of three ways. OnInitialUpdate has the
 * host fill the tree, and FillLeafCombos then copies the tree's leaves into the two combos, so the
 * tree must be loaded first. OnApply turns the checked radio and its control into an operation and
 * an id text, kept in the view. ApplySellerCatsToGoods reads both back through its void pointer
 * and edits each item's seller_cids.
 */
#include "batch/BatchUpdateGoodsSellcatView.h"

#include <utility>
#include <vector>

#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "foundation/TextList.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"

namespace {

using SellcatView = CBatchUpdateGoodsSellcatView;
// The three radios stand together in the item list, and the tree after them carries WS_GROUP. That
// ends their group, so checking one clears the other two.
constexpr DWORD kSellcatViewRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kSellcatViewCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;
// The value WM_SIZE passes as its type when a window is minimized.
constexpr UINT kSellcatSizeMinimized = 1;

// Dialog 150 (the layout follows the view's size).
const DialogItemTemplate kSellcatViewItems[] = {
    {"Button", "重新设置店内分类", SellcatView::kSetCats, 6, 6, 100, 10, kSellcatViewRadio | WS_GROUP, 0},
    {"Button", "添加店内分类", SellcatView::kAddCat, 6, 150, 60, 10, kSellcatViewRadio, 0},
    {"Button", "删除店内分类", SellcatView::kRemoveCat, 6, 166, 60, 10, kSellcatViewRadio, 0},
    {"SysTreeView32", "", SellcatView::kTree, 40, 20, 280, 124,
     TVS_CHECKBOXES | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0},
    {"ComboBox", "", SellcatView::kAddCombo, 70, 148, 250, 120, kSellcatViewCombo, 0},
    {"ComboBox", "", SellcatView::kRemoveCombo, 70, 164, 250, 120, kSellcatViewCombo, 0},
    {"Button", "执行批量修改店内分类", SellcatView::kApply, 220, 182, 100, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kSellcatViewTemplate = {IDD_BATCH_UPDATE_GOODS_SELLCAT, WS_CHILD | DS_SETFONT, 0, 0, 0, 330, 200,
                                             nullptr, "MS Shell Dlg", 9, kSellcatViewItems,
                                             static_cast<int>(sizeof(kSellcatViewItems) / sizeof(kSellcatViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kSellcatViewTemplate);

// The category id a combo's selected entry carries; FALSE without a selection.
BOOL SelectedSellcatId(CWnd* view, int combo, DWORD_PTR& id) {
  // CB_GETCURSEL gives a negative value when nothing is selected, and id is then left untouched.
  // The id is read from the entry's item data, since its text is only a path of names.
  const LRESULT at = view->SendDlgItemMessage(combo, CB_GETCURSEL);
  if (at < 0) return FALSE;
  id = static_cast<DWORD_PTR>(view->SendDlgItemMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at)));
  return TRUE;
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsSellcatView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsSellcatView, CFormView)
  ON_BN_CLICKED(kApply, OnApply)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CBatchUpdateGoodsSellcatView::CBatchUpdateGoodsSellcatView() : CFormView(IDD_BATCH_UPDATE_GOODS_SELLCAT) {}
CBatchUpdateGoodsSellcatView::~CBatchUpdateGoodsSellcatView() = default;

void CBatchUpdateGoodsSellcatView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // A control may be subclassed just once, so a repeated initial update skips this. The attached
  // handle also tells OnSize that the controls are ready.
  if (!m_wndTree.GetSafeHwnd()) m_wndTree.SubclassDlgItem(kTree, this);
  GetBatchHost().LoadShopCatTree(&m_wndTree, TVI_ROOT);
  FillLeafCombos();
}

void CBatchUpdateGoodsSellcatView::FillLeafCombos() {
  for (int combo : {kAddCombo, kRemoveCombo}) SendDlgItemMessage(combo, CB_RESETCONTENT);
  // Depth first in tree order, each node with the path of names above it.
  std::vector<std::pair<HTREEITEM, CString>> pending;
  // Holds one set of siblings in display order. They go onto the pending stack reversed, so that
  // the first sibling is popped first.
  std::vector<std::pair<HTREEITEM, CString>> level;
  for (HTREEITEM top = m_wndTree.GetRootItem(); top; top = m_wndTree.GetNextSiblingItem(top))
    level.emplace_back(top, CString());
  pending.assign(level.rbegin(), level.rend());
  while (!pending.empty()) {
    // The pair is copied out, so item and above stay valid after pop_back and after the stack
    // grows below.
    auto [item, above] = pending.back();
    pending.pop_back();
    const CString name = m_wndTree.GetItemText(item);
    const CString path = above.IsEmpty() ? name : above + " >> " + name;
    HTREEITEM child = m_wndTree.GetChildItem(item);
    // Only a node without children gets an entry. With roots A and B, and A1 and A2 under A, the
    // stack pops A, A1, A2, B and the entries read "A >> A1", "A >> A2" and "B".
    if (!child) {
      const DWORD_PTR id = m_wndTree.GetItemData(item);
      for (int combo : {kAddCombo, kRemoveCombo}) {
        // The index CB_ADDSTRING returns is needed to attach the id to that very entry, where
        // SelectedSellcatId looks for it.
        const LRESULT at = SendDlgItemMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.GetString()));
        SendDlgItemMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(id));
      }
      continue;
    }
    level.clear();
    for (; child; child = m_wndTree.GetNextSiblingItem(child)) level.emplace_back(child, path);
    pending.insert(pending.end(), level.rbegin(), level.rend());
  }
}

void CBatchUpdateGoodsSellcatView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  // Size messages can come before OnInitialUpdate has attached the tree, and a minimized view has
  // no room to lay out. Both cases are skipped.
  if (nType == kSellcatSizeMinimized || !m_wndTree.GetSafeHwnd()) return;
  auto place = [this](int id, int x, int y, int w, int h) {
    if (HWND control = ::GetDlgItem(m_hWnd, id)) ::MoveWindow(control, x, y, w, h, TRUE);
  };
  place(kSetCats, 10, 10, 180, 20);
  // The tree takes the space left above three rows counted from the bottom edge. In a view of 600
  // by 400 it is 510 by 280 and ends at y 315; the rows start at 320, 345 and 370. The tree, the
  // combos and the button all end at x 580.
  place(kTree, 70, 35, cx - 90, cy - 120);
  place(kAddCat, 10, cy - 80, 100, 20);
  place(kAddCombo, 110, cy - 80, cx - 130, 20);
  place(kRemoveCat, 10, cy - 55, 100, 20);
  place(kRemoveCombo, 110, cy - 55, cx - 130, 20);
  place(kApply, cx - 200, cy - 30, 180, 20);
}

void CBatchUpdateGoodsSellcatView::OnApply() {
  CString cats;
  int operation = 0;
  DWORD_PTR id = 0;
  if (IsDlgButtonChecked(kSetCats) == BST_CHECKED) {
    operation = kSet;
    cats = GetBatchHost().GetCheckedTreeIds(&m_wndTree);
  } else if (IsDlgButtonChecked(kAddCat) == BST_CHECKED) {
    if (!SelectedSellcatId(this, kAddCombo, id)) {
      AfxMessageBox("请选择要添加的店铺分类", MB_OK);
      return;
    }
    operation = kAdd;
    // The comma ends the id, so category 1003 is kept as "1003,"; the callback trims it off again.
    cats.Format("%u,", static_cast<unsigned>(id));
  } else if (IsDlgButtonChecked(kRemoveCat) == BST_CHECKED) {
    if (!SelectedSellcatId(this, kRemoveCombo, id)) {
      AfxMessageBox("请选择要移除的店铺分类", MB_OK);
      return;
    }
    operation = kRemove;
    cats.Format("%u,", static_cast<unsigned>(id));
  } else {
    AfxMessageBox("请选择修改店铺分类的方式", MB_OK);
    return;
  }
  // Stored only after every early return, so a refused click leaves the last applied choice in
  // place.
  m_nOperation = operation;
  m_strCats = cats;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplySellerCatsToGoods, this);
}

BOOL ApplySellerCatsToGoods(CGoodsInfo* goods, void* view) {
  auto* sellcat = static_cast<CBatchUpdateGoodsSellcatView*>(view);
  if (!goods || !sellcat) return FALSE;
  CString& list = goods->seller_cids;
  // Add and remove work on whole ids, whether the item's list came from the marketplace
  // ("1001,1003") or from a picker (",1001,1003,"): 1007 never joins the 1003 before it.
  CString id = sellcat->m_strCats;
  // Trims the local copy alone: "1003," becomes "1003" for adding and removing, while m_strCats
  // keeps its commas for the set case.
  id.Trim(",");
  switch (sellcat->m_nOperation) {
    case CBatchUpdateGoodsSellcatView::kSet:
      // Replaces the item's whole list, whatever it held before.
      list = sellcat->m_strCats;
      break;
    case CBatchUpdateGoodsSellcatView::kAdd:
      AddIdToList(list, id);
      break;
    case CBatchUpdateGoodsSellcatView::kRemove:
      RemoveIdFromList(list, id);
      break;
    // Operation 0, the value before the first apply, leaves the list alone.
    default:
      break;
  }
  return TRUE;
}
