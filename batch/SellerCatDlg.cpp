#include "batch/SellerCatDlg.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "batch/BatchHost.h"
#include "itemlists/ItemListsHost.h"

namespace {

const DialogItemTemplate kSellerCatDlgItems[] = {
    {"SysTreeView32", "", IDC_SELLERCAT_TREE, 4, 4, 210, 243,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP |
         WS_VISIBLE,
     0},
    {"Button", "确定", IDOK, 104, 252, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 162, 252, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kSellerCatDlgTemplate = {
    IDD_SELLERCATDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 218, 271,
    "店内自定义分类选择框", "MS Shell Dlg", 9, kSellerCatDlgItems,
    static_cast<int>(sizeof(kSellerCatDlgItems) / sizeof(kSellerCatDlgItems[0]))};
REGISTER_DIALOG_TEMPLATE(kSellerCatDlgTemplate);

// The first node whose data is the cid, depth first from the root items; NULL when none.
HTREEITEM SellerCatFindNode(CTreeCtrl& tree, DWORD_PTR cid) {
  std::vector<HTREEITEM> pending;  // a stack: each level pushed in reverse, so visited in order
  auto pushLevel = [&](HTREEITEM first) {
    const size_t at = pending.size();
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) pending.push_back(item);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(at), pending.end());
  };
  pushLevel(tree.GetRootItem());
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    if (tree.GetItemData(item) == cid) return item;
    pushLevel(tree.GetChildItem(item));
  }
  return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSellerCatDlg, CDialog)
  ON_WM_TIMER()
  ON_MESSAGE(WM_TREE_CHECKBOX_CLICKED, OnTreeCheck)
END_MESSAGE_MAP()

CSellerCatDlg::CSellerCatDlg(CWnd* pParent) : CDialog(IDD_SELLERCATDLG, pParent) {}

BOOL CSellerCatDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // At the button with the dialog's own size, moved left or up where the screen ends.
  CRect window;
  GetWindowRect(&window);
  POINT at{m_rcPlacement.left, m_rcPlacement.bottom};
  if (IItemListsHost* host = GetItemListsHost()) at = host->FitPopupToScreen(m_rcPlacement, window.Width(), window.Height());
  SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_tree.SubclassDlgItem(IDC_SELLERCAT_TREE, this);
  // The check boxes show only once the style was switched off and on again.
  m_tree.ModifyStyle(TVS_CHECKBOXES, 0);
  m_tree.ModifyStyle(0, TVS_CHECKBOXES);
  GetBatchHost().LoadShopCatTree(&m_tree, TVI_ROOT);
  // The preset is applied once the tree has settled.
  SetTimer(SELLERCAT_PRESET_TIMER, 100);
  return TRUE;
}

void CSellerCatDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != SELLERCAT_PRESET_TIMER) {
    CDialog::OnTimer(nIDEvent);
    return;
  }
  KillTimer(SELLERCAT_PRESET_TIMER);
  ApplyPreset();
}

void CSellerCatDlg::ApplyPreset() {
  CString rest = m_strSelectedCids + ",";
  for (int comma; (comma = rest.Find(',')) >= 0; rest = rest.Mid(comma + 1)) {
    const DWORD_PTR cid = strtoul(rest.Left(comma).GetString(), nullptr, 10);
    if (cid == 0) continue;
    if (HTREEITEM item = SellerCatFindNode(m_tree, cid)) m_tree.SetCheck(item, TRUE);
  }
}

// A parent gives its check to its direct children; a ticked leaf ticks its parent.
LRESULT CSellerCatDlg::OnTreeCheck(WPARAM, LPARAM lParam) {
  auto item = reinterpret_cast<HTREEITEM>(lParam);
  if (!item) return 0;
  m_tree.SelectItem(item);
  const BOOL checked = m_tree.GetCheck(item);
  if (HTREEITEM child = m_tree.GetChildItem(item)) {
    for (; child; child = m_tree.GetNextSiblingItem(child)) m_tree.SetCheck(child, checked);
  } else if (checked) {
    if (HTREEITEM parent = m_tree.GetParentItem(item)) m_tree.SetCheck(parent, TRUE);
  }
  return 0;
}

// Only ticked leaves count: a ticked parent speaks through its ticked children.
void CSellerCatDlg::OnOK() {
  m_strSelectedCids = GetBatchHost().GetCheckedTreeIds(&m_tree);
  CDialog::OnOK();
}
