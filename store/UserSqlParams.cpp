/*
 * Runs parameterised statements on the user database: compile, bind, then execute. Writes go
 * through RunAtomic, while reads hold the database lock until the last row is copied; both turn an
 * exception into a logged failure and a plain return value.
 */
#include "store/UserSqlParams.h"

#include "store/LocalDB.h"
#include "store/StoreLog.h"

namespace {

void BindUserSqlTexts(CppSQLite3Statement& statement, std::initializer_list<const char*> params) {
  // SQLite numbers its parameters from 1.
  int index = 1;
  for (const char* text : params) statement.Bind(index++, text ? text : "");
}

}  // namespace

int UserExecWithParams(CLocalDB* db, const char* sql, std::initializer_list<const char*> params) {
  if (!db || !sql) return -2;
  CSQLite3DBEx& user = db->UserDB();
  return user.RunAtomic([&]() -> int {
    try {
      CppSQLite3Statement statement = user.CompileStatement(sql);
      BindUserSqlTexts(statement, params);
      return statement.ExecDML();
    } catch (...) {
      StoreLogFailedSql(sql);
      return -2;
    }
  });
}

std::vector<UserSqlRow> UserQueryWithParams(CLocalDB* db, const char* sql, std::initializer_list<const char*> params) {
  std::vector<UserSqlRow> rows;
  if (!db || !sql) return rows;
  CSQLite3DBEx& user = db->UserDB();
  // The statement and query live inside the try block, so they are destroyed before Unlock, even
  // after an exception.
  user.Lock();
  try {
    CppSQLite3Statement statement = user.CompileStatement(sql);
    BindUserSqlTexts(statement, params);
    CppSQLite3Query query = statement.ExecQuery();
    while (!query.Eof()) {
      UserSqlRow row;
      for (int c = 0; c < query.NumFields(); ++c) row.push_back(query.GetStringField(c, ""));
      rows.push_back(std::move(row));
      query.NextRow();
    }
  } catch (...) {
    StoreLogFailedSql(sql);
    // An error on the third row returns no rows, not the first two.
    rows.clear();
  }
  user.Unlock();
  return rows;
}
