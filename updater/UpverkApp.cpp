#include "updater/UpverkApp.h"

#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/MessageBox.h"
#include "updater/UpverkDlg.h"
#include "updater/UpverkSettings.h"

CUpverkApp::CUpverkApp() : CWinAppEx("upverk") {}

void CUpverkApp::SetCommandLine(const char* argument) {
  m_commandLine = argument ? Utf8ToAnsiString(argument) : CString();
}

HANDLE CUpverkApp::ClaimSingleInstance() {
  HANDLE instance = CreateMutex(nullptr, FALSE, UPVERK_INSTANCE_NAME);
  if (instance && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(instance);
    return nullptr;
  }
  return instance;
}

BOOL CUpverkApp::InitInstance() {
  if (!ClaimSingleInstance()) {
    MessageBox(nullptr, "升级软件正在运行中！", m_pszAppName, MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CWinAppEx::InitInstance();
  CUpverkSettings settings = CUpverkSettings::FromIni(GetModuleDir());
  m_listAddress = m_commandLine.IsEmpty() ? settings.listAddress : m_commandLine;
  // The framework's registry key and visual style have no counterpart here.
  CUpverkDlg dlg(m_listAddress, settings);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;  // the program ends with its window
}
