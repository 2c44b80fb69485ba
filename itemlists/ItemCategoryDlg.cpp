/*
 * Runs a modal category picker around a tree control that it borrows rather than owns.
 * OnInitDialog takes the tree in and sets m_lent, and the resize that follows lays everything out
 * through OnSize. Searching selects nodes in the tree, and the tree's selection message refreshes
 * the path box. m_lent guards the tree's use in layout and search, and GiveTreeBack clears it on
 * the way out.
 */
#include "itemlists/ItemCategoryDlg.h"

#include "platform/ui/Controls.h"
#include "store/windows/CatsTreeCtrl.h"

namespace {

const DialogItemTemplate kCategoryItems[] = {
    {"Edit", "", IDC_CATEGORY_SEARCH, 0, 0, 160, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "下一个", IDC_CATEGORY_FINDNEXT, 160, 0, 40, 12, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Edit", "", IDC_CATEGORY_PATH, 0, 14, 160, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 160, 14, 40, 12, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 160, 28, 40, 12, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kCategoryTemplate = {
    IDD_ITEM_CATEGORY, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, 0, 0, 0, 200, 250,
    "商品类目", "MS Shell Dlg", 9, kCategoryItems,
    static_cast<int>(sizeof(kCategoryItems) / sizeof(kCategoryItems[0]))};
REGISTER_DIALOG_TEMPLATE(kCategoryTemplate);

constexpr int kButtonWidth = 60;
constexpr int kEditHeight = 23;

}  // namespace

BEGIN_MESSAGE_MAP(CItemCategoryDlg, CDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
  ON_BN_CLICKED(IDC_CATEGORY_FINDNEXT, OnFindNext)
  ON_EN_CHANGE(IDC_CATEGORY_SEARCH, OnSearchChanged)
  ON_MESSAGE(WM_CATSTREE_SELCHANGED, OnTreeSelChanged)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CItemCategoryDlg::CItemCategoryDlg(CCatsTreeCtrl* tree, int mode, CWnd* pParent)
    : CDialog(IDD_ITEM_CATEGORY, pParent), m_mode(mode), m_pTree(tree) {}

BOOL CItemCategoryDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template creates both buttons visible; OnSize shows OK again, in mode 1 only.
  GetDlgItem(IDOK)->ShowWindow(SW_HIDE);
  GetDlgItem(IDCANCEL)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_CATEGORY_FINDNEXT)->EnableWindow(FALSE);
  if (m_pTree && m_pTree->GetSafeHwnd()) {
    CRect path, ok;
    GetDlgItem(IDC_CATEGORY_PATH)->GetWindowRect(&path);
    GetDlgItem(IDOK)->GetWindowRect(&ok);
    ScreenToClient(&path);
    ScreenToClient(&ok);
    // A provisional place taken from the template's layout; OnSize computes the final one.
    m_pTree->ShowDropDown(this, CRect(path.left, path.bottom + 2, path.right, ok.bottom));
    m_lent = true;
    // A cid of 0 means no preselection.
    if (m_selectedCid) m_pTree->SelectCategory(m_selectedCid);
  }
  // Must come after the tree is lent: the WM_SIZE it causes moves the tree only when m_lent is
  // set.
  SetWindowPos(nullptr, m_x, m_y, m_width, m_height, SWP_NOZORDER | SWP_SHOWWINDOW);
  return TRUE;
}

// Reads the path box's current position, so OnSize must move that box first. For a 300 x 400
// client area the box ends at 25 + 23 = 48 and the tree gets (0, 50, 300, 400).
CRect CItemCategoryDlg::TreeRect(int cx, int cy) {
  CRect path;
  GetDlgItem(IDC_CATEGORY_PATH)->GetWindowRect(&path);
  ScreenToClient(&path);
  return CRect(path.left, path.bottom + 2, cx, cy);
}

void CItemCategoryDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  CWnd* search = GetDlgItem(IDC_CATEGORY_SEARCH);
  CWnd* next = GetDlgItem(IDC_CATEGORY_FINDNEXT);
  CWnd* path = GetDlgItem(IDC_CATEGORY_PATH);
  CWnd* ok = GetDlgItem(IDOK);
  // WM_SIZE can arrive before the child controls exist.
  if (!search || !next || !path || !ok) return;
  search->MoveWindow(0, 0, cx - kButtonWidth, kEditHeight);
  next->MoveWindow(cx - kButtonWidth, 0, kButtonWidth, kEditHeight);
  int top = kEditHeight + 2;
  if (m_mode == 1) {
    path->MoveWindow(0, top, cx - kButtonWidth, kEditHeight);
    ok->MoveWindow(cx - kButtonWidth, top, kButtonWidth, kEditHeight);
    ok->ShowWindow(SW_SHOW);
  } else {
    path->MoveWindow(0, top, cx, kEditHeight);
  }
  if (m_lent && m_pTree && m_pTree->GetSafeHwnd()) {
    CRect rect = TreeRect(cx, cy);
    m_pTree->MoveWindow(&rect);
  }
}

// Each edit restarts the search from no item; empty text or no hit clears m_match, which also
// disables the next button.
void CItemCategoryDlg::OnSearchChanged() {
  CString text;
  GetDlgItem(IDC_CATEGORY_SEARCH)->GetWindowText(text);
  m_match = nullptr;
  if (!text.IsEmpty() && m_lent) m_match = m_pTree->FindItemByText(text, nullptr);
  if (m_match) m_pTree->SelectItem(m_match);
  GetDlgItem(IDC_CATEGORY_FINDNEXT)->EnableWindow(m_match != nullptr);
}

void CItemCategoryDlg::OnFindNext() {
  if (!m_match || !m_lent) return;
  CString text;
  GetDlgItem(IDC_CATEGORY_SEARCH)->GetWindowText(text);
  HTREEITEM next = m_pTree->FindItemByText(text, m_match);
  // Nothing after the current match: wrap round to the first one.
  if (!next) next = m_pTree->FindItemByText(text, nullptr);
  if (!next) return;
  m_match = next;
  m_pTree->SelectItem(next);
}

LRESULT CItemCategoryDlg::OnTreeSelChanged(WPARAM, LPARAM) {
  if (m_pTree) GetDlgItem(IDC_CATEGORY_PATH)->SetWindowText(m_pTree->GetSelectedPath());
  return 0;
}

void CItemCategoryDlg::OnOK() {
  // Enter reaches this even with the button hidden, so other modes ignore it.
  if (m_mode != 1) return;
  GiveTreeBack();
  EndDialog(IDOK);
}

// Ends with 0, not IDCANCEL; the tree goes back when the window is destroyed.
void CItemCategoryDlg::OnCancel() { EndDialog(0); }

void CItemCategoryDlg::GiveTreeBack() {
  if (!m_lent) return;
  // Cleared first, so the later calls from DestroyWindow and OnDestroy do nothing.
  m_lent = false;
  if (m_pTree && m_pTree->GetSafeHwnd()) m_pTree->HideDropDown();
}

BOOL CItemCategoryDlg::DestroyWindow() {
  // The tree must leave while this window still exists, or it would be destroyed with the other
  // children.
  GiveTreeBack();
  return CDialog::DestroyWindow();
}

// A window destroyed behind the object's back (its owner going away) still returns the tree
// before its children go.
void CItemCategoryDlg::OnDestroy() {
  GiveTreeBack();
  CDialog::OnDestroy();
}
