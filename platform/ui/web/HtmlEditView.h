// CHtmlEditView: the HTML view made an editor (MSHTML's design mode). A document is loaded
// from 8-bit text in the program's code page and made editable; the editing commands (the
// IDM_* ids of the command group CGID_MSHTML) are asked for and run through QueryStatus and
// Exec, mapped onto the web engine's editing commands. The editor's own scripts run in a
// world of the program's beside the page: the page's scripts stay off, its event attributes
// never run, and its links never navigate. A command or read right after SetDocumentHTML
// sees the new document (it waits for the load).
#pragma once

#include "platform/ui/web/HtmlView.h"

// Status flags of QueryStatus.
#define OLECMDF_SUPPORTED 0x1
#define OLECMDF_ENABLED 0x2
#define OLECMDF_LATCHED 0x4
#define OLECMDF_NINCHED 0x8

// Editing commands (CGID_MSHTML).
#define IDM_BACKCOLOR 51
#define IDM_BOLD 52
#define IDM_COPY 15
#define IDM_CUT 16
#define IDM_DELETE 17
#define IDM_FONTNAME 18
#define IDM_FONTSIZE 19
#define IDM_FORECOLOR 55
#define IDM_ITALIC 56
#define IDM_JUSTIFYCENTER 57
#define IDM_JUSTIFYLEFT 59
#define IDM_JUSTIFYRIGHT 60
#define IDM_UNDERLINE 63
#define IDM_PASTE 26
#define IDM_REDO 29
#define IDM_SELECTALL 31
#define IDM_UNDO 43
#define IDM_FONT 90
#define IDM_STRIKETHROUGH 91
#define IDM_HYPERLINK 2124
#define IDM_UNLINK 2125
#define IDM_HORIZONTALLINE 2150
#define IDM_IMAGE 2168
#define IDM_MARQUEE 2182
#define IDM_ORDERLIST 2184
#define IDM_UNORDERLIST 2185
#define IDM_INDENT 2186
#define IDM_OUTDENT 2187
#define IDM_REMOVEFORMAT 2230

// The argument of Exec: none, a text, or a 16-bit integer.
struct HtmlCommandArg {
  enum Kind { kNone, kText, kInt } kind = kNone;
  CString text;
  int value = 0;
  HtmlCommandArg() = default;
  HtmlCommandArg(LPCSTR t) : kind(kText), text(t) {}  // NOLINT: as VARIANT does
  HtmlCommandArg(int v) : kind(kInt), value(v) {}    // NOLINT
};

class CHtmlEditView : public CHtmlView {
 public:
  CHtmlEditView();

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, void* pContext = nullptr) override;

  // Design mode: every document loaded from now on (and the current one) is editable.
  void SetDesignMode(BOOL bDesignMode);
  BOOL GetDesignMode() const { return m_bDesignMode; }
  // The browser's own warning and error dialogs stay away (there are none here).
  void SetSilent(BOOL bSilent) { m_bSilent = bSilent; }
  BOOL GetSilent() const { return m_bSilent; }

  // The document from 8-bit text in the program's code page. FALSE without a browser.
  BOOL SetDocumentHTML(LPCSTR html);
  // The body's inner HTML as the engine serialises it, in the program's code page;
  // characters the code page lacks are written as numeric character references, so nothing
  // is lost. FALSE without a document or a body (html left as it was).
  BOOL GetBodyInnerHTML(CString& html) const;

  // OLECMDF_* of the command; 0 for a command this editor does not know.
  long QueryStatus(long cmdID) const;
  // Runs the command (nCmdExecOpt OLECMDEXECOPT_DONTPROMPTUSER with an argument skips the
  // command's dialog). S_OK, or E_FAIL when it did not run.
  HRESULT ExecCommand(long cmdID, long nCmdExecOpt = OLECMDEXECOPT_DODEFAULT,
                      const HtmlCommandArg& arg = HtmlCommandArg());

  // Pastes HTML at the selection; a selected picture (or other control) is removed first.
  // FALSE without a document.
  BOOL PasteHTML(LPCSTR html);
  // The tag name of the element at the selection: a selected control, else the selection's
  // parent element; empty with bRejectEmpty and an empty text selection, or without one.
  CString GetSelectionElementTag(BOOL bRejectEmpty) const;
  // Replaces the selection's HTML by prefix + that HTML + suffix. FALSE without a selection.
  BOOL WrapSelection(LPCSTR prefix, LPCSTR suffix);

  // --- for tests: the selection on a node (an element by id, else the first text that
  // contains the text, selecting just that text), typing at the selection (the engine's
  // insertText: the face takes no keys offscreen), and a computed style of the element
  // holding a text.
  BOOL SelectForTest(LPCSTR idOrText);
  BOOL InsertTextForTest(LPCSTR text);
  // Clicks the element with the id as a script would.
  BOOL ClickForTest(LPCSTR id);
  CString ComputedStyleForTest(LPCSTR text, LPCSTR property) const;

  DECLARE_DYNCREATE(CHtmlEditView)

 protected:
  // Runs an editor call (a function of the editor's script library) and returns its text.
  CStringW Call(const CStringW& expression, BOOL* ok = nullptr) const;
  // The dialogs of IDM_FONT, IDM_IMAGE and IDM_HYPERLINK.
  HRESULT ExecFont();
  HRESULT ExecImage(long nCmdExecOpt, const HtmlCommandArg& arg);
  HRESULT ExecHyperlink(long nCmdExecOpt, const HtmlCommandArg& arg);
  HRESULT ExecNamed(LPCSTR name, const CStringW& value);
  // The local file IDM_IMAGE inserts for the file the seller chose (GBK paths): the file
  // itself here; an editor that keeps its own copy of each inserted picture answers the
  // copy's path. Empty inserts nothing.
  virtual CString PictureToInsert(const CString& file) { return file; }

 private:
  BOOL m_bDesignMode = FALSE;
  BOOL m_bSilent = FALSE;
};

// A text as GBK with the characters GBK lacks as "&#N;" (for HTML, where they mean the same).
CString UiGbkWithCharacterReferences(const CStringW& text);
