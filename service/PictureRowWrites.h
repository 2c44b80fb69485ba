// The writes to an item's picture rows while its pictures go up into the picture space (the
// new addresses, the main picture's pic_path, rows of other sellers' pictures dropped),
// gathered and written in one transaction when the item's pictures are up: one commit, so
// one disk flush, for the item instead of one a row. Each statement still stands or fails on
// its own, as when they were written one by one.
#pragma once

#include "platform/base/String.h"

#include <vector>

class CPictureRowWrites {
 public:
  // Gathers the calling thread's row writes until it goes, unless an outer gathering of the
  // same thread is open (which then takes them).
  CPictureRowWrites();
  ~CPictureRowWrites();
  CPictureRowWrites(const CPictureRowWrites&) = delete;
  CPictureRowWrites& operator=(const CPictureRowWrites&) = delete;

  // A statement for the user database: into the thread's open gathering, else written now.
  static void Write(const CString& sql);
  // Writes what was gathered so far.
  void Flush();

 private:
  bool m_open = false;
  std::vector<CString> m_sql;
};
