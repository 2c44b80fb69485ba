/*
 * Takes the typed text through three gates before anything runs: its opening characters must be
 * accepted ones, a database must be there, and the parser must find exactly one statement. That
 * statement alone then goes either to a query, whose rows become an HTML page in a separate frame
 * window, or to a change, whose outcome is told in a message box. The dialog remembers the last
 * result window by its handle only, since that window can close on its own.
 */
#include "store/windows/QueryDBDlg.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "store/windows/SqlConsoleText.h"

namespace {

// ES_WANTRETURN lets Enter start a new line in the edit box instead of pressing the default
// button.
const DialogItemTemplate kQueryDBItems[] = {
    {"Edit", "", IDC_SQL_TEXT, 7, 7, 349, 217,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "执行", IDOK, 306, 229, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kQueryDBTemplate = {IDD_QUERY_DB,
                                         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
                                         0, 0, 0, 363, 250, "数据库操作窗口", "MS Shell Dlg", 8, kQueryDBItems, 2};
REGISTER_DIALOG_TEMPLATE(kQueryDBTemplate);

}  // namespace

CQueryDBDlg::CQueryDBDlg(CWnd* pParent, CLocalDB* db)
    : CXTPResizeDialog(IDD_QUERY_DB, pParent), m_pDB(db ? db : GetStoreLocalDB()) {}

BOOL CQueryDBDlg::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  // The edit box stretches with the dialog, while the button keeps its size and follows the bottom
  // right corner.
  SetResize(IDC_SQL_TEXT, SZ_TOP_LEFT, SZ_BOTTOM_RIGHT);
  SetResize(IDOK, SZ_BOTTOM_RIGHT, SZ_BOTTOM_RIGHT);
  return TRUE;
}

void CQueryDBDlg::Tell(LPCSTR text, LPCSTR title) { MessageBox(text, title, MB_OK); }

void CQueryDBDlg::ExecuteSql() {
  CString text;
  GetDlgItem(IDC_SQL_TEXT)->GetWindowText(text);
  CString sql;
  SqlConsoleKind kind = ClassifySqlConsoleText(text, &sql);
  if (kind == SqlConsoleKind::Empty) {
    Tell("请输入要执行的SQL语句", "提示");
    return;
  }
  if (kind == SqlConsoleKind::Refused || !m_pDB) {
    Tell("输入SQL语句不合法", AfxGetAppName());
    return;
  }
  // One statement only: "update ...; drop table ..." must not run its second half.
  CString first;
  SqlStatementCount count;
  {
    // The raw handle is used under the lock; the inner scope releases it before a message box can
    // wait for the seller.
    CDBLockGuard lock(m_pDB->UserDB());
    count = CountSqlStatements(m_pDB->UserDB().Handle(), sql, &first);
  }
  if (count == SqlStatementCount::Several) {
    Tell("一次只能执行一条SQL语句", "提示");
  } else if (count == SqlStatementCount::Unreadable) {
    // As a failing query or statement tells it, without running anything.
    if (kind == SqlConsoleKind::Query) Tell("读取数据集为空", "提示");
    else Tell("SQL语句执行错误", "提示");
  } else if (kind == SqlConsoleKind::Query) {
    ShowQuery(first);
  } else {
    RunChange(first);
  }
}

void CQueryDBDlg::ShowQuery(const CString& sql) {
  CppSQLite3Query query = m_pDB->UserExecQuery(sql);
  if (query.Eof()) {
    Tell("读取数据集为空", "提示");
    return;
  }
  CString page = BuildHtmlFromQuery(query);
  if (page.IsEmpty()) return;
  auto* frame = static_cast<CHtmlBrowse*>(CHtmlBrowse::CreateObject());
  RECT r{0, 0, 800, 600};
  if (!frame->Create(nullptr, nullptr, WS_OVERLAPPEDWINDOW, r, this)) return;  // the frame is gone with its window
  frame->SetWrapHtml(1);
  frame->SetHtml(page);
  frame->CenterWindow();
  frame->ShowWindow(SW_SHOW);
  m_hLastResult = frame->m_hWnd;
}

void CQueryDBDlg::RunChange(const CString& sql) {
  // Below 0 means failure, while 0 is a statement that ran but touched no row, such as an update
  // whose condition matches nothing.
  int changed = m_pDB->UserExecDML(sql);
  if (changed < 0) Tell("SQL语句执行错误", "提示");
  else if (changed == 0) Tell("SQL语句执行成功，没有记录被修改", "提示");
  else Tell("SQL语句执行成功", AfxGetAppName());
}

CString CQueryDBDlg::BuildHtmlFromQuery(CppSQLite3Query& query) { return BuildHtmlTableFromQuery(query); }

CHtmlBrowse* CQueryDBDlg::GetLastResultFrame() const {
  // The cast gives NULL if the handle now belongs to another kind of window.
  return ::IsWindow(m_hLastResult) ? dynamic_cast<CHtmlBrowse*>(CWnd::FromHandlePermanent(m_hLastResult)) : nullptr;
}
