#pragma once
// The packages imported as new local items, recorded in the user database ("csvimport"):
// the package by its path, size, modification time and digest, and how many of its data
// rows are stored. The count moves in the transaction that stores the rows, so after a kill
// it names exactly the rows that are there; an import of the same package again continues
// after them instead of storing them twice.

#include "platform/base/String.h"

#include <cstdint>

class CLocalDB;

class CImportedPackages {
 public:
  struct Package {
    CString path;      // GBK
    int64_t size = 0;
    int64_t mtime = 0;
    CString digest;    // MD5 of the file's bytes
  };
  explicit CImportedPackages(CLocalDB& db) : m_db(db) {}

  // The package's size, modification time and digest; false when the file cannot be read.
  static bool Describe(const char* path, Package& package);
  // The latest record of the same package (same digest and size): its id and the rows
  // stored from it, and the data rows it had; false when none.
  bool Find(const Package& package, int64_t& id, int64_t& rowsStored, int64_t& totalRows);
  // A new record with no row stored; its id, or 0 when it could not be stored.
  int64_t Start(const Package& package, int64_t totalRows);
  // Inside the caller's transaction: the rows stored from the package so far.
  bool SetRowsStored(int64_t id, int64_t rows);

 private:
  CLocalDB& m_db;
};
