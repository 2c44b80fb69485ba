// CXTPHyperLink: the toolkit's hyperlink, a static text that stands for an address. A click
// tells the parent (STN_CLICKED, as a static with SS_NOTIFY would), which opens the address;
// the link keeps its address and its tip text.
#pragma once

#include "platform/ui/Controls.h"

class CXTPHyperLink : public CStatic {
 public:
  void SetURL(LPCSTR url) { m_strURL = url ? url : ""; }
  CString GetURL() const { return m_strURL; }
  void SetTipText(LPCSTR tip) { m_strTip = tip ? tip : ""; }
  CString GetTipText() const { return m_strTip; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CString m_strURL;
  CString m_strTip;
};
