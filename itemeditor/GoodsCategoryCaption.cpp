/*
 * Keeps the category list, the picker and the download button in step with the owning property
 * frame. A pick from the list goes straight to the owner's SetCategory; a pick from the tree is
 * first shown in the list and, when online and the host's check returns 0, has its schema fetched
 * before the owner loads it. The download button fetches for the selected cid and then makes the
 * owner load it again. The cid travels as the item data of the list entries, and without an owner
 * the selection is all that changes.
 */
#include "itemeditor/GoodsCategoryCaption.h"

#include "itemeditor/GoodsProperty.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemlists/ItemCategoryDlg.h"
#include "platform/ui/Cursor.h"
#include "store/windows/CatsTreeCtrl.h"

IMPLEMENT_DYNCREATE(CGoodsCategoryCaption, CWnd)

BEGIN_MESSAGE_MAP(CGoodsCategoryCaption, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_CATEGORY_CHOOSE, OnChoose)
  ON_CBN_SELCHANGE(IDC_CATEGORY_LIST, OnSelChange)
  ON_MESSAGE(WM_CAPTION_TASK_FINISHED, OnTaskFinished)
  ON_BN_CLICKED(IDC_CATEGORY_DOWNLOAD, OnDownload)
END_MESSAGE_MAP()

namespace {

// A missing host counts as offline, so a result of 1 also proves that the host exists; OnChoose
// relies on this when it calls the host.
int IsOnline() {
  IItemEditorHost* host = GetItemEditorHost();
  return host && host->IsOnline() ? 1 : 0;
}

CString CidText(unsigned cid) {
  CString text;
  text.Format("%u", cid);
  return text;
}

}  // namespace

int CGoodsCategoryCaption::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CRect empty(0, 0, 0, 0);
  m_label.Create("商品类目:", WS_CHILD | WS_VISIBLE | SS_RIGHT, empty, this, IDC_CATEGORY_LABEL);
  m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST, empty, this, IDC_CATEGORY_LIST);
  m_choose.Create("选择类目", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, empty, this, IDC_CATEGORY_CHOOSE);
  // The button exists only if the host was online at this moment. OnSize picks its layout by
  // whether the button has a window, so going online later does not add it.
  if (IsOnline())
    m_download.Create("从淘宝网下载类目属性", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, empty, this,
                      IDC_CATEGORY_DOWNLOAD);
  CFont* font = GetItemEditorHost() ? GetItemEditorHost()->GetNormalFont() : nullptr;
  if (font) {
    for (CWnd* control : {static_cast<CWnd*>(&m_label), static_cast<CWnd*>(&m_list), static_cast<CWnd*>(&m_choose),
                          static_cast<CWnd*>(&m_download)})
      if (control->GetSafeHwnd()) control->SetFont(font);
  }
  return 0;
}

void CGoodsCategoryCaption::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType == 1 /* SIZE_MINIMIZED */) return;
  int h = cy > 60 ? 60 : cy;
  int w = cx;
  if (m_label.GetSafeHwnd()) m_label.MoveWindow(0, 5, 65, h - 5);
  if (m_download.GetSafeHwnd()) {
    // With w = 800 the list spans 70 to 570, the choose button 570 to 640 and the download button
    // 645 to 800; without the download button the list reaches 740. The height of 200 includes the
    // drop-down part of the combo box.
    if (m_list.GetSafeHwnd()) m_list.MoveWindow(70, 1, w - 300, 200);
    if (m_choose.GetSafeHwnd()) m_choose.MoveWindow(w - 230, 3, 70, h - 6);
    m_download.MoveWindow(w - 155, 3, 155, h - 6);
  } else {
    if (m_list.GetSafeHwnd()) m_list.MoveWindow(70, 1, w - 130, 200);
    if (m_choose.GetSafeHwnd()) m_choose.MoveWindow(w - 60, 3, 60, h - 6);
  }
}

unsigned CGoodsCategoryCaption::GetSelectedCid() {
  if (!m_list.GetSafeHwnd()) return 0;
  int sel = m_list.GetCurSel();
  if (sel < 0) return 0;
  return static_cast<unsigned>(m_list.GetItemData(sel));
}

