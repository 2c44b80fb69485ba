/*
 * Gives the tab views their common helpers for running a callback over the items, showing
 * messages, and reading and moving controls. The edit target picks one of two callbacks, and the
 * view itself travels along as the untyped argument.
 */
#include "batch/BatchUpdateGoodsTitleTabView.h"

#include "batch/BatchUpdateGoodsFrame.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNAMIC(CBatchUpdateGoodsTitleTabView, CFormView)

void CBatchUpdateGoodsTitleTabView::ApplyToAllGoods(BOOL (*titleCallback)(CGoodsInfo*, void*),
                                                    BOOL (*sellPointCallback)(CGoodsInfo*, void*)) {
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(m_nEditTarget == kSellPoint ? sellPointCallback : titleCallback, this);
}

void CBatchUpdateGoodsTitleTabView::Tell(LPCSTR text, BOOL information) {
  AfxMessageBox(text, information ? MB_OK | MB_ICONINFORMATION : MB_OK);
}

CString CBatchUpdateGoodsTitleTabView::ItemText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

void CBatchUpdateGoodsTitleTabView::Place(int id, int x, int y, int cx, int cy) {
  // Sizes computed from a very small window can be negative and become 0.
  HWND control = ::GetDlgItem(m_hWnd, id);
  if (control) ::MoveWindow(control, x, y, cx < 0 ? 0 : cx, cy < 0 ? 0 : cy, TRUE);
}
