// Dialog 279 "修改关键词": shows a label and a keyword text and hands back the keywords the
// seller typed, without the white space at both ends; an empty answer is refused.
#pragma once

#include "platform/ui/Dialog.h"

#define IDD_INPUTEDITUPDATE_DLG 279
#define IDC_KEYWORD_LABEL 1758
#define IDC_KEYWORD_EDIT 1190

class CInputEditUpdateDlg : public CDialog {
 public:
  explicit CInputEditUpdateDlg(CWnd* pParent = nullptr);

  // Set before DoModal; m_strKeywords holds the answer after IDOK.
  CString m_strLabel;
  CString m_strKeywords;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
