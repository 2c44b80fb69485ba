#pragma once
// The about box (dialog 147): the program's version from the file's version block, the MD5 of
// the program file, the release date made from the build id, the application number that
// signs requests, and links to the program's home and help pages.

#include "platform/ui/Dialog.h"
#include "platform/ui/HyperLink.h"

class CMerchoraApp;

#define IDD_ABOUTBOX 147
#define IDC_ABOUT_IDENTITY 1640
#define IDC_ABOUT_HOME_LINK 1645
#define IDC_ABOUT_HELP_LINK 1474

// The FileVersion strings of the file's version block, joined (normally one); empty for a file
// without a block.
CString GetFileVersionString(const char* path);

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CMerchoraApp& app, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;

  // "2025091311301235" gives "2025-09-13 11:30:12 35".
  static CString ReleaseDate(const CString& buildId);
  // The five lines of control 1640, joined by CR LF.
  static CString IdentityText(const CString& version, const CString& md5, const CString& buildId,
                              const CString& appKey);

  CXTPHyperLink m_homeLink;
  CXTPHyperLink m_helpLink;

 private:
  CMerchoraApp& m_app;
};
