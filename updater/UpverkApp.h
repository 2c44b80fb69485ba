#pragma once
// CUpverkApp: Upverk's application object. One Upverk at a time: a second start while one
// runs says so and ends. The list address is the program's one argument (Merchora passes
// it), else the configured one; the window does the rest.

#include "platform/ui/WinApp.h"

#define UPVERK_INSTANCE_NAME "UpverkRunningInstance"

class CUpverkApp : public CWinAppEx {
 public:
  CUpverkApp();

  BOOL InitInstance() override;

  // The process's first argument (UTF-8), the whole command line Merchora gives.
  void SetCommandLine(const char* argument);

  // Takes the named object that exists while any Upverk runs (*held gets its handle, kept
  // until the process ends). FALSE when another Upverk holds it; a name that cannot be made
  // at all (no runtime folder) does not keep the update from running.
  static BOOL ClaimSingleInstance(HANDLE* held);
  // Rolls back a replacement a killed run left half done, and logs it.
  static void RecoverUnfinishedUpdate();

  CString m_listAddress;

 private:
  CString m_commandLine;
};
