// The toolkit's hyperlink: a static text shown as a link (blue, underlined, the hand pointer)
// that opens its address through ShellExecute when clicked and shows a tooltip. Made by
// subclassing a dialog's static text or by Create; address and tooltip may change at run time.
#pragma once

#include "platform/ui/Controls.h"

class CXTPHyperLink : public CStatic {
 public:
  CXTPHyperLink();
  ~CXTPHyperLink() override;

  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xffff);
  void SetURL(LPCSTR lpszURL);
  CString GetURL() const { return m_strURL; }
  void SetTipText(LPCSTR lpszTipText);
  CString GetTipText() const { return m_strTipText; }
  // Opens the address (what a click does); FALSE when there is none or the shell refused it.
  BOOL GotoURL();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_DYNAMIC(CXTPHyperLink)

 private:
  // Shows the window as a link with the current tooltip (once it has a window).
  void ShowAsLink();
  CString m_strURL;
  CString m_strTipText;
  HWND m_hShownAsLink = nullptr;  // the window whose face has the link's look
};
