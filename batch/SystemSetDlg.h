#pragma once
// Dialog 276 "系统配置": the server channel of the marketplace transport. The list opens on the
// channel in force, and each change of the selection takes effect at once for the rest of the
// run (it is not stored); "确定" and "取消" only close, so a change made before "取消" stays.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#define IDD_SYSTEMSETDLG 276

class CTBHttp;

class CSystemSetDlg : public CDialog {
 public:
  enum { kChannel = 1723, kEditMode = 1521 };
  // The transport whose channel the dialog shows and sets; NULL: the list does nothing.
  explicit CSystemSetDlg(CTBHttp* http, CWnd* pParent = nullptr) : CDialog(IDD_SYSTEMSETDLG, pParent), m_pHttp(http) {}

 protected:
  BOOL OnInitDialog() override;
  void OnChannelChange();

  CComboBox m_channel;
  CTBHttp* m_pHttp;
  DECLARE_MESSAGE_MAP()
};
