#include "foundation/FileUtil.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/FileMap.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "platform/base/LastError.h"
#include "platform/base/SystemTime.h"

namespace {

constexpr int kMaxBackupNames = 1000;
constexpr int kMaxFindRetries = 1000;

// The system temporary folder is tried until it fails once.
std::atomic<bool> g_trySystemTemp{true};
std::atomic<unsigned> g_tempCounter{0};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Byte offsets of the separators of a GBK path, skipping the trail bytes of double-byte
// characters (which may be 0x5C).
std::vector<size_t> SeparatorOffsets(const char* path) {
  std::vector<size_t> offsets;
  const auto* s = reinterpret_cast<const unsigned char*>(path);
  for (size_t i = 0; s[i]; ++i) {
    if (IsDBCSLeadByte(s[i]) && IsGbkTrailByte(s[i + 1])) {
      ++i;
    } else if (IsSeparator(static_cast<char>(s[i]))) {
      offsets.push_back(i);
    }
  }
  return offsets;
}

HANDLE OpenForReading(const char* path) {
  return CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool WriteAll(HANDLE file, const void* data, DWORD count) {
  DWORD written = 0;
  return count == 0 || (WriteFile(file, data, count, &written, nullptr) && written == count);
}

// UTF-16 units (possibly with an earlier NUL) -> GBK.
CString Utf16ToAnsi(const char16_t* units, size_t count) {
  size_t n = 0;
  while (n < count && units[n] != 0) ++n;
  if (n == 0) return CString();
  int len = WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, units, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  if (len <= 0) return CString();
  CString out;
  len = WideCharToMultiByte(CP_ACP, WC_COMPOSITECHECK, units, static_cast<int>(n), out.GetBuffer(len), len, nullptr, nullptr);
  out.ReleaseBuffer(len > 0 ? len : 0);
  return out;
}

}  // namespace

void GetModuleDir(char* buf, int size) {
  if (!buf || size <= 0) return;
  DWORD n = GetModuleFileName(nullptr, buf, static_cast<DWORD>(size));
  if (n == 0 || n >= static_cast<DWORD>(size)) {
    buf[0] = '\0';
    return;
  }
  std::vector<size_t> seps = SeparatorOffsets(buf);
  buf[seps.empty() ? 0 : seps.back() + 1] = '\0';
}

CString GetModuleDir() {
  char buf[4096];
  GetModuleDir(buf, sizeof(buf));
  return CString(buf);
}

int MakeTempFileName(char* out) {
  if (g_trySystemTemp.load()) {
    char tempDir[512];
    DWORD n = GetTempPath(sizeof(tempDir), tempDir);
    if (n > 0 && n < sizeof(tempDir) && GetTempFileName(tempDir, "NEW", 0, out) != 0) return 1;
    g_trySystemTemp.store(false);
  }
  SYSTEMTIME st;
  GetLocalTime(&st);
  unsigned counter = g_tempCounter.fetch_add(1);
  CString name;
  name.Format("%stemp/%04d%02d%02d%02d%02d%02d%03d%03u.tmp", GetModuleDir().GetString(), st.wYear,
              st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, counter % 1000);
  TruncateMbcsString(name, out, MAX_PATH - 1);
  return 1;
}

int MoveFileToBackupName(const char* path) {
  if (!path) return 0;
  for (int n = 1; n <= kMaxBackupNames; ++n) {
    CString target;
    target.Format("%s_%d", path, n);
    if (MoveFile(path, target)) return 1;
    DWORD err = GetLastError();
    if (err != ERROR_ALREADY_EXISTS && err != ERROR_FILE_EXISTS) return 0;
  }
  return 0;
}

void WriteFileData(const void* data, DWORD count, const char* path, BOOL append) {
  if (!path) return;
  HANDLE file = CreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  if (append) {
    SetFilePointer(file, 0, nullptr, FILE_END);
    SYSTEMTIME st;
    GetLocalTime(&st);
    char stamp[32];
    int n = std::snprintf(stamp, sizeof(stamp), "\r\n%02d:%02d:%02d\r\n", st.wHour, st.wMinute, st.wSecond);
    if (WriteAll(file, stamp, static_cast<DWORD>(n)) && data) WriteAll(file, data, count);
  } else if (!data || WriteAll(file, data, count)) {
    SetEndOfFile(file);  // the new bytes replace the old content, however long it was
  }
  CloseHandle(file);
}

std::string ReadFileToString(const char* path) {
  std::string out;
  if (!path) return out;
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return out;
  DWORD size = GetFileSize(file, nullptr);
  if (size != INVALID_FILE_SIZE && size > 0) {
    out.resize(size);
    DWORD read = 0;
    if (!ReadFile(file, out.data(), size, &read, nullptr)) read = 0;
    out.resize(read);
  }
  CloseHandle(file);
  return out;
}

CString ReadTextFileAsAnsi(const char* path) {
  CFileMap map;
  if (!map.OpenReadOnly(path)) return CString();
  size_t size = map.GetSize();
  const auto* bytes = reinterpret_cast<const unsigned char*>(map.GetPointer(0, 0));
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::vector<char16_t> units((size - 2) / 2);
    std::memcpy(units.data(), bytes + 2, units.size() * 2);
    return Utf16ToAnsi(units.data(), units.size());
  }
  if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    std::vector<char16_t> units((size - 2) / 2);
    for (size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<char16_t>((bytes[2 + 2 * i] << 8) | bytes[3 + 2 * i]);
    return Utf16ToAnsi(units.data(), units.size());
  }
  if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    std::string text(reinterpret_cast<const char*>(bytes + 3), size - 3);
    return Utf8ToAnsiString(text.c_str());
  }
  std::string text(reinterpret_cast<const char*>(bytes), size);
  if (IsValidUtf8(text.data(), static_cast<int>(text.size()))) return Utf8ToAnsiString(text.c_str());
  return CString(text.c_str());
}

