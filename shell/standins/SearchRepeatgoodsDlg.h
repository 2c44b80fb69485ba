#pragma once
// Stand-in of the dialog 261 ("选择宝贝重复比对的关键字段"): its caption and id only, until its own work lands.

#include "platform/ui/Dialog.h"

#define IDD_SEARCHREPEATGOODSDLG 261

class CSearchRepeatgoodsDlg : public CDialog {
 public:
  explicit CSearchRepeatgoodsDlg(CWnd* pParent = nullptr) : CDialog(IDD_SEARCHREPEATGOODSDLG, pParent) {}
  // The key chosen (1 to 5, the dialog's result) and the "check all but the first" flag.
  BOOL m_bCheckAll = TRUE;
};
