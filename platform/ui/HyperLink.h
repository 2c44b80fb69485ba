// CXTPHyperLink: a static text that opens its address with the desktop's opener when it is
// clicked, and shows a tooltip. The program makes one from a dialog's static control
// (SubclassDlgItem) and sets its text, address and tooltip.
#pragma once

#include "platform/ui/Controls.h"

class CXTPHyperLink : public CStatic {
 public:
  void SetURL(LPCSTR lpszURL) { m_strURL = lpszURL ? lpszURL : ""; }
  CString GetURL() const { return m_strURL; }
  void SetTipText(LPCSTR lpszTip) { m_strTip = lpszTip ? lpszTip : ""; }
  CString GetTipText() const { return m_strTip; }
  // What a click does: opens the address (nothing without one). The opener's result.
  HINSTANCE Navigate();

  DECLARE_DYNAMIC(CXTPHyperLink)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnLButtonUp(UINT nFlags, CPoint point);

  CString m_strURL, m_strTip;
};
