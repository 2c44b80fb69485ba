#include "csvexchange/ImportBatch.h"

#include <sqlite3.h>

#include "platform/base/SystemTime.h"
#include "store/LocalDB.h"

CImportBatch::~CImportBatch() {
  if (m_open && m_db.UserDB().InTransaction()) m_db.UserDB().Rollback();
}

ULONGLONG CImportBatch::Age() const { return m_open ? GetTickCount64() - m_began : 0; }

CString CImportBatch::FailureText() const { return m_db.StoreFailureText(m_spaceFailure); }

void CImportBatch::Stop(int failure) {
  if (CSQLite3DBEx::IsOutOfSpace(failure)) m_spaceFailure = failure;
  m_stopped = true;
}

bool CImportBatch::WriteRow(const std::function<bool()>& write) {
  if (m_stopped) return false;
  CSQLite3DBEx& user = m_db.UserDB();
  if (!m_open) {
    CSQLite3DBEx::ResetLastFailure();
    user.BeginTransaction();
    m_open = true;
    m_rows = 0;
    m_began = GetTickCount64();
    if (!user.InTransaction()) {
      Stop(CSQLite3DBEx::LastFailureCode());
      return false;
    }
  }
  m_db.UserExecDML("savepoint csvrow;");
  CSQLite3DBEx::ResetLastFailure();
  bool stored = write();
  int failure = CSQLite3DBEx::LastFailureCode();
  m_db.UserExecDML(stored ? "release csvrow;" : "rollback to csvrow;release csvrow;");
  ++m_rows;
  // SQLite may have ended the transaction itself: nothing of it is stored then.
  if ((!stored && CSQLite3DBEx::IsOutOfSpace(failure)) || !user.InTransaction()) Stop(failure);
  return stored;
}

bool CImportBatch::Commit(const std::function<bool()>& beforeCommit) {
  if (!m_open) return true;
  m_open = false;
  m_rows = 0;
  CSQLite3DBEx& user = m_db.UserDB();
  CSQLite3DBEx::ResetLastFailure();
  int commitCode = SQLITE_OK;
  bool committed = user.InTransaction() && (!beforeCommit || beforeCommit()) && (commitCode = user.Commit()) == SQLITE_OK;
  if (committed) return true;
  // The commit's own code (it throws nothing), else the failed write's.
  Stop(commitCode != SQLITE_OK ? commitCode : CSQLite3DBEx::LastFailureCode());
  if (user.InTransaction()) user.Rollback();
  return false;
}
