/*
 * Runs a frame window as a modal item picker. DoModal creates the window, and OnCreate builds a
 * list frame and a hidden thumbnail frame that share the same area, then loads the query into the
 * list. WM_GOODS_SWITCH_MODE swaps the two and carries the ticks across, and m_nViewMode tells
 * OnSave which of them to read. OnSave and OnClose end the modal loop, after which DoModal gives
 * the owner back its input and destroys the window. The query, the tree setting and the preset
 * ticks must be in place before DoModal, since OnCreate uses them.
 */
#include "batch/SelectGoodsReportDlg.h"

#include "batch/BatchHost.h"
#include "batch/SelectGoodsReportFrame.h"
#include "itemlists/GoodsICONFrame.h"
#include "itemlists/ItemListMessages.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

constexpr UINT kPickerChildFrameId = 0xE901;
constexpr UINT kPickerIconFrameId = 0xE902;
constexpr UINT kPickerStatusId = 0xFFFF;
// In an 800 x 600 client area the button spans 680 to 790 across and 575 to 595 down: 10 pixels
// from the right edge and 5 from both edges of the 30-pixel bottom strip.
constexpr int kPickerSaveWidth = 110;
constexpr int kPickerSaveHeight = 20;
constexpr int kPickerSaveRight = 120;
constexpr int kPickerSaveBottom = 25;
// Items the detail window reads come from the marketplace items table.
constexpr int kPickerDetailState = 4096;

}  // namespace

IMPLEMENT_DYNAMIC(CSelectGoodsReportDlg, CFrameWnd)

BEGIN_MESSAGE_MAP(CSelectGoodsReportDlg, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_COMMAND(ID_SELECTGOODS_SAVE, OnSave)
  ON_MESSAGE(WM_GOODS_SWITCH_MODE, OnSwitchMode)
  ON_MESSAGE(WM_GOODS_OPENDETAIL, OnOpenDetail)
END_MESSAGE_MAP()

CSelectGoodsReportDlg::CSelectGoodsReportDlg() = default;

// Destroying the window here, while the object is still a complete picker, lets its own OnDestroy
// run.
CSelectGoodsReportDlg::~CSelectGoodsReportDlg() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

int CSelectGoodsReportDlg::DoModal(const char* title, CWnd* owner) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // OnCreate runs inside this call, so the frames exist and the list has its query when it
  // returns.
  if (!Create(nullptr, title ? title : "", style, CRect(0, 0, kWidth, kHeight), owner)) return 0;
  CenterWindow();
  ShowWindow(SW_SHOW);
  HWND ownerWnd = owner ? owner->GetSafeHwnd() : nullptr;
  const bool ownerWasEnabled = ownerWnd && ::IsWindowEnabled(ownerWnd);
  if (ownerWasEnabled) ::EnableWindow(ownerWnd, FALSE);
  EnableWindow(TRUE);
  int code = -1;
  // An exception is caught here so that the lines below still enable the owner and destroy the
  // picker.
  try {
    code = RunModalLoop();
  } catch (...) {
    code = -1;
  }
  const HWND self = m_hWnd;
  // The picker was the active window when the focus was in it; the owner then comes to the top.
  const HWND focus = ::GetFocus();
  const bool wasActive = self && focus && (focus == self || ::IsChild(self, focus));
  // The owner is enabled before the picker is destroyed: Windows cannot activate a disabled window
  // and would bring another one to the front. An owner that was disabled beforehand stays so.
  if (ownerWasEnabled && ::IsWindow(ownerWnd)) {
    ::EnableWindow(ownerWnd, TRUE);
    if (wasActive) ::SetForegroundWindow(ownerWnd);
  }
  if (self && ::IsWindow(self)) DestroyWindow();
  return code;
}

// ---- creation and layout -------------------------------------------------------------------------

int CSelectGoodsReportDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  const DWORD childStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  const CRect none(0, 0, 0, 0);
  m_pIconFrame = static_cast<CGoodsICONFrame*>(CGoodsICONFrame::CreateObject());
  m_pIconFrame->SetOwnerFrame(this);
  if (!static_cast<CWnd*>(m_pIconFrame)->Create(nullptr, "", childStyle, none, this, kPickerIconFrameId))
    m_pIconFrame = nullptr;  // a frame that failed deleted itself
  m_pChildFrame = static_cast<CSelectGoodsReportFrame*>(CSelectGoodsReportFrame::CreateObject());
  // Tree setting and owner must be set before Create, because the frame reads both while it builds
  // its panes.
  m_pChildFrame->SetShowTree(m_bShowTree);
  m_pChildFrame->SetOwnerDlg(this);
  if (static_cast<CWnd*>(m_pChildFrame)->Create(nullptr, "", childStyle | WS_VISIBLE, none, this, kPickerChildFrameId))
    m_pChildFrame->SetQueryAndLoad(m_strQuery, m_selected);
  else
    m_pChildFrame = nullptr;
  m_wndStatus.Create("", WS_CHILD | WS_VISIBLE, none, this, kPickerStatusId);
  m_wndSave.Create("保存选择", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, none, this, ID_SELECTGOODS_SAVE);
  if (CFont* font = GetBatchHost().GetNormalFont()) m_wndSave.SetFont(font);
  m_nViewMode = 1;
  // The children were created with empty rectangles and get their first real size here.
  RecalcLayout();
  return 0;
}

