#include "shell/DBTableReportFrame.h"

#include "shell/MerchoraApp.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "store/windows/DBTableReportCtrl.h"

IMPLEMENT_DYNCREATE(CDBTableReportFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CDBTableReportFrame, CFrameWnd)
  ON_NOTIFY(NM_DBLCLK, AFX_IDW_PANE_FIRST, OnTreeDblClk)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDBTableReportFrame::CDBTableReportFrame() = default;

CString CDBTableReportFrame::MakeTableQuery(const char* tableName) {
  // A name is an identifier, never SQL: quoted, with its own quotes doubled.
  CString quoted = tableName ? tableName : "";
  quoted.Replace("\"", "\"\"");
  CString sql;
  sql.Format("select * from \"%s\";", quoted.GetString());
  return sql;
}

BOOL CDBTableReportFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!m_pDB) m_pDB = GetStoreLocalDB();
  if (!m_splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  CRect empty(0, 0, 0, 0);
  m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS, empty,
                &m_splitter, m_splitter.IdFromRowCol(0, 0));
  m_pReport = new CDBTableReportCtrl;
  m_pReport->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, empty, &m_splitter, m_splitter.IdFromRowCol(0, 1));
  m_pReport->ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_TABSTOP);
  m_pReport->GetReportHeader()->SetAutoColumnSizing(TRUE);
  m_splitter.SetColumnInfo(0, 120, 50);
  AddTables("system", DB_TABLE_SYSTEM);
  AddTables("user", DB_TABLE_USER);
  return CFrameWnd::OnCreateClient(lpcs, pContext);
}

void CDBTableReportFrame::AddTables(const char* rootName, int which) {
  HTREEITEM root = m_tree.InsertItem(rootName);
  if (m_pDB) {
    const char* sql = "select tbl_name from sqlite_master where type='table';";
    CppSQLite3Table tables = which == DB_TABLE_SYSTEM ? m_pDB->SystemGetTable(sql) : m_pDB->UserGetTable(sql);
    for (int row = 0; row < tables.NumRows(); ++row) {
      tables.SetRow(row);
      HTREEITEM item = m_tree.InsertItem(tables.GetStringField(0, ""), root);
      m_tree.SetItemData(item, DWORD_PTR(which));
    }
  }
  m_tree.Expand(root, TVE_EXPAND);
}

void CDBTableReportFrame::OnTreeDblClk(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item || m_tree.ItemHasChildren(item) || !m_pDB || !m_pReport) return;
  int which = int(m_tree.GetItemData(item));
  if (which != DB_TABLE_SYSTEM && which != DB_TABLE_USER) return;  // a root
  CString sql = MakeTableQuery(m_tree.GetItemText(item));
  CppSQLite3Table table = which == DB_TABLE_SYSTEM ? m_pDB->SystemGetTable(sql) : m_pDB->UserGetTable(sql);
  m_pReport->ShowTable(table);
}

void CDBTableReportFrame::OnDestroy() {
  CFrameWnd::OnDestroy();
  if (m_pReport) {
    if (m_pReport->m_hWnd) m_pReport->DestroyWindow();
    delete m_pReport;
    m_pReport = nullptr;
  }
}

void CMerchoraApp::ShowTableViewer() {
  auto* frame = static_cast<CDBTableReportFrame*>(CDBTableReportFrame::CreateObject());
  if (!frame) return;
  frame->SetLocalDB(LocalDB());
  CRect rect(0, 0, 800, 600);
  // Without a window the frame object is gone with its failed creation.
  if (!frame->Create(nullptr, "数据库表查看", WS_OVERLAPPEDWINDOW, rect)) return;
  frame->CenterWindow();
  ::SetWindowPos(frame->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
}
