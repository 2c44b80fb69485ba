#include "shell/ShortcutPanes.h"

#include "platform/ui/Controls.h"

BOOL CShortcutPanelBase::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && (header->code == TVN_SELCHANGED || header->code == NM_DBLCLK)) {
      LRESULT result = 0;
      OnTreeSelChange(header, &result);
      if (pResult) *pResult = result;
      return TRUE;
    }
  }
  return CXTPShortcutBarPane::OnWndMsg(message, wParam, lParam, pResult);
}
