// CWinApp: the application object (the one CWinThread of the GUI thread) and the
// start-up calls a Windows program makes that have nothing to do here but succeed.
#pragma once

#include "platform/ui/WinThread.h"

class CWinApp : public CWinThread {
 public:
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;

  virtual BOOL InitApplication() { return TRUE; }
  BOOL InitInstance() override { return TRUE; }
  // On the GUI thread the loop is Qt's (with the queue drained into it and idle work after
  // each drain); elsewhere CWinThread's. Returns ExitInstance's code.
  int Run() override;
  BOOL OnIdle(LONG lCount) override;
  int ExitInstance() override;
  // Run from the thread's end; the application object is not the framework's to delete.
  void Delete() override {}

  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadStandardIcon(LPCSTR lpszIconName) const;

  DECLARE_DYNAMIC(CWinApp)
};

// The toolkit's application base: the same as CWinApp for this system.
class CWinAppEx : public CWinApp {
 public:
  explicit CWinAppEx(LPCSTR lpszAppName = nullptr) : CWinApp(lpszAppName) {}
  DECLARE_DYNAMIC(CWinAppEx)
};

CWinApp* AfxGetApp();

// What the framework's WinMain does: makes the calling thread the GUI thread, then
// InitApplication and InitInstance of the application object, Run when they succeed and
// ExitInstance when not. Returns the exit code.
int AfxWinMain(int argc, char** argv);

// Start-up calls of a Windows program. The common controls, the rich-edit control, OLE, the
// control container and the DPI awareness are always there here; they succeed.
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
typedef INITCOMMONCONTROLSEX* LPINITCOMMONCONTROLSEX;
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_STANDARD_CLASSES 0x00004000
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
void InitCommonControls();
BOOL AfxInitRichEdit2();
BOOL AfxOleInit();
void AfxEnableControlContainer();
BOOL SetProcessDPIAware();
