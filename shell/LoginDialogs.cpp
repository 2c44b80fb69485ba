#include "shell/LoginDialogs.h"

#include <cJSON.h>

#include "foundation/CodePage.h"
#include "foundation/JsonNode.h"
#include "foundation/UrlCoding.h"
#include "foundation/XmlTree.h"
#include "foundation/windows/XInfoTip.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "service/ShellOpen.h"
#include "service/TBService.h"
#include "shell/ClipboardText.h"
#include "shell/MerchoraApp.h"
#include "store/SqlText.h"
#include "transport/TransportContext.h"

namespace {

LoginDialogHook g_hook;

void RunHook(CDialog& dialog, UINT id) {
  if (g_hook) g_hook(dialog, id);
}

const DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
const DWORD kPush = WS_TABSTOP | WS_VISIBLE | BS_PUSHBUTTON;
const DWORD kLink = WS_VISIBLE | SS_NOTIFY | SS_LEFT;

const DialogItemTemplate kStoredItems[] = {
    {"Static", "应用说明：", IDC_LOGIN_WELCOME, 108, 7, 190, 46, WS_VISIBLE | SS_LEFT, 0},
    {"ComboBox", "", IDC_LOGIN_USERS, 108, 58, 120, 80, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0},
    {"Button", "删除当前用户", IDC_LOGIN_DELETE_USER, 234, 57, 64, 15, kPush, 0},
    {"Button", "登录", IDOK, 108, 80, 58, 16, WS_TABSTOP | WS_VISIBLE | BS_DEFPUSHBUTTON, 0},
    {"Button", "新用户登录", IDC_LOGIN_NEW_USER, 174, 80, 58, 16, kPush, 0},
    {"Button", "退出", IDCANCEL, 240, 80, 58, 16, kPush, 0},
    {"Static", "软件网页", IDC_LOGIN_HOME_LINK, 108, 102, 40, 10, kLink, 0},
};
const DialogTemplate kStoredTemplate = {IDD_DB_USER_LOGIN, kDialogStyle, 0, 0, 0, 305, 116, "用户登录",
                                        "MS Shell Dlg", 9, kStoredItems,
                                        int(sizeof kStoredItems / sizeof kStoredItems[0])};
REGISTER_DIALOG_TEMPLATE(kStoredTemplate);

const DialogItemTemplate kCodeItems[] = {
    {"Static", "静态", IDC_AUTH_STEPS, 108, 7, 236, 76, WS_VISIBLE | SS_LEFT, 0},
    {"Static", "授权码:", -1, 108, 90, 32, 10, WS_VISIBLE | SS_LEFT, 0},
    {"Edit", "", IDC_AUTH_CODE, 142, 88, 202, 26,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL, 0},
    {"Button", "获取淘宝授权码", IDC_AUTH_GET_CODE, 108, 120, 74, 16, kPush, 0},
    {"Button", "从剪切板上粘贴授权码", IDC_AUTH_PASTE, 186, 120, 94, 16, kPush, 0},
    {"Button", "开始", IDOK, 286, 120, 58, 16, WS_TABSTOP | WS_VISIBLE | BS_DEFPUSHBUTTON, 0},
    {"Button", "退出", IDCANCEL, 286, 140, 58, 16, kPush, 0},
    {"Static", "授权不弹框？", IDC_AUTH_MANUAL_LINK, 108, 144, 54, 10, kLink, 0},
    {"Static", "软件帮助", IDC_AUTH_HELP_LINK, 168, 144, 40, 10, kLink, 0},
    {"Static", "软件网页", IDC_LOGIN_HOME_LINK, 214, 144, 40, 10, kLink, 0},
    {"RichEdit20A", "", IDC_AUTH_ERROR_PANE, 7, 164, 337, 70,
     WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0},
};
const DialogTemplate kCodeTemplate = {IDD_APP_AUTHCODE_LOGIN, kDialogStyle, 0, 0, 0, 351, 240, "登录",
                                      "MS Shell Dlg", 9, kCodeItems, int(sizeof kCodeItems / sizeof kCodeItems[0])};
REGISTER_DIALOG_TEMPLATE(kCodeTemplate);

const char kWelcome[] = "\r\n  您好,欢迎使用Zarvik网店管理软件\r\n    如果你在使用过程中有好的创意或建议请联系我们,感谢你的支持。\r\n    技术支持旺旺：Zarvik软件";
const char kFirstUse[] = "\r\n  您好,欢迎使用Zarvik网店管理软件\r\n   你第一次使用Zarvik网店管理软件,请点“新用户登录”，登录成功后软件会记录你的登录信息，下次使用软件将免登录。";
const char kSteps[] =
    "  您好,欢迎使用Zarvik网店管理软件\r\n"
    "登录步骤：\r\n"
    "第1步.单击“获取淘宝授权码”，弹出淘宝授权页面\r\n"
    "第2步.在弹出授权页面中复制授权session，然后点“从剪切板上粘贴授权码”，将授权session粘贴到本窗口输入框中【请你不要将授权码session告诉其他人！！！】\r\n"
    "第3步.开始\r\n"
    "\r\n";
const char kHomeTip[] = "Zarvik网店管理软件官方网页";

// The program's banner at the dialog's top left corner.
void PaintBanner(CWnd* dialog, int width, int height) {
  CPaintDC dc(dialog);
  dc.FillSolidRect(0, 0, width, height, RGB(0xE8, 0x5A, 0x1C));
  dc.FillSolidRect(0, height - 36, width, 36, RGB(0xC4, 0x43, 0x0E));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
  CRect title(0, 24, width, 64);
  dc.DrawText(CString("Zarvik"), &title, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  CRect line(0, height - 36, width, height);
  dc.DrawText(CString("网店管理软件"), &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

void MakeLink(CXTPHyperLink& link, CDialog* dialog, int id, const char* text, const CString& url, const char* tip) {
  link.SubclassDlgItem(id, dialog);
  link.SetWindowText(text);
  link.SetURL(url);
  link.SetTipText(tip);
}

}  // namespace

void SetLoginDialogHook(LoginDialogHook hook) { g_hook = std::move(hook); }

// ---- stored logins ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDBUserLoginDlg, CDialog)
  ON_BN_CLICKED(IDC_LOGIN_DELETE_USER, OnDeleteUser)
  ON_BN_CLICKED(IDC_LOGIN_NEW_USER, OnNewUserLogin)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CDBUserLoginDlg::CDBUserLoginDlg(CWnd* pParent) : CDialog(IDD_DB_USER_LOGIN, pParent) {}

BOOL CDBUserLoginDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_users.SubclassDlgItem(IDC_LOGIN_USERS, this);
  MakeLink(m_linkHome, this, IDC_LOGIN_HOME_LINK, "软件网页", TheApp().m_homeAddress, kHomeTip);
  if (LoadUsers() > 0) {
    RunHook(*this, IDD_DB_USER_LOGIN);
    return TRUE;
  }
  m_bNewLogin = 1;
  EndDialog(IDCANCEL);
  return TRUE;
}

int CDBUserLoginDlg::LoadUsers() {
  CComboBox* combo = &m_users;
  combo->ResetContent();
  CppSQLite3Table rows = TheApp().GetLocalDB().LoginGetTable(
      "select username,userid,session,refreshtoken from userlogin order by login_lasttime DESC;");
  int n = rows.NumRows();
  for (int i = 0; i < n; ++i) {
    rows.SetRow(i);
    combo->AddString(rows.GetStringField(0, ""));
  }
  if (n > 0) combo->SetCurSel(0);
  GetDlgItem(IDC_LOGIN_DELETE_USER)->EnableWindow(n > 0);
  GetDlgItem(IDOK)->EnableWindow(n > 0);
  GetDlgItem(IDC_LOGIN_WELCOME)->SetWindowText(n > 0 ? kWelcome : kFirstUse);
  return n;
}

CString CDBUserLoginDlg::SelectedUser() const {
  const CComboBox* combo = &m_users;
  int sel = combo->GetCurSel();
  CString text;
  if (sel >= 0) combo->GetLBText(sel, text);
  return text;
}

void CDBUserLoginDlg::OnLogin() {
  CComboBox* combo = &m_users;
  if (combo->GetCurSel() < 0) {
    MessageBox("请选择用户", nullptr, MB_ICONINFORMATION);
    return;
  }
  CString user = SelectedUser();
  CMerchoraApp& app = TheApp();
  CLocalDB& db = app.GetLocalDB();
  CppSQLite3Table row = db.LoginGetTable("select username,userid,session,refreshtoken from userlogin where username=" +
                                         SqlQuote(user) + ";");
  if (row.NumRows() == 0) {
    MessageBox("系统错误，数据库中没有找到用户信息", nullptr, MB_ICONINFORMATION);
    return;
  }
  row.SetRow(0);
  app.SetLoggedIn(user, row.GetStringField(1, ""), row.GetStringField(2, ""), row.GetStringField(3, ""));
  db.TouchUserLogin(user);

  CTransportContext& transport = CTransportContext::Get();
  transport.ResetSessionInvalid();
  CString error;
  if (app.QuerySellerRecord(error) != 0) {
    // A session the marketplace refuses is forgotten, and the seller logs in anew.
    if (transport.SessionInvalidReported()) {
      MessageBox("用户session失效，请点“新用户登录”", nullptr, MB_ICONINFORMATION);
      db.LoginExecDML("delete from userlogin where username=" + SqlQuote(user) + ";");
      transport.ResetSessionInvalid();
    }
    m_bNewLogin = 1;
    EndDialog(IDCANCEL);
    return;
  }
  app.m_nOnlineLogin = 1;
  app.m_nSessionState = 2;
  EndDialog(IDOK);
}

void CDBUserLoginDlg::OnDeleteUser() {
  CComboBox* combo = &m_users;
  if (combo->GetCurSel() < 0) {
    MessageBox("请选择用户", nullptr, MB_ICONINFORMATION);
    return;
  }
  CString user = SelectedUser();
  if (user.IsEmpty()) return;
  TheApp().GetLocalDB().LoginExecDML("delete from userlogin where username=" + SqlQuote(user) + ";");
  LoadUsers();
}

void CDBUserLoginDlg::OnNewUserLogin() {
  m_bNewLogin = 1;
  EndDialog(IDCANCEL);
}

void CDBUserLoginDlg::OnPaint() { PaintBanner(this, 150, 140); }

// ---- authorisation code ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAppAuthCodeLoginDlg, CDialog)
  ON_BN_CLICKED(IDC_AUTH_GET_CODE, OnGetAuthCode)
  ON_BN_CLICKED(IDC_AUTH_PASTE, OnPasteAuthCode)
  ON_CONTROL(STN_CLICKED, IDC_AUTH_MANUAL_LINK, ShowManualAuthUrl)
  ON_MESSAGE(WM_AUTH_PAGE_NOT_OPENED, OnAuthPageNotOpened)
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CAppAuthCodeLoginDlg::CAppAuthCodeLoginDlg(CWnd* pParent) : CDialog(IDD_APP_AUTHCODE_LOGIN, pParent) {}

CAppAuthCodeLoginDlg::~CAppAuthCodeLoginDlg() { delete m_tip; }

BOOL CAppAuthCodeLoginDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CMerchoraApp& app = TheApp();
  GetDlgItem(IDC_AUTH_STEPS)->SetWindowText(kSteps);
  ShowErrorPane(0);
  CenterWindow();
  m_tip = new CXInfoTip;
  if (m_tip->Create(this)) {
    m_tip->SetFont(app.m_normalFont);
    m_tip->AddTool(GetDlgItem(IDC_AUTH_GET_CODE), "弹出淘宝网TOP授权码页面，\n同意授权协议，复制授权session");
    m_tip->AddTool(GetDlgItem(IDC_AUTH_PASTE), "粘贴淘宝网TOP授权session");
  }
  CString address = app.MakeAuthCodeAddress();
  MakeLink(m_linkManual, this, IDC_AUTH_MANUAL_LINK, "授权不弹框？", address,
           "点击【获取淘宝授权码】按钮没有弹出授权窗口怎么办");
  MakeLink(m_linkHelp, this, IDC_AUTH_HELP_LINK, "软件帮助", app.m_helpAddress, "Zarvik网店管理软件帮派");
  MakeLink(m_linkHome, this, IDC_LOGIN_HOME_LINK, "软件网页", app.m_homeAddress, kHomeTip);
  RunHook(*this, IDD_APP_AUTHCODE_LOGIN);
  return TRUE;
}

BOOL CAppAuthCodeLoginDlg::PreTranslateMessage(MSG* pMsg) {
  if (m_tip && TheApp().m_tooltipSwitch && pMsg->message == WM_MOUSEMOVE &&
      (pMsg->wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0)
    m_tip->RelayEvent(pMsg);
  return CDialog::PreTranslateMessage(pMsg);
}

// The dialog grows to show the pane below its controls and shrinks back above it.
void CAppAuthCodeLoginDlg::ShowErrorPane(int show) {
  m_bErrorPane = show ? TRUE : FALSE;
  CWnd* pane = GetDlgItem(IDC_AUTH_ERROR_PANE);
  CRect rect;
  pane->GetWindowRect(&rect);
  ScreenToClient(&rect);
  RECT insets = UiNonClientInsets(LONG(GetStyle()), LONG(GetExStyle()));
  int width = rect.right + 20 + insets.left + insets.right;
  int height = (show ? rect.bottom + 50 : rect.top + 40) + insets.top + insets.bottom;
  if (show) pane->ShowWindow(SW_SHOW);
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  if (!show) pane->ShowWindow(SW_HIDE);
}

void CAppAuthCodeLoginDlg::OnGetAuthCode() {
  if (m_bErrorPane) ShowErrorPane(0);
  GetDlgItem(IDC_AUTH_CODE)->SetWindowText("");
  GetDlgItem(IDC_AUTH_PASTE)->EnableWindow(TRUE);
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  // Where no browser comes up (no opener, or the opener finds none) the seller is told so at
  // once or as soon as the opener gives up, and gets the address to open by hand.
  if (ShellOpenReportingFailure(TheApp().MakeAuthCodeAddress(), m_hWnd, WM_AUTH_PAGE_NOT_OPENED) <= 32)
    OnAuthPageNotOpened(0, 0);
}

LRESULT CAppAuthCodeLoginDlg::OnAuthPageNotOpened(WPARAM, LPARAM) {
  OfferAuthAddress("没有找到可以打开淘宝授权页面的浏览器，请复制下面网址，在浏览器中打开，手动获取授权码");
  return 0;
}

void CAppAuthCodeLoginDlg::OnPasteAuthCode() {
  if (m_bErrorPane) ShowErrorPane(0);
  GetDlgItem(IDC_AUTH_CODE)->SetWindowText(GetClipboardText(m_hWnd));
}

void CAppAuthCodeLoginDlg::ShowManualAuthUrl() { OfferAuthAddress("请在浏览器中打开下面网址，手动获取授权码"); }

void CAppAuthCodeLoginDlg::OfferAuthAddress(const char* instruction) {
  CString address = TheApp().MakeAuthCodeAddress();
  CXTPTaskDialog dialog(this);
  dialog.SetWindowTitle("手动获取授权码");
  dialog.SetMainIcon(TD_WARNING_ICON);
  dialog.SetMainInstruction(instruction);
  dialog.ShowInputBox();
  dialog.SetInputBoxText(address);
  dialog.SetWidth(400);
  dialog.AddButton("复制授权网址", 1);
  dialog.AddButton("取消", 2);
  if (dialog.DoModal() == 1) SetClipboardText(m_hWnd, address);
}

// The link opens the authorisation page and then tells the dialog, which offers the
// address to copy for a desktop where no browser came up.
LRESULT CManualAuthLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CXTPHyperLink::WindowProc(message, wParam, lParam);
  if (message == WM_LBUTTONUP)
    if (HWND parent = ::GetParent(m_hWnd))
      ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), STN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
  return result;
}
void CAppAuthCodeLoginDlg::OnPaint() { PaintBanner(this, 150, 160); }

