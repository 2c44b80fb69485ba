// CHtmlView: a view that hosts the web browser, on Qt WebEngine. It shows documents the
// program builds itself: a document is loaded from 8-bit text in the program's code page
// (served from memory, never fetched, of any size), and every navigation the page starts
// passes the before-navigate hook, which may cancel it. Scripts are off, and the page never
// navigates away to outside addresses.
//
// The browser runs without Chromium's sandbox when the process runs as root or under tests,
// and renders in software when there is no display.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/base/Collections.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Wnd.h"

// Commands of ExecWB.
#define OLECMDID_PRINT 6
#define OLECMDID_PRINTPREVIEW 7
#define OLECMDID_CUT 11
#define OLECMDID_COPY 12
#define OLECMDID_PASTE 13
#define OLECMDID_SELECTALL 17
#define OLECMDID_STOP 23
#define OLECMDEXECOPT_DODEFAULT 0
#define OLECMDEXECOPT_PROMPTUSER 1
#define OLECMDEXECOPT_DONTPROMPTUSER 2

class HtmlViewEngine;

class CHtmlView : public CWnd {
 public:
  CHtmlView();
  ~CHtmlView() override;

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, void* pContext = nullptr) override;

  // Navigates the browser. The before-navigate hook sees the address and the posted data
  // first and may cancel; then "about:" addresses give an empty document, and other
  // addresses are refused: the view never leads outside.
  void Navigate2(LPCSTR lpszURL, DWORD dwFlags = 0, LPCSTR lpszTargetFrameName = nullptr,
                 LPCSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
  // Replaces the current document by one read from the bytes of an 8-bit text in the
  // program's code page (GBK). FALSE, and nothing loaded, while the browser has no document.
  // Nothing the text holds has a say over the view's document: it resolves against its own
  // address whatever <base> it holds (a description copied from a web page often has one),
  // and once loaded it is never navigated, reloaded or refreshed but by the program.
  BOOL LoadDocumentText(const CString& text);
  BOOL HasDocument() const { return m_bHasDocument; }
  // Runs a browser command (OLECMDID_SELECTALL, OLECMDID_CUT, OLECMDID_COPY,
  // OLECMDID_PASTE, OLECMDID_STOP).
  virtual BOOL ExecWB(int cmdID, int cmdexecopt, void* pvaIn = nullptr, void* pvaOut = nullptr);
  void Stop();
  // Forms commands of the document (print preview 2003, print 27): this browser has none.
  BOOL ExecFormsCommand(DWORD dwCommandID, void* pVarIn = nullptr, void* pVarOut = nullptr);

  // --- what the page holds now (they wait for the browser) ---
  CString GetLocationURL() const;
  CString GetDocumentPlainText() const;
  CString GetDocumentHtml() const;
  CString GetSelectedText() const;
  // TRUE once the last load has finished.
  BOOL IsDocumentComplete() const;
  // How many pictures of the document have loaded and have a size; -1 without an answer.
  int GetShownPictureCount() const;
  // For tests: the process id of the renderer that shows the document (0 without one).
  int RendererProcessIdForTest() const;

  // Whether an address lies on the marketplace's picture hosts: style sheets, fonts and CSS
  // addresses of documents are fetched from those only (none without a test). Any thread.
  static void SetTrustedAddressTest(std::function<bool(const CString& address)> test);

  // --- events (called on the view's thread) ---
  // Before every navigation; *pbCancel = TRUE keeps the browser where it is.
  virtual void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName,
                                 CByteArray& baPostedData, LPCSTR lpszHeaders, BOOL* pbCancel);
  virtual void OnNavigateComplete2(LPCSTR strURL);
  virtual void OnDocumentComplete(LPCSTR lpszURL);
  // The browser's status text (the address of a link under the pointer).
  virtual void OnStatusTextChange(LPCSTR lpszText);
  // The renderer that showed the document went and the document the program loaded last was
  // loaded again in a new one: whatever was edited in it since is gone.
  virtual void OnDocumentReloaded();

  DECLARE_DYNCREATE(CHtmlView)
  DECLARE_MESSAGE_MAP()

 protected:
  // The program's own script, run in a world of the program's beside the page (whose own
  // scripts stay off; both see the same document): waits until the last load has ended, runs
  // the script and returns its result as text (the calling thread meanwhile handles only the
  // messages sent to its windows). *ok is FALSE after the time-out or without a browser. A
  // renderer that dies is replaced once per document, the document loaded again (what was
  // edited in it is gone with it); when the new one dies too, calls fail at once until the
  // next document.
  CStringW RunIsolatedScript(const CStringW& script, BOOL* ok = nullptr, int timeoutMs = 10000) const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  // Places the browser over the client rectangle; the client edge lies outside it.
  void PlaceBrowser(int cx, int cy);
  // The address under which this view's documents show the local picture file (GBK path) the
  // seller chose with the editor's picture command; no other local file is ever shown.
  CString ServeLocalPicture(const CString& path);
  // The HTML read from the page as the document wrote it: the served local pictures as their
  // file addresses, the CSS addresses held back and the markup made inert as they were, and
  // without the marks of its frames.
  CString WrittenHtml(CString html) const;

 private:
  friend class HtmlViewEngine;
  HtmlViewEngine* m_engine = nullptr;  // lives on the GUI thread
  BOOL m_bHasDocument = FALSE;
  CString m_standIn;  // the inert markup's stand-in of the document loaded last (owner thread)
  std::vector<std::pair<CString, CString>> m_localPictures;  // served address, file (owner thread)
};
