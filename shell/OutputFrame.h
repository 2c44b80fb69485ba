#pragma once
// An output window for a long job: time-stamped lines in a read-only text, cleared once it
// holds 1000 lines so it never grows without bound, and a cancel button that sets the job's
// cancel event.

#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"

#define IDC_OUTPUT_TEXT 4630
#define IDC_OUTPUT_CANCEL 4631

class COutputFrame : public CFrameWnd {
 public:
  COutputFrame();
  ~COutputFrame() override;

  // Appends "YYYY-MM-DD HH:MM:SS mmm " and the text as a line (UI thread).
  void AddLine(const char* text);
  int GetLineCount() const { return m_nLines; }
  CString GetText() const;
  // A manual-reset event set by the cancel button; owned by the frame.
  HANDLE GetCancelEvent() const { return m_hCancel; }
  void OnCancel();

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_DYNCREATE(COutputFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);

 private:
  CEdit m_edit;
  CButton m_cancel;
  int m_nLines = 0;
  HANDLE m_hCancel = nullptr;
};