void CGoodsCategoryCaption::ShowCategory(unsigned cid) {
  if (!m_list.GetSafeHwnd()) return;
  int found = -1;
  for (int i = 0; i < m_list.GetCount() && found < 0; ++i)
    if (static_cast<unsigned>(m_list.GetItemData(i)) == cid) found = i;
  if (found < 0) {
    IItemEditorHost* host = GetItemEditorHost();
    CString name = host ? host->LookupNodeName(cid) : CString();
    // A cid the host cannot name adds no entry and leaves the former selection standing.
    if (name.IsEmpty()) return;
    found = m_list.AddString(name);
    m_list.SetItemData(found, cid);
  }
  // SetCurSel sends no CBN_SELCHANGE, so OnSelChange does not run and callers have to inform the
  // owner themselves.
  m_list.SetCurSel(found);
}

CString CGoodsCategoryCaption::OwnerProductId() const { return m_pOwner ? m_pOwner->GetProductId() : CString(); }

void CGoodsCategoryCaption::LoadIntoOwner(unsigned cid) {
  if (m_pOwner) m_pOwner->SetCategory(cid, "", OwnerProductId());
}

void CGoodsCategoryCaption::FetchSchemaHere(unsigned cid, const CString& productId) {
  ::SetCapture(m_hWnd);
  {
    CWaitCursor wait;
    if (IItemEditorHost* host = GetItemEditorHost()) host->FetchCategorySchemaIfNeeded(CidText(cid), productId);
  }
  ::ReleaseCapture();
}

void CGoodsCategoryCaption::OnChoose() {
  IItemEditorHost* host = GetItemEditorHost();
  CCatsTreeCtrl* tree = host ? host->GetCategoryTree() : nullptr;
  CItemCategoryDlg picker(tree, 0, this);
  picker.SetSelectedCid(m_pOwner ? static_cast<int>(m_pOwner->GetCid()) : 0);
  CRect button;
  m_choose.GetWindowRect(&button);
  if (host) {
    POINT at = host->FitPopupToScreen(button, picker.GetWidth(), picker.GetHeight());
    picker.SetPosition(at.x, at.y);
  } else {
    picker.SetPosition(button.left, button.bottom);
  }
  // The choice is read back from the host's tree, so without a tree even IDOK has nothing to
  // deliver.
  if (picker.DoModal() != IDOK || !tree) return;
  CCatTreeItemData* chosen = tree->GetSelectedCategory();
  if (!chosen) return;
  unsigned cid = static_cast<unsigned>(chosen->cid);
  ShowCategory(cid);
  CString product = OwnerProductId();
  // The fetch runs in this thread and comes before SetCategory, so the owner loads the category
  // after the attempt has ended.
  if (IsOnline() && cid != 0 && host->CheckCategory(CidText(cid)) == 0) FetchSchemaHere(cid, product);
  if (m_pOwner) m_pOwner->SetCategory(cid, "", product);
}

void CGoodsCategoryCaption::OnSelChange() {
  int sel = m_list.GetCurSel();
  if (sel < 0) return;
  LoadIntoOwner(static_cast<unsigned>(m_list.GetItemData(sel)));
}

LRESULT CGoodsCategoryCaption::OnTaskFinished(WPARAM wParam, LPARAM) {
  LoadIntoOwner(static_cast<unsigned>(wParam));
  return 0;
}

// The stored properties are not deleted first: the fetch writes the category's new rows in
// place of the old ones in one transaction, so a failed fetch leaves the catalogue as it was.
void CGoodsCategoryCaption::OnDownload() {
  unsigned cid = GetSelectedCid();
  if (cid == 0) return;
  IItemEditorHost* host = GetItemEditorHost();
  if (!host || host->CheckCategoryShort(CidText(cid)) == 1) return;
  ::SetCapture(m_hWnd);
  {
    CWaitCursor wait;
    host->FetchCategorySchemaIfNeeded(CidText(cid), OwnerProductId());
    // Still inside the block, so the wait cursor also covers the owner's reload.
    LoadIntoOwner(cid);
  }
  ::ReleaseCapture();
}
