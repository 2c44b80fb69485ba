#include "platform/shell/CrashFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/LastError.h"

namespace {

// Crash-file handles are pseudo handles far below the thread and process pseudo handles
// (-1, -2): kCrashFileBase - fd. The handle table never hands out negative values.
constexpr intptr_t kCrashFileBase = -0x10000;

void FailWithErrno() { SetLastError(Win32ErrorFromErrno(errno)); }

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

HANDLE CreateCrashFile(LPCSTR lpFileName) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  int fd = open(lpFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    FailWithErrno();
    return INVALID_HANDLE_VALUE;
  }
  // An existing file keeps its old mode through O_TRUNC; a report is the owner's alone.
  fchmod(fd, 0600);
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
  int fd = lpFileName ? open(lpFileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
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
