#include "foundation/FileMap.h"

#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"

CFileMap::~CFileMap() { Close(); }

int CFileMap::Open(const char* path) {
  if (!path || m_view || m_hMapping) return 0;
  HANDLE file = CreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0) {
    CloseHandle(file);
    return 0;
  }
  HANDLE mapping = CreateFileMapping(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  CloseHandle(file);  // the mapping keeps the file open
  if (!mapping) return 0;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (!view) {
    CloseHandle(mapping);
    return 0;
  }
  m_hMapping = mapping;
  m_view = static_cast<char*>(view);
  m_size = static_cast<uint64_t>(size.QuadPart);
  return 1;
}

void CFileMap::Close() {
  if (m_view) UnmapViewOfFile(m_view);
  if (m_hMapping) CloseHandle(m_hMapping);
  m_view = nullptr;
  m_hMapping = nullptr;
  m_size = 0;
}

DWORD CFileMap::GetSize(DWORD* high) const {
  if (high) *high = static_cast<DWORD>(m_size >> 32);
  return static_cast<DWORD>(m_size & 0xFFFFFFFFu);
}

char* CFileMap::GetPointer(DWORD offsetLow, DWORD offsetHigh) const {
  uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
  if (!m_view || offset >= m_size) return nullptr;
  return m_view + offset;
}
