#pragma once
// The log pane of a service frame: a read-only rich edit that takes time-stamped lines and
// clears itself once it would hold more than 1000 of them. A service's worker logs while the
// user may press "清除日志": every append and every clear runs on the control's own thread
// (another thread's call is one sent message carrying the line), so the line count and the
// clear that follows it are one step. The log lives only in the window.

#include <atomic>

#include "platform/ui/RichEditCtrl.h"

// The pane passes this many lines only by being cleared.
#define SERVICE_LOG_MAX_LINES 1000

class CServiceLogCtrl : public CRichEditCtrl {
 public:
  // Multi-line, client edge, vertical scroll bar, want-return, tab stop; read-only for the
  // user; "宋体" 9 point, GB2312; the largest text limit, so only the line count clears it.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // "YYYY-MM-DD hh:mm:ss mmm ", the text and a line break at the end; the 1001st line clears
  // the pane, itself included. Any thread.
  void AppendLine(const char* text);
  // Empties the pane. Any thread.
  void ClearLog();
  // The lines in the pane since it was last cleared.
  int GetLogLineCount() const { return m_nLines.load(); }
  CString GetLogText() const;

  DECLARE_MESSAGE_MAP()

 protected:
  LRESULT OnAppendLineMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnClearLogMsg(WPARAM wParam, LPARAM lParam);

 private:
  // On the control's thread.
  void AppendHere(const char* text);
  void ClearHere();
  bool OnOwnThread() const;

  // Written on the control's thread only.
  std::atomic<int> m_nLines{0};
};
