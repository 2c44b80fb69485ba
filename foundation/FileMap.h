// A file mapped read-only into memory (the CSV reader and ReadTextFileAsAnsi read through it).
#pragma once

#include "platform/base/WinTypes.h"

class CFileMap {
 public:
  CFileMap() = default;
  CFileMap(const CFileMap&) = delete;
  CFileMap& operator=(const CFileMap&) = delete;
  ~CFileMap();

  // Maps an existing, non-empty file. The file is opened for reading and writing and shared
  // for reading only, so a read-only file, or one that another open holds for writing,
  // fails. 0 also when a mapping is already open or the path is NULL; 1 on success.
  int Open(const char* path);
  // Unmaps the view and closes the mapping; a second call does nothing.
  void Close();
  // Low 32 bits of the mapped size; the high 32 bits go to *high when given.
  DWORD GetSize(DWORD* high = nullptr) const;
  // The address of the offset inside the view (offset 0: the view's start); NULL when
  // nothing is mapped or the offset lies beyond the end.
  char* GetPointer(DWORD offsetLow, DWORD offsetHigh) const;

 private:
  HANDLE m_hMapping = nullptr;
  char* m_view = nullptr;
  uint64_t m_size = 0;
};
