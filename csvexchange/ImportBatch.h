#pragma once
// Rows of an import stored in transactions of the user database: each row is a unit inside
// the transaction (a savepoint), and the transaction is committed after a batch of rows, so a
// thousand rows do not cost a thousand commits (nor a write-ahead log that outgrows a nearly
// full disk). A row that fails for want of space, or after which SQLite ended the transaction
// itself, stops the import: every row after it would fail too. A failed commit stores nothing
// of the batch. While a batch is open the calling thread holds the user database: nothing
// that waits for another thread (a window message, a download) may run until it is committed.

#include <functional>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CLocalDB;

class CImportBatch {
 public:
  explicit CImportBatch(CLocalDB& db) : m_db(db) {}
  // A batch still open is rolled back.
  ~CImportBatch();
  CImportBatch(const CImportBatch&) = delete;
  CImportBatch& operator=(const CImportBatch&) = delete;

  // Runs the row's writes as one unit of the batch, beginning the batch when none is open;
  // true when the row was written (it is stored once the batch is committed). Nothing is
  // written after the batch stopped.
  bool WriteRow(const std::function<bool()>& write);
  // Commits the open batch; beforeCommit runs inside it and failing it fails the commit.
  // True when the batch was committed or none was open; false stops the import.
  bool Commit(const std::function<bool()>& beforeCommit = nullptr);

  bool IsOpen() const { return m_open; }
  // Rows written in the open batch, and its age in milliseconds (0 when none is open).
  int Rows() const { return m_rows; }
  ULONGLONG Age() const;
  bool Stopped() const { return m_stopped; }
  // What the seller is told once the import stopped: the folder whose disk is full, or that
  // the local database could not be written.
  CString FailureText() const;

 private:
  void Stop(int failure);

  CLocalDB& m_db;
  bool m_open = false;
  bool m_stopped = false;
  int m_rows = 0;
  ULONGLONG m_began = 0;
  int m_spaceFailure = 0;  // the SQLite code of a write that failed for want of space
};
