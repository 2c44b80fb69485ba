// Dialog 253 "替换字符串": the text to find, its replacement (may be empty) and whether the
// find text is a regular expression. An empty find text is refused and the dialog stays.
#pragma once

#include "platform/ui/Dialog.h"

#define IDD_FINDANDREPLACESTR_DLG 253
#define IDC_REPLACESTR_FIND 1049
#define IDC_REPLACESTR_REPLACE 1050
#define IDC_REPLACESTR_REGEX 1349

class CFindAndReplaceStrDlg : public CDialog {
 public:
  explicit CFindAndReplaceStrDlg(CWnd* pParent = nullptr);

  // The answer after IDOK.
  CString m_strFind;
  CString m_strReplace;
  BOOL m_bRegex = FALSE;

 protected:
  void OnOK() override;
};
