#pragma once
// An output window for a long job: time-stamped lines in a read-only text, cleared once it
// holds 1000 lines so it never grows without bound, and a cancel button that sets the job's
// cancel event.

#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"

#include <deque>
#include <memory>
#include <mutex>

#define IDC_OUTPUT_TEXT 4630
#define IDC_OUTPUT_CANCEL 4631
#define WM_OUTPUT_LINES (WM_USER + 4632)  // lines wait in the frame's queue

// Lines any thread hands to an output window: queued here and shown by the window's thread
// when the posted WM_OUTPUT_LINES arrives; a window gone meanwhile leaves them to the queue,
// which the last holder frees.
class COutputLines {
 public:
  void Add(const char* text);
  void Attach(HWND frame);
  bool Take(CString& line);

 private:
  std::mutex m_mutex;
  std::deque<CString> m_lines;
  HWND m_frame = nullptr;
};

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
  // The queue other threads add lines to.
  std::shared_ptr<COutputLines> Lines() const { return m_lines; }
  // The cancel button sets this event too (the job's own, which outlives the window).
  void AlsoCancel(HANDLE event) { m_hJobCancel = event; }

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_DYNCREATE(COutputFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
  LRESULT OnOutputLines(WPARAM, LPARAM);

 private:
  CEdit m_edit;
  CButton m_cancel;
  int m_nLines = 0;
  HANDLE m_hCancel = nullptr;
  HANDLE m_hJobCancel = nullptr;
  std::shared_ptr<COutputLines> m_lines = std::make_shared<COutputLines>();
};
