// The editor's own small dialogs for a link and a picture (what MSHTML shows for
// IDM_HYPERLINK and IDM_IMAGE), in Chinese. Modal; tests answer them through the modal dialog
// hook of Dialog.h.
#pragma once

#include "platform/ui/Dialog.h"

class CHtmlLinkDlg : public CDialog {
 public:
  enum Control { kAddress = 1001 };
  explicit CHtmlLinkDlg(LPCSTR address, CWnd* pParentWnd = nullptr);
  CString m_strAddress;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CHtmlImageDlg : public CDialog {
 public:
  enum Control { kSource = 1002, kBrowse = 1003, kAltText = 1004 };
  explicit CHtmlImageDlg(CWnd* pParentWnd = nullptr);
  // A picture's address, or a local file (an absolute path).
  CString m_strSource;
  CString m_strAltText;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnOK() override;
  void OnBrowse();
};
