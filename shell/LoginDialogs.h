#pragma once
// The login dialogs of the start-up: the stored logins (1239), which logs in with a login
// remembered in the login database, and the authorisation code (1251), which exchanges a
// code from the marketplace's authorisation page for a session, with the task dialog that
// offers the authorisation address to copy.

#include <functional>

#include "platform/ui/Dialog.h"
#include "platform/ui/HyperLink.h"

class CXInfoTip;

#define IDD_DB_USER_LOGIN 1239
#define IDD_APP_AUTHCODE_LOGIN 1251
#define IDC_LOGIN_USERS 1649
#define IDC_LOGIN_DELETE_USER 1651
#define IDC_LOGIN_WELCOME 1647
#define IDC_LOGIN_NEW_USER 1654
#define IDC_LOGIN_HOME_LINK 1677
#define IDC_AUTH_CODE 1163
#define IDC_AUTH_STEPS 1164
#define IDC_AUTH_PASTE 1165
#define IDC_AUTH_GET_CODE 1166
#define IDC_AUTH_ERROR_PANE 1168
#define IDC_AUTH_HELP_LINK 1478
#define IDC_AUTH_MANUAL_LINK 1800

// Called on the dialog's thread once a login dialog is up (the stored-logins dialog only when
// it has logins to show), so a test or the offscreen check can stand in for the seller.
using LoginDialogHook = std::function<void(CDialog& dialog, UINT templateId)>;
void SetLoginDialogHook(LoginDialogHook hook);

class CDBUserLoginDlg : public CDialog {
 public:
  explicit CDBUserLoginDlg(CWnd* pParent = nullptr);
  // The number of stored logins; fills the combo box, most recent login first.
  int LoadUsers();

  // Set when the seller asks for a new login (or none is stored, or the stored one failed).
  int m_bNewLogin = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { OnLogin(); }
  void OnLogin();
  void OnDeleteUser();
  void OnNewUserLogin();
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CString SelectedUser() const;
  CComboBox m_users;
  CXTPHyperLink m_linkHome;
};

// Link 1800: opens the authorisation page like any link and also tells its dialog.
class CManualAuthLink : public CXTPHyperLink {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Posted to the code dialog when the opener of the authorisation page gave up (no browser on
// the desktop); wParam its exit status.
#define WM_AUTH_PAGE_NOT_OPENED (WM_APP + 0x51)

class CAppAuthCodeLoginDlg : public CDialog {
 public:
  explicit CAppAuthCodeLoginDlg(CWnd* pParent = nullptr);
  ~CAppAuthCodeLoginDlg() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void ShowErrorPane(int show);
  BOOL IsErrorPaneShown() const { return m_bErrorPane; }
  // The code of a text the seller entered: trimmed, and taken out of a pasted redirect
  // address ("...?code=...&...") when the text names the redirect page's host.
  static CString ExtractAuthCode(const CString& text, const CString& redirectAddress);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { OnLogin(); }
  void OnGetAuthCode();
  void OnPasteAuthCode();
  void OnLogin();
  void ShowManualAuthUrl();
  LRESULT OnAuthPageNotOpened(WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void Fail(const CString& text);
  // The pane says what is missing when the field gives no code: the code itself, or the code
  // in the address pasted.
  void ShowMissingCode(const CString& text);
  // The address of the authorisation page in a box to copy, under the instruction.
  void OfferAuthAddress(const char* instruction);
  CXInfoTip* m_tip = nullptr;
  CManualAuthLink m_linkManual;
  CXTPHyperLink m_linkHelp, m_linkHome;
  BOOL m_bErrorPane = FALSE;
  HWND m_hPreview = nullptr;
};
