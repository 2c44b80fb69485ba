// Modal loops of windows (CWnd::RunModalLoop): a frame or any window run modally on the
// thread that owns it. The loop is the face layer's modal loop, so the thread keeps handling
// its timers, posted and sent messages while it runs.
#include "platform/kernel/Thread.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/Wnd.h"

#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

namespace {

// Seam for the face layer's modal runner: runs the calling thread's loop until ended().
void RunWindowModalLoop(const std::function<bool()>& ended) { UiRunModalLoop(ended); }

// The window that is disabled while hwnd runs modally: its owner, or its parent.
HWND OwnerWindowOf(HWND hwnd) {
  HWND owner = ::GetWindow(hwnd, GW_OWNER);
  if (!owner && !(::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(hwnd);
  return owner;
}

}  // namespace

int CWnd::RunModalLoop(DWORD dwFlags) {
  if (!m_hWnd || !::IsWindow(m_hWnd) || ::GetWindowThreadProcessId(m_hWnd, nullptr) != GetCurrentThreadId()) {
    return -1;
  }
  m_bContinueModal = TRUE;
  m_nModalResult = -1;
  HWND owner = OwnerWindowOf(m_hWnd);
  bool disabledOwner = owner && ::IsWindowEnabled(owner);
  if (disabledOwner) ::EnableWindow(owner, FALSE);
  if ((dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE)) ShowWindow(SW_SHOWNORMAL);
  HWND self = m_hWnd;
  RunWindowModalLoop([this, self] { return !::IsWindow(self) || !ContinueModal(); });
  if (disabledOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  // A window destroyed during the loop may have taken its (self-deleting) object with it.
  if (!::IsWindow(self)) return -1;
  m_bContinueModal = FALSE;
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return m_bContinueModal; }

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_bContinueModal) {
    m_bContinueModal = FALSE;
    // Wakes the loop when the call came from outside the thread's dispatch.
    if (m_hWnd) ::PostMessage(m_hWnd, WM_NULL, 0, 0);
  }
}
