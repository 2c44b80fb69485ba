#include "updater/UpverkApp.h"

#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/ProgramLog.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/MessageBox.h"
#include "updater/UpdateInstall.h"
#include "updater/UpverkDlg.h"
#include "updater/UpverkSettings.h"

// The name is set at the start, not here: the framework's name store is another static
// object, which may not be made yet while this one is.
CUpverkApp::CUpverkApp() {}

void CUpverkApp::SetCommandLine(const char* argument) {
  m_commandLine = argument ? Utf8ToAnsiString(argument) : CString();
}

BOOL CUpverkApp::ClaimSingleInstance(HANDLE* held) {
  HANDLE instance = CreateMutex(nullptr, FALSE, UPVERK_INSTANCE_NAME);
  BOOL another = instance && GetLastError() == ERROR_ALREADY_EXISTS;
  if (another) {
    CloseHandle(instance);
    instance = nullptr;
  }
  if (held) *held = instance;
  return !another;
}

// A replacement a killed run left half done is rolled back before anything else, and the
// updater's log ("log/upverk.log" in the program folder) says which files went back.
void CUpverkApp::RecoverUnfinishedUpdate() {
  CString folder = GetModuleDir();
  CString report;
  if (!CUpdateInstall::RecoverUnfinished(folder, &report)) return;
  CreateDirectoryIfMissing(folder + "log");
  CProgramLog::Open(folder + "log/upverk.log", 300);
  CProgramLog::Error("上次升级没有完成，已还原升级前的文件：\r\n%s", report.GetString());
  CProgramLog::Close();
}

BOOL CUpverkApp::InitInstance() {
  m_pszAppName = "upverk";
  AfxSetAppName(m_pszAppName);
  HANDLE instance = nullptr;  // held to the end of the process
  if (!ClaimSingleInstance(&instance)) {
    MessageBox(nullptr, "升级软件正在运行中！", m_pszAppName, MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  RecoverUnfinishedUpdate();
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
