/*
 * Runs SQL on the user database, looking up the host's database manager anew for each call.
 * Without a database, reads give an empty table and writes give -2. The statements with bound
 * values run inside RunAtomic.
 */
#include "autoservices/AutoServiceTables.h"

#include "autoservices/AutoServicesHost.h"
#include "store/LocalDB.h"
#include "store/StoreLog.h"

CLocalDB* AutoServiceDB() {
  IAutoServicesHost* host = GetAutoServicesHost();
  return host ? host->LocalDB() : nullptr;
}

CppSQLite3Table AutoServiceTable(const char* sql) {
  CLocalDB* db = AutoServiceDB();
  return db ? db->UserGetTable(sql) : CppSQLite3Table();
}

int AutoServiceExec(const char* sql) {
  CLocalDB* db = AutoServiceDB();
  return db ? db->UserExecDML(sql) : -2;
}

int AutoServiceExecWithText(const char* sql, const char* text) {
  CLocalDB* db = AutoServiceDB();
  if (!db) return -2;
  CSQLite3DBEx& user = db->UserDB();
  return user.RunAtomic([&]() -> int {
    // Caught inside the lambda, so RunAtomic gets -2 as a result and no exception passes through
    // it.
    try {
      CppSQLite3Statement statement = user.CompileStatement(sql);
      // A null text is bound as an empty string, not as SQL NULL.
      statement.Bind(1, text ? text : "");
      return statement.ExecDML();
    } catch (...) {
      StoreLogFailedSql(sql);
      return -2;
    }
  });
}

int AutoServiceExecForEachId(const char* sql, const CArray<int>& ids) {
  CLocalDB* db = AutoServiceDB();
  if (!db) return -2;
  CSQLite3DBEx& user = db->UserDB();
  return user.RunAtomic([&]() -> int {
    try {
      CppSQLite3Statement statement = user.CompileStatement(sql);
      int changed = 0;
      for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        statement.Bind(1, ids[i]);
        changed += statement.ExecDML();
        // SQLite needs the reset before the statement can take the next id and run again.
        statement.Reset();
      }
      return changed;
    } catch (...) {
      StoreLogFailedSql(sql);
      return -2;
    }
  });
}

int AutoServiceInt(const char* sql, int fallback) {
  CppSQLite3Table t = AutoServiceTable(sql);
  // The fallback also stands in for a first column that is NULL.
  if (t.NumRows() == 0) return fallback;
  t.SetRow(0);
  return t.GetIntField(0, fallback);
}