void CAppAuthCodeLoginDlg::OnDestroy() {
  if (m_hPreview && ::IsWindow(m_hPreview)) ::DestroyWindow(m_hPreview);
  m_hPreview = nullptr;
  if (m_tip && m_tip->GetSafeHwnd()) m_tip->DestroyWindow();
  CDialog::OnDestroy();
}

// "contains the host" means the redirect page's host without its top-level domain; the "?"
// must stand after the text's first character.
CString CAppAuthCodeLoginDlg::ExtractAuthCode(const CString& text, const CString& redirectAddress) {
  CString code = text;
  code.Trim(" \t\r\n");
  CString host = redirectAddress;
  int scheme = host.Find("://");
  if (scheme >= 0) host = host.Mid(scheme + 3);
  int end = host.FindOneOf(":/?");
  if (end >= 0) host = host.Left(end);
  int dot = host.ReverseFind('.');
  if (dot > 0) host = host.Left(dot);
  if (host.IsEmpty() || code.Find(host) < 0) return code;
  int query = code.Find('?', 1);
  if (query < 0) return code;
  return GetKeyValue(code.Mid(query + 1), "code", '&');
}

void CAppAuthCodeLoginDlg::Fail(const CString& text) {
  GetDlgItem(IDC_AUTH_ERROR_PANE)->SetWindowText(text);
  ShowErrorPane(1);
  if (m_hPreview && ::IsWindow(m_hPreview)) ::DestroyWindow(m_hPreview);
  // The remote text is shown as text: a reply cannot put markup or script into the preview.
  CString html = "<html><body><pre>" + HtmlEntityEncode(text) + "</pre></body></html>";
  CWnd* preview = TheApp().ShowHtmlPreview(this, "输入的淘宝授权码(只能使用一次)效验失败", html);
  m_hPreview = preview ? preview->GetSafeHwnd() : nullptr;
}

