// A file mapped into memory (the CSV reader and ReadTextFileAsAnsi read through it).
#pragma once

#include "platform/base/WinTypes.h"

class CFileMap {
 public:
  CFileMap() = default;
  CFileMap(const CFileMap&) = delete;
  CFileMap& operator=(const CFileMap&) = delete;
  ~CFileMap();

  // Maps an existing, non-empty file for reading. The file is opened for reading and shared
  // for reading only, so one that another open of this program holds for writing fails; a
  // file the seller may read but not write maps. 0 also when a mapping is already open or
  // the path is NULL; 1 on success.
  int Open(const char* path);
  // The same, sharing the file for writing too. Linux cannot tell a file another program
  // holds open, so readers that only read use this form.
  int OpenReadOnly(const char* path);
  // Creates the file anew (truncating an existing one) and maps it read-write over the larger
  // of the requested size and the file's size; NULL path: an unnamed mapping of the size
  // that lives only as long as the object. 0 when both sizes are 0 or anything fails.
  int Create(DWORD sizeLow, const char* path = nullptr, DWORD sizeHigh = 0);
  // True when the view or the mapping is missing.
  BOOL IsClosed() const { return !m_view || !m_hMapping; }
  // Copy count bytes between the buffer and the view at the offset; the bytes copied (0
  // when nothing is mapped; a copy is cut at the end of the view). Write needs Create.
  DWORD Read(void* buffer, DWORD count, uint64_t offset) const;
  DWORD Read(void* buffer, DWORD count, DWORD offset) const { return Read(buffer, count, uint64_t(offset)); }
  DWORD Write(const void* buffer, DWORD count, uint64_t offset);
  DWORD Write(const void* buffer, DWORD count, DWORD offset) { return Write(buffer, count, uint64_t(offset)); }
  // Unmaps the view and closes the mapping; a second call does nothing.
  void Close();
  // Low 32 bits of the mapped size; the high 32 bits go to *high when given.
  DWORD GetSize(DWORD* high = nullptr) const;
  // The address of the offset inside the view (offset 0: the view's start); NULL when
  // nothing is mapped or the offset lies beyond the end.
  char* GetPointer(DWORD offsetLow, DWORD offsetHigh) const;

 private:
  int MapFile(const char* path, bool othersMayWrite, bool create, uint64_t minimum);
  // What may be copied at the offset, at most count.
  DWORD Clamp(DWORD count, uint64_t offset) const;

  bool m_writable = false;
  HANDLE m_hMapping = nullptr;
  char* m_view = nullptr;
  uint64_t m_size = 0;
};
