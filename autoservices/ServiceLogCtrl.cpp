#include "autoservices/ServiceLogCtrl.h"

#include <climits>
#include <cstring>

#include "platform/kernel/Kernel.h"

#include "autoservices/ServiceClock.h"

namespace {

// Sent by other threads: lParam the line's text; the clear.
const UINT kServiceLogAppend = WM_APP + 0x1124;
const UINT kServiceLogClear = WM_APP + 0x1125;

}  // namespace

BEGIN_MESSAGE_MAP(CServiceLogCtrl, CRichEditCtrl)
  ON_MESSAGE(kServiceLogAppend, OnAppendLineMsg)
  ON_MESSAGE(kServiceLogClear, OnClearLogMsg)
END_MESSAGE_MAP()

BOOL CServiceLogCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
  DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN;
  if (!CreateEx(WS_EX_CLIENTEDGE, RICHEDIT_CLASS, "", style, rect, parent, id)) return FALSE;
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD;
  cf.dwEffects = 0;
  cf.yHeight = 180;
  cf.bCharSet = GB2312_CHARSET;
  strcpy(cf.szFaceName, "宋体");
  SetDefaultCharFormat(cf);
  // A thousand lines of any length the services write fit (the default holds 32767
  // characters, fewer than a thousand lines of item numbers): the largest limit, since 0
  // would be a rich edit's 64K.
  LimitText(0x7FFFFFFE);
  SetReadOnly(TRUE);
  return TRUE;
}

bool CServiceLogCtrl::OnOwnThread() const {
  return GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId();
}

void CServiceLogCtrl::AppendLine(const char* text) {
  if (!m_hWnd) return;
  if (OnOwnThread())
    AppendHere(text);
  else
    ::SendMessage(m_hWnd, kServiceLogAppend, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

void CServiceLogCtrl::ClearLog() {
  if (!m_hWnd) return;
  if (OnOwnThread())
    ClearHere();
  else
    ::SendMessage(m_hWnd, kServiceLogClear, 0, 0);
}

LRESULT CServiceLogCtrl::OnAppendLineMsg(WPARAM, LPARAM lParam) {
  AppendHere(reinterpret_cast<const char*>(lParam));
  return 0;
}

LRESULT CServiceLogCtrl::OnClearLogMsg(WPARAM, LPARAM) {
  ClearHere();
  return 0;
}

void CServiceLogCtrl::AppendHere(const char* text) {
  // The caret at the end (a position past the text is held at its end), then the line.
  SetSel(LONG_MAX, LONG_MAX);
  SYSTEMTIME now = ServiceLocalNow();
  CString line;
  line.Format("%04d-%02d-%02d %02d:%02d:%02d %03d ", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
              now.wSecond, now.wMilliseconds);
  line += text ? text : "";
  line += "\r\n";
  ReplaceSel(line);
  if (m_nLines.load() + 1 > SERVICE_LOG_MAX_LINES)
    ClearHere();
  else
    ++m_nLines;
}

void CServiceLogCtrl::ClearHere() {
  SetReadOnly(FALSE);
  SetSel(0, -1);
  Clear();
  SetReadOnly(TRUE);
  m_nLines = 0;
}

CString CServiceLogCtrl::GetLogText() const {
  CString text;
  if (m_hWnd) GetWindowText(text);
  return text;
}
