/*
 * Lets the seller pick a local item group from a tree that the registered host fills when the
 * dialog opens. A double click on a leaf stores its cid and ends the dialog with IDOK, so the
 * caller reads GetGroupId after that. Without a host the tree stays empty.
 */
#include "itemlists/LocalGroupSelDlg.h"

#include "itemlists/ItemListsHost.h"

namespace {

const DialogItemTemplate kGroupItems[] = {
    {"SysTreeView32", "", IDC_LOCAL_GROUP_TREE, 4, 4, 152, 172,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kGroupTemplate = {
    IDD_LOCAL_GROUP_SEL, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_CENTER, 0, 0, 0, 160, 180,
    "选择商品本地分组", "MS Shell Dlg", 9, kGroupItems, static_cast<int>(sizeof(kGroupItems) / sizeof(kGroupItems[0]))};
REGISTER_DIALOG_TEMPLATE(kGroupTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CLocalGroupSelDlg, CDialog)
  ON_NOTIFY(NM_DBLCLK, IDC_LOCAL_GROUP_TREE, OnTreeDblClk)
END_MESSAGE_MAP()

CLocalGroupSelDlg::CLocalGroupSelDlg(CWnd* pParent) : CDialog(IDD_LOCAL_GROUP_SEL, pParent) {}

BOOL CLocalGroupSelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // m_tree has no window until this call, so it must come before the tree is cleared and filled.
  m_tree.SubclassDlgItem(IDC_LOCAL_GROUP_TREE, this);
  m_tree.DeleteAllItems();
  if (IItemListsHost* host = GetItemListsHost()) host->LoadLocalGroupTree(&m_tree, TVI_ROOT);
  return TRUE;
}

void CLocalGroupSelDlg::OnTreeDblClk(NMHDR*, LRESULT* result) {
  if (result) *result = 0;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item || m_tree.ItemHasChildren(item)) return;
  m_groupId = static_cast<int>(m_tree.GetItemData(item));
  EndDialog(IDOK);
}
