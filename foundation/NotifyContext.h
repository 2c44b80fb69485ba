// The reference-counted record through which a background task reports to the windows of the
// user interface.
//
// The creator makes a context (count 0), fills in the windows, wParam, lParam and cancel
// event, and hands it to the code that starts the work. That code takes one reference for
// itself and one for every request or job it hands the context to (AddRefContext before the
// post). Every holder calls NotifyAndReleaseContext exactly once when its part is finished or
// has failed (message 0 when it reports nothing); the last call sends the completion message
// to the notify window and then to the owner window and frees the context.
//
// The context gives message numbers no meaning: it sends whatever its holder names, always
// with its own wParam. Holders live on many threads (HTTP pool threads, workers, the
// user-interface thread); only the count changes after the first reference is handed out.
// The windows are borrowed, never destroyed here. The cancel event is borrowed too, unless the
// creator hands the context a handle of its own (m_bOwnsCancelEvent): then the context closes
// it when it is freed, so work in flight keeps a valid event however early its creator goes.
#pragma once

#include "platform/kernel/Kernel.h"
#include "platform/user/WinUser.h"

class CNotifyContext {
 public:
  // Every field 0, enabled flag 1, no reference yet.
  CNotifyContext();
  // Closes the cancel event when the context owns it.
  ~CNotifyContext();
  CNotifyContext(const CNotifyContext&) = delete;
  CNotifyContext& operator=(const CNotifyContext&) = delete;

  // Interlocked increment; the new count.
  LONG AddRef();
  // -1 without effect when nobody holds a reference (count 0 or less). Else one reference
  // less; the context deletes itself when that was the last. The new count.
  LONG Release();

  // SendMessage(notify window, message, the context's wParam, lParam) while the context
  // exists, is referenced and has a notify window; else 0 without effect. lParam may carry the
  // address of a text that lives only during the call. The caller holds a reference of its
  // own for the call, which keeps the context alive while the notice is in flight.
  static LRESULT SendNotify(CNotifyContext* context, UINT message, LPARAM lParam);
  // The PostMessage form (numbers only); nonzero when posted.
  static BOOL PostNotify(CNotifyContext* context, UINT message, LPARAM lParam);

  // Second receiver of the completion message; NULL = none.
  HWND m_hOwnerWnd;
  // The "second window": receiver of SendNotify and PostNotify and first receiver of the
  // completion message; NULL = none.
  HWND m_hNotifyWnd;
  // Sent as wParam with every message of the context (the task row, the item's index).
  DWORD m_wParam;
  // Sent as lParam with the completion message (the task's kind bits).
  DWORD m_lParam;
  // Set by the user interface to ask the task to stop; borrowed unless m_bOwnsCancelEvent.
  HANDLE m_hCancelEvent;
  // 1: m_hCancelEvent is the context's own handle (a duplicate of its creator's), closed
  // with the context. 0 by default.
  LONG m_bOwnsCancelEvent;
  // 1 when created; only the holders read it.
  LONG m_bEnabled;
  // Changed and read only through interlocked calls: holders on other threads change it.
  volatile LONG m_nRefCount;

 private:
  // The count, read with an interlocked call.
  LONG Count();
};

// AddRef for a context that may be NULL; 0 for NULL.
LONG AddRefContext(CNotifyContext* context);

// Drops the holder's reference. NULL: 0. message 0: only the release. Otherwise, when this was
// the last reference, the completion message (message, wParam, lParam of the context) is sent
// to the notify window and then to the owner window (each when set), on the calling thread,
// after the context has been freed. Returns the release's result: the remaining count, 0
// after the last release, -1 when the context held no reference.
LONG NotifyAndReleaseContext(CNotifyContext* context, UINT message);