// Both frames delete themselves with their windows, so the pointers are cleared and nothing is
// deleted here.
void CSelectGoodsReportDlg::OnDestroy() {
  for (CWnd* frame : {static_cast<CWnd*>(m_pChildFrame), static_cast<CWnd*>(m_pIconFrame)})
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
  m_pChildFrame = nullptr;
  m_pIconFrame = nullptr;
  CFrameWnd::OnDestroy();
}

void CSelectGoodsReportDlg::RecalcLayout(BOOL) {
  // A minimised window has no useful client area, so the children keep their last size.
  if (!m_hWnd || ::IsIconic(m_hWnd)) return;
  CRect client;
  GetClientRect(&client);
  // In a client area lower than the strip the frames get height 0: with 20 pixels, the status text
  // takes all 20.
  const int upper = client.Height() > kBottomHeight ? client.Height() - kBottomHeight : 0;
  for (CWnd* frame : {static_cast<CWnd*>(m_pChildFrame), static_cast<CWnd*>(m_pIconFrame)})
    if (frame && frame->GetSafeHwnd()) frame->MoveWindow(0, 0, client.Width(), upper, TRUE);
  if (m_wndStatus.GetSafeHwnd()) m_wndStatus.MoveWindow(0, upper, client.Width(), client.Height() - upper, TRUE);
  if (m_wndSave.GetSafeHwnd())
    m_wndSave.MoveWindow(client.Width() - kPickerSaveRight, client.Height() - kPickerSaveBottom, kPickerSaveWidth,
                         kPickerSaveHeight, TRUE);
}

// ---- the seller's actions --------------------------------------------------------------------------

void CSelectGoodsReportDlg::OnClose() { EndModalLoop(0); }

void CSelectGoodsReportDlg::OnSave() {
  // The preset ticks are dropped first, so a save replaces the selection. Closing the window does
  // not come here and leaves m_selected as the caller passed it.
  m_selected.RemoveAll();
  if (m_nViewMode == 2) {
    int view = 0;
    if (m_pIconFrame) m_pIconFrame->GetCheckedItems(m_selected, view);
  } else if (m_pChildFrame) {
    m_pChildFrame->GetCheckedItems(m_selected);
  }
  EndModalLoop(1);
}

LRESULT CSelectGoodsReportDlg::OnSwitchMode(WPARAM wParam, LPARAM) {
  if (wParam)
    ShowThumbnails();
  else
    ShowList();
  return 0;
}

void CSelectGoodsReportDlg::ShowThumbnails() {
  if (m_pChildFrame) m_pChildFrame->ShowWindow(SW_HIDE);
  m_nViewMode = 2;
  if (!m_pIconFrame) return;
  if (m_pChildFrame) {
    CArray<CGoodsNumIID> all;
    CArray<CGoodsNumIID> checked;
    // The thumbnails are given the list's items anew at each switch, and the ticks follow once
    // those items are there.
    m_pChildFrame->GetAllItems(all);
    m_pChildFrame->GetCheckedItems(checked);
    m_pIconFrame->ShowItems(m_pChildFrame->GetViewState(), all);
    m_pIconFrame->SetCheckedKeys(checked);
  }
  m_pIconFrame->ShowWindow(SW_SHOW);
}

void CSelectGoodsReportDlg::ShowList() {
  if (m_pIconFrame) m_pIconFrame->ShowWindow(SW_HIDE);
  m_nViewMode = 1;
  if (!m_pChildFrame) return;
  m_pChildFrame->ShowWindow(SW_SHOW);
  CArray<CGoodsNumIID> checked;
  int view = 0;
  if (m_pIconFrame) m_pIconFrame->GetCheckedItems(checked, view);
  // The 1 asks for the old ticks to be cleared first, so that items unticked among the thumbnails
  // lose their tick in the list too.
  m_pChildFrame->CheckItems(checked, 1);
}

// wParam carries a pointer to the key, so the message must be sent, not posted, unless the key
// outlives it. Without a key, a database or a found item, no window opens.
LRESULT CSelectGoodsReportDlg::OnOpenDetail(WPARAM wParam, LPARAM) {
  const auto* key = reinterpret_cast<const CGoodsNumIID*>(wParam);
  CLocalDB* db = GetStoreLocalDB();
  if (!key || !db) return 0;
  CGoodsInfo goods;
  if (db->GetItem(*key, kPickerDetailState, &goods) > 0) GetBatchHost().OpenGoodsDetailFrame("宝贝明细", &goods, this, 0);
  return 0;
}