void CAppAuthCodeLoginDlg::ShowMissingCode(const CString& text) {
  CString trimmed = text;
  trimmed.Trim(" \t\r\n");
  GetDlgItem(IDC_AUTH_ERROR_PANE)->SetWindowText(trimmed.IsEmpty()
                                                     ? "请输入淘宝授权码"
                                                     : "输入的网址中没有授权码(code)，请复制授权后页面的完整网址");
  ShowErrorPane(1);
}

void CAppAuthCodeLoginDlg::OnLogin() {
  CString text;
  GetDlgItem(IDC_AUTH_CODE)->GetWindowText(text);
  CMerchoraApp& app = TheApp();
  CString code = ExtractAuthCode(text, app.m_redirectAddress);
  // Nothing to exchange: the pane under the code says what is missing, and no failure page
  // of an exchange that never took place opens.
  if (code.IsEmpty()) {
    ShowMissingCode(text);
    return;
  }

  tag_XMLElement* root = nullptr;
  CString error;
  DWORD result = app.Service().CreateAuthToken(code, nullptr, &root, error);
  if (result != 0) {
    if (root) CXMLElement(root).SetDestroyFlag(1);
    Fail(error);
    return;
  }
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  CString tokens = reply.GetEnumValue("token_result", 15);
  if (tokens.IsEmpty()) {
    Fail(error.IsEmpty() ? CString("授权结果为空") : error);
    return;
  }
  std::string decoded = HtmlEntityDecode(tokens);
  cJSON* json = cJSON_Parse(decoded.c_str());
  if (!json) {
    Fail(tokens);
    return;
  }
  CJsonNode node(json, 1);
  CString accessToken = node.GetChildText("access_token", 15);
  CString refreshToken = node.GetChildText("refresh_token", 15);
  CString userId = node.GetChildText("taobao_user_id", 15);
  if (userId.IsEmpty()) userId = node.GetChildText("sub_taobao_user_id", 15);
  CString nick = Utf8ToAnsiString(UrlDecode(node.GetChildText("taobao_user_nick", 15)));

  app.SetLoggedIn(nick, userId, accessToken, refreshToken);
  CString sellerError;
  app.QuerySellerRecord(sellerError);
  app.m_nOnlineLogin = 1;
  app.m_nSessionState = 2;
  EndDialog(IDOK);
}
