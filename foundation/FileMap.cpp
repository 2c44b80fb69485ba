#include "foundation/FileMap.h"

#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "foundation/FileUtil.h"

#include <algorithm>
#include <cstring>

CFileMap::~CFileMap() { Close(); }

int CFileMap::Open(const char* path) { return MapFile(path, false, false, 0) ? 1 : 0; }

int CFileMap::OpenReadOnly(const char* path) { return MapFile(path, true, false, 0) ? 1 : 0; }

int CFileMap::Create(DWORD sizeLow, const char* path, DWORD sizeHigh) {
  if (m_view || m_hMapping) return 0;
  uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  if (path) return MapFile(path, false, true, size);
  // The unnamed form: a temporary file that is gone from the folder as soon as it is
  // mapped, so only the mapping holds it.
  char temp[MAX_PATH] = {};
  MakeTempFileName(temp);
  int ok = size > 0 ? MapFile(temp, false, true, size) : 0;
  DeleteFile(temp);
  return ok;
}

// Opens (or, with create, makes anew) the file and maps it whole, at least minimum bytes.
// Only a file made here is written through its view: an existing file is opened for reading
// alone, so a file the seller may read but not write maps too. An existing file is shared
// for reading, and for writing too when othersMayWrite.
int CFileMap::MapFile(const char* path, bool othersMayWrite, bool create, uint64_t minimum) {
  if (!path || m_view || m_hMapping) return 0;
  DWORD access = create ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  DWORD share = create ? 0 : othersMayWrite ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
  HANDLE file = CreateFile(path, access, share, nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
    CloseHandle(file);
    return 0;
  }
  uint64_t mapped = std::max<uint64_t>(static_cast<uint64_t>(size.QuadPart), minimum);
  if (mapped == 0) {
    CloseHandle(file);
    return 0;
  }
  HANDLE mapping = CreateFileMapping(file, nullptr, create ? PAGE_READWRITE : PAGE_READONLY,
                                     static_cast<DWORD>(mapped >> 32), static_cast<DWORD>(mapped), nullptr);
  CloseHandle(file);  // the mapping keeps the file open
  if (!mapping) return 0;
  void* view = MapViewOfFile(mapping, create ? FILE_MAP_WRITE | FILE_MAP_READ : FILE_MAP_READ, 0, 0, 0);
  if (!view) {
    CloseHandle(mapping);
    return 0;
  }
  m_hMapping = mapping;
  m_view = static_cast<char*>(view);
  m_size = mapped;
  m_writable = create;
  return 1;
}

DWORD CFileMap::Clamp(DWORD count, uint64_t offset) const {
  if (!m_view || offset >= m_size) return 0;
  return static_cast<DWORD>(std::min<uint64_t>(count, m_size - offset));
}

DWORD CFileMap::Read(void* buffer, DWORD count, uint64_t offset) const {
  DWORD n = buffer ? Clamp(count, offset) : 0;
  if (n) memcpy(buffer, m_view + offset, n);
  return n;
}

DWORD CFileMap::Write(const void* buffer, DWORD count, uint64_t offset) {
  DWORD n = buffer && m_writable ? Clamp(count, offset) : 0;
  if (n) memcpy(m_view + offset, buffer, n);
  return n;
}

void CFileMap::Close() {
  if (m_view) UnmapViewOfFile(m_view);
  if (m_hMapping) CloseHandle(m_hMapping);
  m_view = nullptr;
  m_hMapping = nullptr;
  m_size = 0;
  m_writable = false;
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
