/*
 * Shows record titles in a list and the selected record's description in an HTML view, as the two
 * panes of a splitter. FillList stores each record's pointer with its list entry, and OnSelChange
 * reads it back to fill the view. The list's notices arrive at the splitter, its parent, so
 * SplitterProc passes them on to the frame's message map. DestroyWindow undoes that subclassing
 * before the windows go, and OnDestroy then disposes of the panes.
 */
#include "batch/GoodsDescPreViewFrame.h"

#include "batch/BatchHost.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/user/WinUser.h"
#include "store/GoodsInfo.h"

IMPLEMENT_DYNCREATE(CGoodsDescPreViewFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsDescPreViewFrame, CFrameWnd)
  ON_LBN_SELCHANGE(AFX_IDW_PANE_FIRST, OnSelChange)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CGoodsDescPreViewFrame::CGoodsDescPreViewFrame() = default;
CGoodsDescPreViewFrame::~CGoodsDescPreViewFrame() = default;

BOOL CGoodsDescPreViewFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!m_splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  // Both panes start with no size; RecalcLayout below gives them their place once the two exist.
  CRect empty(0, 0, 0, 0);
  m_pList = new CListBox;
  // The splitter finds its panes by control ID. That of row 0, column 0 is AFX_IDW_PANE_FIRST,
  // which is also the ID the message map expects in the selection notice.
  m_pList->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, empty,
                  &m_splitter, m_splitter.IdFromRowCol(0, 0));
  if (CFont* font = GetBatchHost().GetNormalFont()) m_pList->SetFont(font);
  m_pBrowse = static_cast<CHtmlBrowse*>(CHtmlBrowse::CreateObject());
  // A view that cannot be made leaves the right pane empty; the list still works.
  if (m_pBrowse && !m_pBrowse->Create(nullptr, "", WS_CHILD | WS_VISIBLE, empty, &m_splitter))
    m_pBrowse = nullptr;  // the frame is gone with its window
  if (m_pBrowse) {
    ::SetWindowLongPtr(m_pBrowse->m_hWnd, GWLP_ID, m_splitter.IdFromRowCol(0, 1));
    m_pBrowse->SetWrapHtml(0);
    m_pBrowse->SetAllowPictures(TRUE);
  }
  m_splitter.SetColumnInfo(0, 120, 0);
  m_splitter.RecalcLayout();
  ::SetWindowLongPtr(m_splitter.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The frame pointer is stored in the window before the procedure is swapped, because
  // SplitterProc looks it up from the first message on.
  m_oldSplitterProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(m_splitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SplitterProc)));
  return CFrameWnd::OnCreateClient(lpcs, pContext);
}

// The list's notices go to the frame; everything else to the splitter's own procedure.
LRESULT CGoodsDescPreViewFrame::SplitterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = reinterpret_cast<CGoodsDescPreViewFrame*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!frame) return ::DefWindowProc(hwnd, message, wParam, lParam);
  if (message == WM_COMMAND && frame->m_pList && reinterpret_cast<HWND>(lParam) == frame->m_pList->m_hWnd)
    return ::SendMessage(frame->m_hWnd, message, wParam, lParam);
  return ::CallWindowProc(frame->m_oldSplitterProc, hwnd, message, wParam, lParam);
}

void CGoodsDescPreViewFrame::FillList(const CArray<CGoodsInfo*>& records) {
  if (!m_pList) return;
  m_pList->ResetContent();
  if (m_pBrowse) m_pBrowse->SetHtml("");
  for (INT_PTR i = 0; i < records.GetSize(); ++i) {
    CGoodsInfo* record = records[i];
    if (!record) continue;
    // The list sorts, so AddString returns the place the title landed, not i: after "b", adding
    // "a" returns 0. The record must be attached at that place; a negative result means nothing
    // was added.
    int at = m_pList->AddString(record->title);
    if (at >= 0) m_pList->SetItemData(at, reinterpret_cast<DWORD_PTR>(record));
  }
}

void CGoodsDescPreViewFrame::OnSelChange() {
  if (!m_pList || !m_pBrowse) return;
  int at = m_pList->GetCurSel();
  if (at < 0) return;
  auto* record = reinterpret_cast<CGoodsInfo*>(m_pList->GetItemData(at));
  if (record) m_pBrowse->SetHtml(record->desc);
}

// Clearing m_oldSplitterProc makes a second call skip the restore.
BOOL CGoodsDescPreViewFrame::DestroyWindow() {
  if (m_splitter.m_hWnd && m_oldSplitterProc) {
    ::SetWindowLongPtr(m_splitter.m_hWnd, GWLP_USERDATA, 0);
    ::SetWindowLongPtr(m_splitter.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_oldSplitterProc));
    m_oldSplitterProc = nullptr;
  }
  return CFrameWnd::DestroyWindow();
}

void CGoodsDescPreViewFrame::OnDestroy() {
  if (m_pList) {
    if (m_pList->m_hWnd) m_pList->DestroyWindow();
    // Destroying a list box window does not free its CListBox, so the object made in
    // OnCreateClient is deleted here.
    delete m_pList;
    m_pList = nullptr;
  }
  // The view is a frame of its own: it deletes itself with its window.
  if (m_pBrowse && ::IsWindow(m_pBrowse->m_hWnd)) m_pBrowse->DestroyWindow();
  m_pBrowse = nullptr;
  CFrameWnd::OnDestroy();
}
