#include "csvexchange/ImportedPackages.h"

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

#include <cstdlib>
#include <sys/stat.h>

bool CImportedPackages::Describe(const char* path, Package& package) {
  if (!path || !*path) return false;
  struct stat st;
  if (stat(AnsiToUtf8String(path).GetString(), &st) != 0) return false;
  package.path = path;
  package.size = int64_t(st.st_size);
  package.mtime = int64_t(st.st_mtime);
  package.digest = GetFileMD5String(path);
  return !package.digest.IsEmpty();
}

bool CImportedPackages::Find(const Package& package, int64_t& id, int64_t& rowsStored, int64_t& totalRows) {
  CString sql;
  sql.Format("select id,lastrow,totalrows from csvimport where digest=%s and size=%lld order by id desc limit 1;",
             SqlQuote(package.digest).GetString(), static_cast<long long>(package.size));
  CppSQLite3Table t = m_db.UserGetTable(sql);
  if (t.NumRows() < 1) return false;
  t.SetRow(0);
  id = strtoll(t.GetStringField(0, "0"), nullptr, 10);
  rowsStored = strtoll(t.GetStringField(1, "0"), nullptr, 10);
  totalRows = strtoll(t.GetStringField(2, "0"), nullptr, 10);
  return id > 0;
}

int64_t CImportedPackages::Start(const Package& package, int64_t totalRows) {
  CString sql;
  sql.Format("insert into csvimport(path,size,mtime,digest,lastrow,totalrows) values(%s,%lld,%lld,%s,0,%lld);",
             SqlQuote(package.path).GetString(), static_cast<long long>(package.size),
             static_cast<long long>(package.mtime), SqlQuote(package.digest).GetString(),
             static_cast<long long>(totalRows));
  if (m_db.UserExecDML(sql) <= 0) return 0;
  int64_t id = 0, stored = 0, total = 0;
  return Find(package, id, stored, total) ? id : 0;
}

bool CImportedPackages::SetRowsStored(int64_t id, int64_t rows) {
  CString sql;
  sql.Format("update csvimport set lastrow=%lld where id=%lld;", static_cast<long long>(rows),
             static_cast<long long>(id));
  return m_db.UserExecDML(sql) > 0;
}
