/*
 * Takes the group and other permission bits away, either as an entry is created or later over a
 * whole tree. Paths are first turned into system paths, and an empty result is handled like a path
 * that does not exist. RestrictOne holds the rule for one entry: folder creation calls it
 * directly, the tree walk through a callback that reports a failure in a global guarded by a
 * mutex.
 */
#include "platform/base/OwnerOnly.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "platform/base/FileApi.h"
#include "platform/base/LastError.h"

namespace {

// The mask 07700 keeps the owner's and the special bits: 0644 becomes 0600, 0755 becomes 0700.
// Links count as done, since chmod would change their target.
bool RestrictOne(const char* path, const struct stat& st) {
  if (S_ISLNK(st.st_mode) || (st.st_mode & 077) == 0) return true;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return true;
  return chmod(path, st.st_mode & 07700) == 0;
}

bool g_treeFailed = false;  // nftw's callback has no context; callers hold RestrictLock

int RestrictEntry(const char* path, const struct stat* st, int type, struct FTW*) {
  // An FTW_NS entry has no valid stat data to judge by. Returning 0 after a failure lets the walk
  // go on.
  if (type != FTW_SL && type != FTW_SLN && type != FTW_NS && !RestrictOne(path, *st)) g_treeFailed = true;
  return 0;
}

}  // namespace

void CreateOwnerOnlyFromNowOn() { umask(077); }

BOOL CreateOwnerOnlyFile(LPCSTR lpFileName) {
  std::string path = ToSystemPath(lpFileName);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Without O_TRUNC an existing file keeps its content; O_NONBLOCK makes a FIFO without a reader
  // fail instead of hanging.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && ((st.st_mode & 077) == 0 || fchmod(fd, st.st_mode & 07700) == 0);
  // Saved here because close may overwrite errno.
  int err = errno;
  close(fd);
  if (!ok) SetLastError(Win32ErrorFromErrno(err));
  return ok ? TRUE : FALSE;
}

BOOL CreateOwnerOnlyFolder(LPCSTR lpPathName) {
  std::string path = ToSystemPath(lpPathName);
  if (path.empty() || path[0] != '/') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // "/a/b" makes "/a", then "/a/b". A plain file in the way also gives EEXIST, so the lstat below
  // decides.
  for (size_t sep = path.find('/', 1); ; sep = path.find('/', sep + 1)) {
    std::string part = path.substr(0, sep);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      SetLastError(Win32ErrorFromErrno(errno));
      return FALSE;
    }
    if (sep == std::string::npos) break;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!RestrictOne(path.c_str(), st)) {
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RestrictToOwner(LPCSTR lpPathName, BOOL bTree) {
  std::string path = ToSystemPath(lpPathName);
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0) return TRUE;
  if (!bTree || !S_ISDIR(st.st_mode)) return RestrictOne(path.c_str(), st) ? TRUE : FALSE;
  static std::mutex* lock = new std::mutex();
  std::lock_guard<std::mutex> guard(*lock);
  g_treeFailed = false;
  nftw(path.c_str(), RestrictEntry, 16, FTW_PHYS);
  return g_treeFailed ? FALSE : TRUE;
}
