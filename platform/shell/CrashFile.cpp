#include "platform/shell/CrashFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/base/FileApi.h"
#include "platform/base/LastError.h"

namespace {

// Crash-file handles are pseudo handles far below the thread and process pseudo handles
// (-1, -2): kCrashFileBase - fd. The handle table never hands out negative values.
constexpr intptr_t kCrashFileBase = -0x10000;

// The crash-file folder's descriptor; AT_FDCWD until a folder is set, -1 when setting it
// failed (relative names then fail rather than land in the current folder).
std::atomic<int> g_folder{AT_FDCWD};

void FailWithErrno() { SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno)); }

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

BOOL SetCrashFileFolder(LPCSTR lpPathName) {
  std::string path = ToSystemPath(lpPathName);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    FailWithErrno();
    g_folder = -1;
    return FALSE;
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    FailWithErrno();
    g_folder = -1;
    return FALSE;
  }
  // The number in use stays valid throughout: the new folder is put in its place.
  int old = g_folder.load();
  if (old >= 0 && dup3(fd, old, O_CLOEXEC) == old) {
    close(fd);
    return TRUE;
  }
  g_folder = fd;
  return TRUE;
}

HANDLE CreateCrashFile(LPCSTR lpFileName) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int fd = openat(g_folder.load(), lpFileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    FailWithErrno();
    return INVALID_HANDLE_VALUE;
  }
  return reinterpret_cast<HANDLE>(kCrashFileBase - fd);
}

int CrashFileDescriptor(HANDLE hFile) {
  intptr_t value = reinterpret_cast<intptr_t>(hFile);
  if (value > kCrashFileBase || value < kCrashFileBase - 0x7FFFFFFF) return -1;
  return static_cast<int>(kCrashFileBase - value);
}

BOOL CloseCrashFile(HANDLE hFile) {
  int fd = CrashFileDescriptor(hFile);
  if (fd < 0 || close(fd) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL AppendCrashFile(LPCSTR lpFileName, LPCSTR text, LPCSTR lineEnd) {
  int fd = lpFileName ? openat(g_folder.load(), lpFileName, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)
                      : -1;
  if (fd < 0) {
    if (lpFileName) FailWithErrno(); else SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct iovec parts[2] = {{const_cast<char*>(text ? text : ""), text ? strlen(text) : 0},
                           {const_cast<char*>(lineEnd ? lineEnd : ""), lineEnd ? strlen(lineEnd) : 0}};
  size_t total = parts[0].iov_len + parts[1].iov_len;
  ssize_t n;
  do {
    n = writev(fd, parts, 2);
  } while (n < 0 && errno == EINTR);
  bool ok = n == static_cast<ssize_t>(total);
  if (!ok) {
    if (n < 0) FailWithErrno(); else SetLastError(ERROR_DISK_FULL);
  }
  close(fd);
  return ok ? TRUE : FALSE;
}

void WriteCrashStderr(LPCSTR text) {
  if (text) WriteAll(STDERR_FILENO, text, strlen(text));
}
