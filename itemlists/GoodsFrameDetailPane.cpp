// The item-list frame's detail pane: one item detail window docked beneath the lists, opened
// on an item by a double click and then following the focused row while it stays open; the
// detail window's layout buttons float it and dock it back.
#include "itemlists/GoodsDetailPaneWnd.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/GoodsReportFrame.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/ItemListMessages.h"
#include "platform/ui/Controls.h"

void CGoodsFrame::CreateDetailWindow() {
  IItemListsHost* host = GetItemListsHost();
  IGoodsDetailPaneWnd* detail = host ? host->CreateGoodsDetailWindow() : nullptr;
  if (!detail) return;
  CWnd* wnd = detail->GetDetailWnd();
  // A window that fails to come up deletes its object.
  if (!wnd->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                     this, ID_GOODS_DETAIL_WND))
    return;
  m_pDetailWnd = detail;
  m_hDetailWnd = wnd->GetSafeHwnd();
  detail->SetOwnerFrame(this);
}

// A floating pane's window is destroyed before the frame that owns it, and the detail window
// (which deletes its object) with it: its handle tells whether the object is still there.
void CGoodsFrame::DestroyDetailWindow() {
  IGoodsDetailPaneWnd* detail = m_pDetailWnd;
  m_pDetailWnd = nullptr;
  if (m_pDetailPane) m_pDetailPane->Attach(nullptr);
  if (detail && ::IsWindow(m_hDetailWnd)) detail->GetDetailWnd()->DestroyWindow();
  m_hDetailWnd = nullptr;
}

void CGoodsFrame::AttachDetailWindow(CXTPDockingPane* pane) {
  if (pane && pane->GetID() == ID_GOODS_DETAIL_PANE && m_pDetailWnd) pane->Attach(m_pDetailWnd->GetDetailWnd());
}

BOOL CGoodsFrame::IsDetailPaneOpen() const {
  return m_pDetailPane && !m_pDetailPane->IsClosed() && !m_pDetailPane->IsHidden();
}

LRESULT CGoodsFrame::OnOpenDetail(WPARAM wParam, LPARAM lParam) {
  if (m_pDetailPane && (m_pDetailPane->IsClosed() || m_pDetailPane->IsHidden())) {
    m_paneManager.ShowPane(m_pDetailPane, TRUE);
    RecalcLayout();
  }
  const auto* sent = reinterpret_cast<const CGoodsNumIID*>(wParam);
  CGoodsNumIID key = sent ? *sent : CGoodsNumIID();
  if (m_pDetailWnd) ShowInDetailWindow(key, static_cast<int>(lParam));
  return 0;
}

LRESULT CGoodsFrame::OnFocusedItemChanged(WPARAM wParam, LPARAM lParam) {
  // Walking a list while the pane is away reads nothing.
  if (!IsDetailPaneOpen() || !m_pDetailWnd) return 0;
  const auto* sent = reinterpret_cast<const CGoodsNumIID*>(wParam);
  CGoodsNumIID key = sent ? *sent : CGoodsNumIID();
  ShowInDetailWindow(key, static_cast<int>(lParam));
  return 0;
}

// The question runs a modal loop: a row change that comes meanwhile is not asked again.
void CGoodsFrame::ShowInDetailWindow(CGoodsNumIID key, int view) {
  if (m_bLeavingDetailItem) return;
  m_bLeavingDetailItem = TRUE;
  const HWND detail = m_hDetailWnd;
  const BOOL leave = m_pDetailWnd->LeaveItem(key, view);
  m_bLeavingDetailItem = FALSE;
  // The window may have gone with its pane while the question was open.
  if (!m_pDetailWnd || !::IsWindow(detail)) return;
  if (leave) {
    m_pDetailWnd->ShowItem(key, view);
    return;
  }
  // Put back without a notice of its own: the report tells of its seller's changes only.
  CGoodsReportCtrl* report = m_pReportFrame ? m_pReportFrame->GetReportOfView(view) : nullptr;
  CBatchGoodsReportRecord* record = report ? report->FindRecord(m_pDetailWnd->GetShownItem()) : nullptr;
  CXTPReportRow* row = record ? report->GetRows()->Find(record) : nullptr;
  if (row) report->SetFocusedRow(row);
}

void CGoodsFrame::FloatDetailPane(int x, int y, int width, int height) {
  if (!IsDetailPaneOpen()) return;
  m_paneManager.FloatPane(m_pDetailPane, CRect(x, y, x + width, y + height));
}

void CGoodsFrame::DockDetailPane() {
  if (!IsDetailPaneOpen() || !m_pDetailPane->IsFloating()) return;
  m_paneManager.DockPane(m_pDetailPane, xtpPaneDockBottom);
  RecalcLayout();
}

void CGoodsFrame::RefreshPostageTemplateCombo() {
  ++m_nPostageRefreshes;
  CComboBox* combo = m_pDetailWnd ? m_pDetailWnd->GetPostageTemplateCombo() : nullptr;
  IItemListsHost* host = GetItemListsHost();
  if (combo && host) host->FillPostageCombo(combo);
}
