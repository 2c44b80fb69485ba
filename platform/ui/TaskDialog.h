// CXTPTaskDialog: the toolkit's task dialog. A main instruction in large type under an icon,
// a content text, buttons (plain push buttons in a row, or command links one under the
// other) with the program's own ids, a footer with its own icon, a width, an owner, and a
// callback timer that reports the time since the dialog was made or the timer was last reset.
// The texts can change while the dialog is shown; the dialog lays itself out again.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Dialog.h"

// The standard icons of the task dialog, passed where an icon resource is expected.
#define TD_WARNING_ICON reinterpret_cast<LPCSTR>(static_cast<intptr_t>(-1))
#define TD_ERROR_ICON reinterpret_cast<LPCSTR>(static_cast<intptr_t>(-2))
#define TD_INFORMATION_ICON reinterpret_cast<LPCSTR>(static_cast<intptr_t>(-3))
#define TD_SHIELD_ICON reinterpret_cast<LPCSTR>(static_cast<intptr_t>(-4))

class CXTPTaskDialog : public CDialog {
 public:
  explicit CXTPTaskDialog(CWnd* pWndParent = nullptr);
  ~CXTPTaskDialog() override;

  // --- set up (each may also be called while the dialog is shown) ---
  void SetWindowTitle(LPCSTR lpszTitle);
  void SetMainInstruction(LPCSTR lpszText);
  void SetContent(LPCSTR lpszText);
  void SetFooter(LPCSTR lpszText);
  // One of TD_*_ICON, or NULL for none.
  void SetMainIcon(LPCSTR lpszIcon);
  void SetFooterIcon(LPCSTR lpszIcon);
  // Buttons appear in the order they were added; the first is the default one.
  void AddButton(LPCSTR lpszText, int nButtonID);
  void ClearButtons();
  void SetUseCommandLinks(BOOL bUseCommandLinks = TRUE);
  // The width of the text area in pixels; 0 lets the dialog choose.
  void SetWidth(int nWidth);
  void SetOwner(CWnd* pWndOwner) { m_pParentWnd = pWndOwner; }
  // A one-line input box under the content, holding the text; the seller's text is read back
  // with GetInputBoxText once a button closed the dialog.
  void SetInputBoxText(LPCSTR lpszText) {
    m_bInputBox = TRUE;
    m_strInputBoxText = lpszText ? lpszText : "";
  }
  CString GetInputBoxText() const { return m_strInputBoxText; }
  // While on, OnTimer is called about every 200 ms.
  void EnableCallbackTimer(BOOL bEnable = TRUE);

  // Shows the dialog modally on the calling thread; returns the id of the button that closed
  // it (IDCANCEL when the window was closed), -1 when it could not be shown.
  INT_PTR DoModal() override;

  // --- while shown ---
  // Acts as if the seller clicked the button.
  void ClickButton(int nButtonID);

  CString GetWindowTitle() const { return m_strTitle; }
  CString GetMainInstruction() const { return m_strMainInstruction; }
  CString GetContent() const { return m_strContent; }
  CString GetFooter() const { return m_strFooter; }
  LPCSTR GetMainIcon() const { return m_mainIcon; }
  int GetWidth() const { return m_nWidth; }
  BOOL IsCommandLinks() const { return m_bCommandLinks; }
  struct Button {
    CString text;
    int id;
  };
  const std::vector<Button>& GetButtons() const { return m_buttons; }
  HWND GetButtonWindow(int nButtonID) const;

  // Tests stand in for the seller: the hook is called on the dialog's thread once the dialog
  // is shown and its modal loop runs, and may inspect it and click its buttons. NULL: none.
  using ShowHook = std::function<void(CXTPTaskDialog& dialog)>;
  static void SetShowHook(ShowHook hook);

 protected:
  // Notifications, in the order the dialog sends them.
  virtual void OnDialogConstructed() {}
  virtual void OnCreated() {}
  // bCloseDialog starts TRUE; clearing it keeps the dialog open.
  virtual void OnButtonClicked(int nButtonID, BOOL& bCloseDialog) {}
  // Milliseconds since the dialog was made or the timer last reset; setting bReset restarts
  // that count.
  virtual void OnTimer(DWORD dwMilliSeconds, BOOL& bReset) {}
  virtual void OnDestroyed() {}

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateControls();
  void Layout();
  void StartTimer();
  HICON IconFor(LPCSTR icon) const;

  CString m_strTitle;
  CString m_strMainInstruction;
  CString m_strContent;
  CString m_strFooter;
  LPCSTR m_mainIcon = nullptr;
  LPCSTR m_footerIcon = nullptr;
  std::vector<Button> m_buttons;
  BOOL m_bCommandLinks = FALSE;
  BOOL m_bInputBox = FALSE;
  CString m_strInputBoxText;
  int m_nWidth = 0;
  BOOL m_bTimer = FALSE;
  DWORD m_timerStart = 0;
  HFONT m_hInstructionFont = nullptr;
  HFONT m_hLinkFont = nullptr;
  DialogTemplate m_template{};
};
