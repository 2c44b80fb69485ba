#include "itemlists/GoodsQueryRows.h"

#include <utility>

#include "store/GoodsInfo.h"
#include "store/LocalDB.h"

namespace {

// The query without the blanks and semicolons that end it, so that it reads as a subquery.
CString AsSubquery(const CString& sql) {
  int end = sql.GetLength();
  while (end > 0 && (sql[end - 1] == ';' || static_cast<unsigned char>(sql[end - 1]) <= ' ')) --end;
  return sql.Left(end);
}

}  // namespace

CGoodsQueryRows::CGoodsQueryRows(CppSQLite3Table table)
    : m_table(std::move(table)), m_fromTable(true), m_count(m_table.NumRows()) {}

std::unique_ptr<CGoodsQueryRows> CGoodsQueryRows::Open(CLocalDB* db, const CString& sql) {
  auto rows = std::make_unique<CGoodsQueryRows>();
  if (!db) return rows;
  CDBLockGuard lock(db->UserDB());
  rows->m_db = db;
  rows->m_query = db->UserExecQuery(sql);
  if (rows->m_query.Eof()) return rows;
  // SQLite counts the rows of a subquery without reading their columns; a text that does not
  // read as one is counted by stepping through it.
  try {
    rows->m_count = db->UserDB().ExecScalar("select count(*) from (" + AsSubquery(sql) + ")");
  } catch (const CppSQLite3Exception&) {
    try {
      rows->m_count = rows->m_query.CountRows();
    } catch (const CppSQLite3Exception&) {
      rows->m_count = 0;
      rows->m_query = CppSQLite3Query();
    }
  }
  return rows;
}

int CGoodsQueryRows::Read(CGoodsInfo* goods, int max) {
  return m_fromTable ? ReadFromTable(goods, max) : ReadFromQuery(goods, max);
}

int CGoodsQueryRows::ReadFromTable(CGoodsInfo* goods, int max) {
  int n = 0;
  for (; n < max && m_next < m_count; ++n, ++m_next) {
    m_table.SetRow(m_next);
    goods[n] = CGoodsInfo();
    ItemFromTableRow(m_table, &goods[n], 0);
  }
  return n;
}

int CGoodsQueryRows::ReadFromQuery(CGoodsInfo* goods, int max) {
  if (!m_db || m_query.Eof()) return 0;
  CDBLockGuard lock(m_db->UserDB());
  int n = 0;
  try {
    // The cursor stands on the row to read: the first one since Open, later the one stepped to.
    while (n < max && !m_query.Eof()) {
      goods[n] = CGoodsInfo();
      ItemFromQueryRow(m_query, &goods[n++], 0);
      ++m_next;
      m_query.NextRow();
    }
  } catch (const CppSQLite3Exception&) {
    // A statement that fails on the way (a rollback of the connection, a closed database)
    // ends the rows there.
    m_query = CppSQLite3Query();
  }
  return n;
}
