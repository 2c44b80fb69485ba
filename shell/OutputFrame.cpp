/*
 * Shows a job's progress lines in a window, whichever thread they come from. A worker adds to the
 * shared queue, which posts a message to the attached frame; the frame's own thread then takes the
 * lines out and appends them to the edit control. The queue's mutex guards both its lines and the
 * frame handle, and attaching waits until the controls exist.
 */
#include "shell/OutputFrame.h"

#include "platform/base/HandleTable.h"
#include "platform/base/SystemTime.h"
#include "platform/kernel/Event.h"

IMPLEMENT_DYNCREATE(COutputFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(COutputFrame, CFrameWnd)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_OUTPUT_CANCEL, OnCancel)
  ON_MESSAGE(WM_OUTPUT_LINES, OnOutputLines)
END_MESSAGE_MAP()

void COutputLines::Add(const char* text) {
  HWND frame;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.emplace_back(text ? text : "");
    frame = m_frame;
  }
  // Posted after the lock is released, and not sent, so a worker does not wait for the window's
  // thread to show the line.
  if (frame) PostMessage(frame, WM_OUTPUT_LINES, 0, 0);
}

void COutputLines::Attach(HWND frame) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_frame = frame;
}

bool COutputLines::Take(CString& line) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_lines.empty()) return false;
  line = m_lines.front();
  m_lines.pop_front();
  return true;
}

namespace {
const int kMaxLines = 1000;
const int kButtonHeight = 28;
}  // namespace

COutputFrame::COutputFrame() : m_hCancel(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

COutputFrame::~COutputFrame() {
  // Other holders can keep the queue past the frame's end; once detached, Add only stores lines.
  m_lines->Attach(nullptr);
  if (m_hCancel) CloseHandle(m_hCancel);
}

BOOL COutputFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  CRect empty(0, 0, 0, 0);
  if (!m_edit.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                         ES_READONLY,
                     empty, this, IDC_OUTPUT_TEXT))
    return FALSE;
  m_edit.SetLimitText(0);  // the largest: a thousand long lines pass the default 30,000 characters
  if (!m_cancel.Create("取消", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, empty, this,
                       IDC_OUTPUT_CANCEL))
    return FALSE;
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  m_lines->Attach(m_hWnd);
  return TRUE;
}

LRESULT COutputFrame::OnOutputLines(WPARAM, LPARAM) {
  // Empties the queue, so one message may show the lines of several Add calls and later messages
  // find nothing.
  for (CString line; m_lines->Take(line);) AddLine(line);
  return 0;
}

void COutputFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // A size message can come before the edit exists.
  if (nType == 1 /* SIZE_MINIMIZED */ || !m_edit.m_hWnd) return;
  // A client area 300 high gives the text 272 and puts the button at 272.
  m_edit.MoveWindow(0, 0, cx, cy > kButtonHeight ? cy - kButtonHeight : 0);
  m_cancel.MoveWindow(cx > 80 ? cx - 80 : 0, cy > kButtonHeight ? cy - kButtonHeight : 0, 80,
                      kButtonHeight);
}

void COutputFrame::AddLine(const char* text) {
  if (!m_edit.m_hWnd) return;
  if (m_nLines >= kMaxLines) {
    m_edit.SetWindowText("");
    m_nLines = 0;
  }
  SYSTEMTIME st;
  GetLocalTime(&st);
  CString line;
  line.Format("%04d-%02d-%02d %02d:%02d:%02d %03d %s\r\n", st.wYear, st.wMonth, st.wDay,
              st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, text ? text : "");
  m_edit.SetSel(-1, -1);
  m_edit.ReplaceSel(line);
  ++m_nLines;
}

CString COutputFrame::GetText() const {
  CString text;
  if (m_edit.m_hWnd) m_edit.GetWindowText(text);
  return text;
}

void COutputFrame::OnCancel() {
  if (m_hCancel) SetEvent(m_hCancel);
  if (m_hJobCancel) SetEvent(m_hJobCancel);
  m_cancel.EnableWindow(FALSE);
}
