// CMyHtmlView: the program's browser view. It loads HTML text the program built, hands
// navigations to internal command addresses ("about:tb_zvk...") to a callback instead of
// following them, keeps the browser's status texts to itself, and runs select-all and copy
// on Ctrl+A and Ctrl+C.
#pragma once

#include <vector>

#include "platform/ui/web/HtmlView.h"

// (command text without "about:", posted data with "\r\n" as "\t", user value)
typedef void (*HtmlCommandCallback)(LPCSTR command, LPCSTR postedData, DWORD_PTR userValue);

class CMyHtmlView : public CHtmlView {
 public:
  CMyHtmlView();

  // Disables the view, then loads the text (8-bit, the program's code page) as the current
  // document; nothing is loaded while the browser has no document.
  void LoadHtml(LPCSTR text);
  void SetCallback(HtmlCommandCallback callback, DWORD_PTR userValue);
  // The text with the sources of its pictures (<img src>) that name a local file (by the rule
  // of platform/base/LocalFileAddress.h) replaced by addresses under which this view serves
  // that file, as long as it is a picture. Other sources stay as written.
  CString ServeLocalPictures(const CString& html);
  void PrintPreview();
  void Print();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnNavigateComplete2(LPCSTR strURL) override {}
  void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName, CByteArray& baPostedData,
                         LPCSTR lpszHeaders, BOOL* pbCancel) override;
  void OnStatusTextChange(LPCSTR lpszText) override {}
  void OnDocumentComplete(LPCSTR lpszURL) override {}

  // The Ctrl key as the keyboard has it now; tests put their own in place.
  using CtrlKeyState = BOOL (*)();
  static void SetCtrlKeyState(CtrlKeyState state);

  DECLARE_DYNCREATE(CMyHtmlView)
  DECLARE_MESSAGE_MAP()

 protected:
  LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR nIDEvent);

 private:
  HtmlCommandCallback m_callback = nullptr;
  DWORD_PTR m_userValue = 0;
};

// True when the address starts with the internal command prefix "about:tb_zvk" in any case.
bool IsHtmlCommandAddress(LPCSTR address);
// A picture source (<img src>) of a text that names a local file by the rule of
// platform/base/LocalFileAddress.h: the value's place in the text [begin, end) and the file
// ("&amp;" and "&quot;" and percent escapes decoded). In text order, never overlapping.
struct LocalPictureSource {
  int begin;
  int end;
  CString file;
};
std::vector<LocalPictureSource> FindLocalPictureSources(const CString& html);
// The posted bytes as 8-bit text with every "\r\n" replaced by "\t".
CString HtmlPostedDataText(const CByteArray& posted);
