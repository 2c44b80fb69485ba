#include "batch/BatchUpdateGoodsDescView.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/RichEditCtrl.h"

namespace {
constexpr UINT kDescViewSizeMinimized = 1;
}  // namespace

IMPLEMENT_DYNAMIC(CBatchUpdateGoodsDescView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsDescView, CFormView)
  ON_BN_CLICKED(kExecute, OnExecuteClicked)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CBatchUpdateGoodsDescView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  // The first control of the template tells whether the controls exist yet.
  if (nType == kDescViewSizeMinimized || !::GetWindow(m_hWnd, GW_CHILD)) return;
  LayoutControls(cx, cy);
}

BOOL CBatchUpdateGoodsDescView::ReadRequiredText(int id, CString& text, const char* message) {
  GetDlgItemText(id, text);
  if (!text.IsEmpty()) return TRUE;
  AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
  return FALSE;
}

void CBatchUpdateGoodsDescView::RunOperation(BatchGoodsCallback pcForm, BatchGoodsCallback wirelessForm) {
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(m_nDescMode == 0 ? pcForm : wirelessForm, this);
}

void CBatchUpdateGoodsDescView::LimitEdit(int id, int chars) {
  // Rich edits take their limit with EM_EXLIMITTEXT, plain ones with EM_LIMITTEXT; a control
  // ignores the message that is not its own.
  SendDlgItemMessage(id, EM_LIMITTEXT, WPARAM(chars));
  SendDlgItemMessage(id, EM_EXLIMITTEXT, 0, LPARAM(chars));
}

void CBatchUpdateGoodsDescView::PlaceControl(int id, int x, int y, int cx, int cy) {
  if (HWND control = ::GetDlgItem(m_hWnd, id)) ::MoveWindow(control, x, y, cx, cy, TRUE);
}
