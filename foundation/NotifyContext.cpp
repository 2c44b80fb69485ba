#include "foundation/NotifyContext.h"

CNotifyContext::CNotifyContext()
    : m_hOwnerWnd(nullptr),
      m_hNotifyWnd(nullptr),
      m_wParam(0),
      m_lParam(0),
      m_hCancelEvent(nullptr),
      m_bOwnsCancelEvent(0),
      m_bEnabled(1),
      m_nRefCount(0) {}

CNotifyContext::~CNotifyContext() {
  if (m_bOwnsCancelEvent && m_hCancelEvent) CloseHandle(m_hCancelEvent);
}

LONG CNotifyContext::AddRef() { return InterlockedIncrement(&m_nRefCount); }

LONG CNotifyContext::Count() { return InterlockedCompareExchange(&m_nRefCount, 0, 0); }

LONG CNotifyContext::Release() {
  // Compare-and-swap, so a count that is 0 can never be taken below it by a racing release.
  LONG count = Count();
  for (;;) {
    if (count <= 0) return -1;
    LONG seen = InterlockedCompareExchange(&m_nRefCount, count - 1, count);
    if (seen == count) break;
    count = seen;
  }
  if (count == 1) delete this;
  return count - 1;
}

// Other holders change the count on their own threads while a notice goes out: it is read
// with an interlocked call, and the window and wParam are copied before the message leaves,
// so nothing of the context is touched while the receiver handles it.
LRESULT CNotifyContext::SendNotify(CNotifyContext* context, UINT message, LPARAM lParam) {
  if (!context || context->Count() <= 0 || !context->m_hNotifyWnd) return 0;
  HWND notify = context->m_hNotifyWnd;
  WPARAM wParam = context->m_wParam;
  return SendMessageA(notify, message, wParam, lParam);
}

BOOL CNotifyContext::PostNotify(CNotifyContext* context, UINT message, LPARAM lParam) {
  if (!context || context->Count() <= 0 || !context->m_hNotifyWnd) return 0;
  return PostMessageA(context->m_hNotifyWnd, message, context->m_wParam, lParam);
}

LONG AddRefContext(CNotifyContext* context) { return context ? context->AddRef() : 0; }

LONG NotifyAndReleaseContext(CNotifyContext* context, UINT message) {
  if (!context) return 0;
  if (message == 0) return context->Release();
  // Copied first: after the last release the context is gone.
  HWND notify = context->m_hNotifyWnd;
  HWND owner = context->m_hOwnerWnd;
  WPARAM wParam = context->m_wParam;
  LPARAM lParam = context->m_lParam;
  LONG remaining = context->Release();
  if (remaining != 0) return remaining;
  if (notify) SendMessageA(notify, message, wParam, lParam);
  if (owner) SendMessageA(owner, message, wParam, lParam);
  return 0;
}
