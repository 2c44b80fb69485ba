#pragma once
// The database table browser: every table of the account's system and user databases in a
// tree on the left, the whole content of the table last double-clicked on the right. It
// only reads. The window deletes itself when it is closed.

#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SplitterWnd.h"

class CDBTableReportCtrl;
class CLocalDB;

// Item data of a table node: which database holds it. Roots carry none.
#define DB_TABLE_SYSTEM 1
#define DB_TABLE_USER 2

class CDBTableReportFrame : public CFrameWnd {
 public:
  CDBTableReportFrame();
  // The databases read (NULL: the program's); set before the window is created.
  void SetLocalDB(CLocalDB* db) { m_pDB = db; }

  CTreeCtrl& GetTree() { return m_tree; }
  CDBTableReportCtrl* GetReport() const { return m_pReport; }
  // The statement that shows a table: every row of it, the name quoted as an identifier.
  static CString MakeTableQuery(const char* tableName);

  DECLARE_DYNCREATE(CDBTableReportFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnTreeDblClk(NMHDR* pNotifyStruct, LRESULT* pResult);
  void OnDestroy();

 private:
  void AddTables(const char* rootName, int which);

  CSplitterWnd m_splitter;
  CTreeCtrl m_tree;
  CDBTableReportCtrl* m_pReport = nullptr;
  CLocalDB* m_pDB = nullptr;
};
