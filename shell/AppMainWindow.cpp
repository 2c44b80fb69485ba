// The application object's share of the main window: the interface fonts and the program's
// identity (version text and file MD5, computed once per run).
#include "shell/AboutDlg.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"

#include "foundation/TextList.h"
#include "platform/base/FileApi.h"
#include "platform/ui/Gdi.h"

namespace {

CString ProgramFilePath() {
  char path[MAX_PATH * 2] = {};
  ::GetModuleFileName(nullptr, path, sizeof(path));
  return path;
}

}  // namespace

// The application's own commands: the about box (the help menu's "关于").
BEGIN_MESSAGE_MAP(CMerchoraApp, CWinAppEx)
  ON_COMMAND(57664, OnAppAbout)
END_MESSAGE_MAP()

HFONT CMerchoraApp::GetUiFont(bool bold) {
  HFONT& font = m_uiFonts[bold ? 1 : 0];
  if (!font)
    font = ::CreateFont(bold ? -14 : -12, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                        GB2312_CHARSET, 0, 0, 0, 0, "宋体");
  return font;
}

CString CMerchoraApp::GetVersionText() {
  if (m_versionText.IsEmpty()) {
    m_versionText = GetFileVersionString(ProgramFilePath());
    m_versionText.Replace(",", ".");
  }
  return m_versionText;
}

CString CMerchoraApp::GetProgramFileMd5() {
  if (m_programMd5.IsEmpty()) m_programMd5 = GetFileMD5String(ProgramFilePath());
  return m_programMd5;
}

void CMerchoraApp::OnAppAbout() {
  CAboutDlg dlg(*this);
  dlg.DoModal();
}

void CMerchoraApp::SetStatusPaneText(int paneId, const char* text) {
  if (m_mainFrame) CMainFrame::PostPaneText(m_mainFrame->GetSafeHwnd(), paneId, text);
}

void CMerchoraApp::ExitProgram() {
  SetExiting();
  if (m_mainFrame && m_mainFrame->m_hWnd) ::PostMessage(m_mainFrame->m_hWnd, WM_EXIT_PROGRAM, 0, 0);
}
