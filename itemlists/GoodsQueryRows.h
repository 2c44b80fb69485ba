#pragma once
// CGoodsQueryRows: the rows of a goods report's query on the user database, read from the
// statement as they are asked for, so that the first rows reach the report while the rest of
// the result is still unread and the description column is never read at all. The number of
// rows is counted before the first row is read (the progress bar needs it).
//
// The statement is stepped under the connection's lock, one call at a time, so it never reads
// in the middle of another thread's transaction; between calls the connection is free.

#include <memory>

#include "platform/base/String.h"
#include "store/CppSQLite3.h"

class CGoodsInfo;
class CLocalDB;

class CGoodsQueryRows {
 public:
  // No rows.
  CGoodsQueryRows() = default;
  // The rows of a result read whole.
  explicit CGoodsQueryRows(CppSQLite3Table table);
  // Runs the query on the user database; a query the database refuses has no rows (the
  // connection logs it).
  static std::unique_ptr<CGoodsQueryRows> Open(CLocalDB* db, const CString& sql);
  CGoodsQueryRows(const CGoodsQueryRows&) = delete;
  CGoodsQueryRows& operator=(const CGoodsQueryRows&) = delete;

  int Count() const { return m_count; }
  // Up to `max` next rows into goods[0..], each record made afresh (a row sets only what it
  // holds: one without extended fields must not show the previous row's), without the
  // description; how many were read (fewer at the end of the result or when reading fails).
  int Read(CGoodsInfo* goods, int max);

 private:
  int ReadFromTable(CGoodsInfo* goods, int max);
  int ReadFromQuery(CGoodsInfo* goods, int max);

  CLocalDB* m_db = nullptr;
  CppSQLite3Query m_query;
  CppSQLite3Table m_table;
  bool m_fromTable = false;
  int m_next = 0;  // rows read so far
  int m_count = 0;
};
