/*
 * Starts the program and runs its main loop around a single application object. The constructor
 * registers that object in g_app, so it has to exist before AfxWinMain is called, usually as a
 * global. AfxWinMain then starts the GUI, calls InitApplication and InitInstance, and goes on to
 * Run only if both succeed.
 */
#include "platform/ui/WinApp.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)
IMPLEMENT_DYNAMIC(CWinAppEx, CWinApp)

namespace {

CWinApp* g_app = nullptr;

BOOL AppIdle(LONG lCount) { return g_app ? g_app->OnIdle(lCount) : FALSE; }

}  // namespace

CWinApp* UiApplicationObject() { return g_app; }
CWinApp* AfxGetApp() { return g_app; }

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName) {
  g_app = this;
  m_bAutoDelete = FALSE;
  if (lpszAppName) AfxSetAppName(lpszAppName);
}

CWinApp::~CWinApp() {
  // Another application object made later may have taken the place; it stays registered.
  if (g_app == this) g_app = nullptr;
  // The handle of the GUI thread is not the application's to close.
  m_hThread = nullptr;
}

int CWinApp::Run() {
  if (!UiIsGuiThread()) return CWinThread::Run();
  // Idle calls reach OnIdle through AppIdle only while the main loop runs.
  UiSetIdleProc(&AppIdle);
  int code = AfxRunMainLoop();
  UiSetIdleProc(nullptr);
  // Leaves the state of a loop ended by WM_QUIT, with the exit code in wParam, before ExitInstance
  // is called.
  m_msgCur.message = WM_QUIT;
  m_msgCur.wParam = static_cast<WPARAM>(code);
  return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIcon(nullptr, lpszIconName); }

int AfxWinMain(int argc, char** argv) {
  // Static because Qt's application object keeps a reference to argc, which has to stay valid as
  // long as that object.
  static int s_argc;
  s_argc = argc;
  if (!AfxUiInitialize(&s_argc, argv)) return -1;
  CWinApp* app = g_app;
  if (!app) return -1;
  app->m_nThreadID = GetCurrentThreadId();
  if (!app->InitApplication() || !app->InitInstance()) {
    // A main window left over from a failed start goes first, as the framework does.
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    // Its destruction posted WM_QUIT: take it, so nothing later sees it.
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    return app->ExitInstance();
  }
  return app->Run();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) { return picce != nullptr; }
void InitCommonControls() {}
BOOL AfxInitRichEdit2() { return TRUE; }
BOOL AfxOleInit() { return TRUE; }
void AfxEnableControlContainer() {}
BOOL SetProcessDPIAware() { return TRUE; }
