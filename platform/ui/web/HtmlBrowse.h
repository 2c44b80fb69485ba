// CHtmlBrowse: the small frame that shows HTML the program built, as a child of one of the
// program's windows or as a window of its own. Its one view is a CMyHtmlView; SetHtml
// replaces the whole document each time.
#pragma once

#include "platform/ui/FrameWnd.h"
#include "platform/ui/web/MyHtmlView.h"

class CHtmlBrowse : public CFrameWnd {
 public:
  CHtmlBrowse();

  // TRUE exactly when on is 1: SetHtml then wraps the text into a minimal document.
  void SetWrapHtml(BOOL on);
  // Off by default. On: pictures (<img>) of the shown text come from http(s) addresses and from
  // local picture files named by absolute path or file address; the page still runs no script
  // and goes nowhere. Takes effect with the next SetHtml.
  void SetAllowPictures(BOOL on);
  // Shows the text (8-bit, the program's code page); NULL is ignored.
  BOOL SetHtml(LPCSTR text);
  void SetCallback(HtmlCommandCallback callback, DWORD_PTR userValue);
  void Navigate(LPCSTR address);
  void PrintPreview();
  void Print();
  CMyHtmlView* GetView() const { return m_pView; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_DYNCREATE(CHtmlBrowse)
  DECLARE_MESSAGE_MAP()

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  CMyHtmlView* m_pView = nullptr;
  BOOL m_bWrap = FALSE;
  BOOL m_bPictures = FALSE;
};
