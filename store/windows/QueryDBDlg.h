// CQueryDBDlg: the SQL console. The seller types one statement; a query shows its rows as an
// HTML table in a window of its own, a change reports its outcome, and anything else is
// refused before it runs. Exactly one statement runs: a text with more is refused.
#pragma once

#include "platform/ui/ResizeDialog.h"

class CLocalDB;
class CHtmlBrowse;
class CppSQLite3Query;

#define IDD_QUERY_DB 264
#define IDC_SQL_TEXT 1178

class CQueryDBDlg : public CXTPResizeDialog {
 public:
  // db: the database manager whose user database the statements run on (NULL: the
  // program's).
  explicit CQueryDBDlg(CWnd* pParent = nullptr, CLocalDB* db = nullptr);

  BOOL OnInitDialog() override;
  // Runs the typed statement (the IDOK command).
  void ExecuteSql();
  CString BuildHtmlFromQuery(CppSQLite3Query& query);
  // The HTML window of the last query shown, while it is open (NULL otherwise).
  CHtmlBrowse* GetLastResultFrame() const;

 protected:
  void OnOK() override { ExecuteSql(); }

 private:
  void ShowQuery(const CString& sql);
  void RunChange(const CString& sql);
  void Tell(LPCSTR text, LPCSTR title);

  CLocalDB* m_pDB;
  HWND m_hLastResult = nullptr;
};
