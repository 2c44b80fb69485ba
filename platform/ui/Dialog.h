// CDialog: a dialog built from a template (controls, fonts and positions in dialog units
// converted with the dialog font's metrics, as Windows does), modal (DoModal, EndDialog) or
// modeless (Create). A modal dialog runs its own message loop on the calling thread, which
// may be any user-interface thread; the GUI thread keeps Qt's events going meanwhile.
#pragma once

#include <cstdint>

#include <functional>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

// The class of dialog windows.
#define WC_DIALOG "#32770"
// WM_GETDLGCODE's answer of a control that handles every key itself.
#define DLGC_WANTALLKEYS 0x0004

class CDialog : public CWnd {
 public:
  CDialog();
  CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  virtual INT_PTR DoModal();
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const DialogTemplate* dialogTemplate, CWnd* pParentWnd);
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Dialog units to pixels with this dialog's font.
  void MapDialogRect(LPRECT lpRect) const;
  void NextDlgCtrl() const;
  UINT GetDefID() const { return IDOK; }

  UINT m_nIDHelp = 0;
  LPCSTR m_lpszTemplateName = nullptr;

  DECLARE_DYNAMIC(CDialog)
  DECLARE_MESSAGE_MAP()

 protected:
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  // The start of a modal run over its owner (none: an unowned dialog; `ownerNamed`: the caller
  // named it, else it was found for the dialog), which is disabled while the dialog runs. The
  // end: the owner enabled again, the dialog hidden and destroyed, and the owner active again,
  // as Windows activates the owner of the active window that closes, unless another window was
  // activated while the dialog ran (a task window its command opened), which stays in front.
  void BeginModalRun(HWND owner, bool ownerNamed = true);
  void EndModalRun();

  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;
  HFONT m_hDialogFont = nullptr;
  SIZE m_baseUnits{0, 0};
  bool m_bModal = false;
  bool m_bModalContinue = false;
  int m_nModalResult = -1;

 private:
  HWND m_hModalOwner = nullptr;
  bool m_bOwnerNamed = false;
  HWND m_hActiveAtOpen = nullptr;
  uint64_t m_nActivationsAtOpen = 0;
  bool m_bOwnerDisabled = false;
};

// Tests answer modal dialogs as a person would: while a hook is set it sees each modal dialog
// once the dialog is shown (OnInitDialog has run) and may fill its controls and end it (a
// button's WM_COMMAND or EndDialog); a dialog it leaves open runs its loop as usual.
using ModalDialogHook = std::function<void(CDialog* dialog)>;
void UiSetModalDialogHook(ModalDialogHook hook);

// Creates a dialog's window and its controls from a template; the dialog's procedure is the
// window's (CDialog binds itself to it). Returns the dialog window. *font gets the dialog's
// font (owned by the caller), *baseUnits its base units.
HWND UiCreateDialogWindow(const DialogTemplate* t, HWND owner, HFONT* font, SIZE* baseUnits);