bool CreateDirectoryIfMissing(const char* path) {
  if (!path || !*path) return false;
  if (GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) return true;
  return CreateDirectory(path, nullptr) != FALSE;
}

void CreateDirectoryPath(const char* path) {
  if (!path || !IsSeparator(path[0])) return;  // only absolute paths
  std::string p = path;
  for (size_t sep : SeparatorOffsets(path)) {
    if (sep == 0) continue;  // the root
    CreateDirectoryIfMissing(p.substr(0, sep).c_str());
  }
}

int DeleteDirectoryTree(const char* folder) {
  if (!folder) return 1;
  CString pattern;
  pattern.Format("%s/*.*", folder);
  WIN32_FIND_DATA fd;
  HANDLE find = FindFirstFile(pattern, &fd);
  if (find == INVALID_HANDLE_VALUE) return 1;
  int failures = 0;
  for (;;) {
    // A name holding a separator of our paths ("..\\x") would delete a file elsewhere: kept.
    if (IsOneEntryName(fd.cFileName) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      CString file;
      file.Format("%s/%s", folder, fd.cFileName);
      DeleteFile(file);
    }
    // A failing fetch other than the end of the listing is tried again, within a bound.
    while (!FindNextFile(find, &fd)) {
      if (GetLastError() == ERROR_NO_MORE_FILES || ++failures >= kMaxFindRetries) {
        FindClose(find);
        return 1;
      }
    }
    failures = 0;
  }
}

int DeleteFilesInFolder(const char* folder) { return DeleteDirectoryTree(folder); }

bool FileExists(const CString& path) {
  DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD GetFileSizeByName(const char* path) {
  if (!path) return 0;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD size = GetFileSize(file, nullptr);
  CloseHandle(file);
  return size == INVALID_FILE_SIZE ? 0 : size;
}

bool IsLocalFilePath(const char* text) { return text && text[0] == '/'; }
