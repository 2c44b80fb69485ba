// CEditView: a view that is a multi-line edit control (MFC's CCtrlView over "Edit"). Its
// window is the edit itself, so the edit's messages (text, selection, margins, limit, undo,
// WM_COPY/WM_CUT/WM_PASTE/WM_CLEAR) act on the view; the view adds the find and replace
// dialogs (commands 57636 and 57641). Derived views may paint over the edit's text in their
// WM_PAINT after the default processing (the picture is transparent where nothing is drawn).
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/View.h"

#define ID_EDIT_FIND 0xE124     // 57636
#define ID_EDIT_REPLACE 0xE129  // 57641

class CEditView;

// The find dialog and the replace dialog (modeless, owned by their view).
class CFindReplaceDialog : public CDialog {
 public:
  enum Control { kFindWhat = 1152, kReplaceWith = 1153, kMatchCase = 1041, kReplace = 1024, kReplaceAll = 1025 };
  CFindReplaceDialog(CEditView* pView, BOOL bFindOnly);
  BOOL Open(LPCSTR findWhat);
  BOOL IsFindOnly() const { return m_bFindOnly; }
  CString GetFindString() const;
  CString GetReplaceString() const;
  BOOL MatchCase() const;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnOK() override;  // find next
  void OnCancel() override;
  void OnReplace();
  void OnReplaceAll();
  void PostNcDestroy() override;

 private:
  CEditView* m_pView;
  BOOL m_bFindOnly;
};

class CEditView : public CView {
 public:
  CEditView();
  ~CEditView() override;

  // Visible bordered child, both scroll bars, multi-line, automatic scrolling both ways, the
  // selection kept visible.
  static const DWORD dwStyleDefault;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // Selects the next occurrence after the selection (case as asked); FALSE when none.
  BOOL FindText(LPCSTR lpszFind, BOOL bNext = TRUE, BOOL bCase = TRUE);
  // Replaces the selection when it is the text sought, then finds the next one.
  void ReplaceSelOrFind(LPCSTR lpszFind, LPCSTR lpszReplace, BOOL bCase);
  // Every occurrence from the start; the number replaced (one undo step).
  int ReplaceAll(LPCSTR lpszFind, LPCSTR lpszReplace, BOOL bCase);
  // The open find or replace dialog, or NULL.
  CFindReplaceDialog* GetFindReplaceDialog() const { return m_pFindReplace; }

  DECLARE_DYNCREATE(CEditView)
  DECLARE_MESSAGE_MAP()

 protected:
  friend class CFindReplaceDialog;
  void OnPaint();
  void OnDestroy();
  void OnEditFind();
  void OnEditReplace();
  void OpenFindReplace(BOOL bFindOnly);
  // Nothing found: a beep, as MFC's view gives.
  virtual void OnTextNotFound(LPCSTR lpszFind);

  CFindReplaceDialog* m_pFindReplace = nullptr;
};
