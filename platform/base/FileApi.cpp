#include "platform/base/FileApi.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/HandleTable.h"
#include "platform/base/LastError.h"

namespace {

constexpr uint64_t kFileTimeEpochOffset = 11644473600ULL;  // 1601-01-01 to 1970-01-01, s
constexpr DWORD kAllocationGranularity = 65536;

// ---- names ---------------------------------------------------------------------------

std::u16string Widen(const char* s, int n, UINT cp) {
  std::u16string w;
  if (n <= 0) return w;
  int len = MultiByteToWideChar(cp, 0, s, n, nullptr, 0);
  if (len <= 0) return w;
  w.resize(static_cast<size_t>(len));
  MultiByteToWideChar(cp, 0, s, n, w.data(), len);
  return w;
}

std::string Narrow(const std::u16string& w, UINT cp, bool* lossy) {
  std::string s;
  if (lossy) *lossy = false;
  if (w.empty()) return s;
  int n = static_cast<int>(w.size());
  BOOL used = FALSE;
  int len = WideCharToMultiByte(cp, 0, w.data(), n, nullptr, 0, nullptr, cp == CP_UTF8 ? nullptr : &used);
  if (len <= 0) return s;
  s.resize(static_cast<size_t>(len));
  WideCharToMultiByte(cp, 0, w.data(), n, s.data(), len, nullptr, cp == CP_UTF8 ? nullptr : &used);
  if (lossy) *lossy = used != FALSE;
  return s;
}

std::string GbkFromUtf8Lossy(const std::string& utf8) {
  return Narrow(Widen(utf8.data(), static_cast<int>(utf8.size()), CP_UTF8), CP_ACP, nullptr);
}

// Error for a path that does not exist: Windows tells a missing file from a missing folder.
DWORD MissingError(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

DWORD ErrorFromErrno(int err, const std::string& path) {
  if (err == ENOENT) return MissingError(path);
  return Win32ErrorFromErrno(err);
}

FILETIME ToFileTime(const struct timespec& ts) {
  uint64_t t = (static_cast<uint64_t>(ts.tv_sec) + kFileTimeEpochOffset) * 10000000ULL +
               static_cast<uint64_t>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

DWORD AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  if (S_ISLNK(st.st_mode)) return FILE_ATTRIBUTE_REPARSE_POINT;
  DWORD a = FILE_ATTRIBUTE_ARCHIVE;
  if ((st.st_mode & S_IWUSR) == 0) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

// ---- open files and their share modes ------------------------------------------------

bool WantsRead(DWORD access) {
  return (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0;
}
bool WantsWrite(DWORD access) {
  return (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

struct OpenRecord {
  bool read;
  bool write;
  DWORD share;
};

// Every open file of the process by (device, inode), for the share-mode checks.
class OpenFiles {
 public:
  static OpenFiles& Get() {
    static OpenFiles* files = new OpenFiles();
    return *files;
  }
  std::mutex& Mutex() { return m_mutex; }
  // Caller holds the mutex.
  bool Compatible(dev_t dev, ino_t ino, bool read, bool write, DWORD share) const {
    // Opens without data access (attributes only) take no part in sharing, as on Windows.
    if (!read && !write) return true;
    auto range = m_open.equal_range({dev, ino});
    for (auto it = range.first; it != range.second; ++it) {
      const OpenRecord& r = *it->second;
      if (!r.read && !r.write) continue;
      if (read && !(r.share & FILE_SHARE_READ)) return false;
      if (write && !(r.share & FILE_SHARE_WRITE)) return false;
      if (r.read && !(share & FILE_SHARE_READ)) return false;
      if (r.write && !(share & FILE_SHARE_WRITE)) return false;
    }
    return true;
  }
  // Whether every open of the file allows it to be deleted or renamed. Caller holds the mutex.
  bool DeleteAllowed(dev_t dev, ino_t ino) const {
    auto range = m_open.equal_range({dev, ino});
    for (auto it = range.first; it != range.second; ++it)
      if (!(it->second->share & FILE_SHARE_DELETE)) return false;
    return true;
  }
  void Add(dev_t dev, ino_t ino, const OpenRecord* r) { m_open.emplace(std::make_pair(dev, ino), r); }
  void Remove(dev_t dev, ino_t ino, const OpenRecord* r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto range = m_open.equal_range({dev, ino});
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == r) {
        m_open.erase(it);
        return;
      }
    }
  }

 private:
  std::mutex m_mutex;
  std::multimap<std::pair<dev_t, ino_t>, const OpenRecord*> m_open;
};

class FileObject : public KernelObjectBase {
 public:
  FileObject(int fd, dev_t dev, ino_t ino, OpenRecord record, std::string deleteOnClose)
      : m_fd(fd), m_dev(dev), m_ino(ino), m_record(record), m_deleteOnClose(std::move(deleteOnClose)) {}
  ~FileObject() override {
    OpenFiles::Get().Remove(m_dev, m_ino, &m_record);
    if (!m_deleteOnClose.empty()) unlink(m_deleteOnClose.c_str());
    close(m_fd);
  }
  KernelObjectKind Kind() const override { return KernelObjectKind::File; }
  int Fd() const { return m_fd; }
  const OpenRecord& Record() const { return m_record; }
  const OpenRecord* RecordPtr() const { return &m_record; }

 private:
  int m_fd;
  dev_t m_dev;
  ino_t m_ino;
  OpenRecord m_record;
  std::string m_deleteOnClose;
};

std::shared_ptr<FileObject> LookupFile(HANDLE h) {
  auto file = HandleTable::Instance().LookupAs<FileObject>(h);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// Refuses a delete or rename of a file that is open without FILE_SHARE_DELETE.
bool CheckDeleteAllowed(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return true;  // the system call reports the error
  OpenFiles& files = OpenFiles::Get();
  std::lock_guard<std::mutex> lock(files.Mutex());
  if (files.DeleteAllowed(st.st_dev, st.st_ino)) return true;
  SetLastError(ERROR_SHARING_VIOLATION);
  return false;
}

// ---- folder listings -----------------------------------------------------------------

struct FoundEntry {
  std::string gbkName;
  std::u16string folded;  // for sorting
  DWORD attributes;
  DWORD reparseTag;
  FILETIME created, accessed, written;
  uint64_t size;
};

char16_t FoldCase(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Windows wildcard match on UTF-16 text: '*' any run, '?' one character, case-insensitive.
bool WildMatch(const char16_t* p, const char16_t* pe, const char16_t* s, const char16_t* se) {
  const char16_t* starP = nullptr;
  const char16_t* starS = nullptr;
  while (s < se) {
    if (p < pe && *p == u'*') {
      starP = ++p;
      starS = s;
    } else if (p < pe && (*p == u'?' || FoldCase(*p) == FoldCase(*s))) {
      ++p;
      ++s;
    } else if (starP) {
      p = starP;
      s = ++starS;
    } else {
      return false;
    }
  }
  while (p < pe && *p == u'*') ++p;
  // A trailing ".*" also matches a name without an extension.
  if (pe - p == 2 && p[0] == u'.' && p[1] == u'*') return true;
  return p == pe;
}

bool NameMatches(const std::u16string& pattern, const std::u16string& name) {
  if (pattern == u"*" || pattern == u"*.*") return true;
  return WildMatch(pattern.data(), pattern.data() + pattern.size(), name.data(),
                   name.data() + name.size());
}

class FindObject : public KernelObjectBase {
 public:
  explicit FindObject(std::vector<FoundEntry> entries) : m_entries(std::move(entries)) {}
  KernelObjectKind Kind() const override { return KernelObjectKind::FindFile; }
  bool Next(WIN32_FIND_DATA* data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_next >= m_entries.size()) return false;
    Fill(m_entries[m_next++], data);
    return true;
  }
  static void Fill(const FoundEntry& e, WIN32_FIND_DATA* data) {
    std::memset(data, 0, sizeof(*data));
    data->dwFileAttributes = e.attributes;
    data->dwReserved0 = e.reparseTag;
    data->ftCreationTime = e.created;
    data->ftLastAccessTime = e.accessed;
    data->ftLastWriteTime = e.written;
    data->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFu);
    std::memcpy(data->cFileName, e.gbkName.data(), e.gbkName.size());
  }

 private:
  std::mutex m_mutex;
  std::vector<FoundEntry> m_entries;
  size_t m_next = 0;
};

// ---- file mappings -------------------------------------------------------------------

class MappingObject : public KernelObjectBase {
 public:
  MappingObject(std::shared_ptr<FileObject> file, bool writable, uint64_t size)
      : m_file(std::move(file)), m_writable(writable), m_size(size) {}
  KernelObjectKind Kind() const override { return KernelObjectKind::FileMapping; }
  const std::shared_ptr<FileObject>& File() const { return m_file; }
  bool Writable() const { return m_writable; }
  uint64_t Size() const { return m_size; }

 private:
  std::shared_ptr<FileObject> m_file;  // the mapping keeps its file open, as on Windows
  bool m_writable;
  uint64_t m_size;
};

struct Views {
  std::mutex mutex;
  std::map<const void*, size_t> lengths;
};
Views& TheViews() {
  static Views* views = new Views();
  return *views;
}

// ---- the program's path --------------------------------------------------------------

std::mutex g_moduleMutex;
std::string g_moduleOverride;  // GBK

// A directory opens read-only here, but it is no file to read or write: like the file API,
// refuse it (and a descriptor that cannot be examined), closing fd. st receives its status.
bool RefusedAsDirectory(int fd, struct stat& st) {
  if (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) return false;
  close(fd);
  SetLastError(ERROR_ACCESS_DENIED);
  return true;
}

bool CopyFileContents(const std::string& from, const std::string& to, bool failIfExists) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(ErrorFromErrno(errno, from));
    return false;
  }
  struct stat st;
  if (RefusedAsDirectory(in, st)) return false;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
  int out = open(to.c_str(), flags, st.st_mode & 0777);
  if (out < 0) {
    int err = errno;
    close(in);
    SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(err, to));
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  int err = errno;
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) {
    unlink(to.c_str());
    SetLastError(Win32ErrorFromErrno(err ? err : EIO));
  }
  return ok;
}

}  // namespace

std::string ToSystemPath(LPCSTR gbkPath) {
  if (!gbkPath || !*gbkPath) return std::string();
  // A name all in ASCII is the same in GBK and UTF-8: most of the program's paths are.
  const char* end = gbkPath;
  while (static_cast<unsigned char>(*end) - 1u < 0x7Fu) ++end;
  if (!*end) {
    std::string path(gbkPath, end);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }
  std::string utf8 = Narrow(Widen(gbkPath, static_cast<int>(std::strlen(gbkPath)), CP_ACP), CP_UTF8, nullptr);
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return utf8;
}

bool IsOneEntryName(LPCSTR gbkName) {
  const std::string name = ToSystemPath(gbkName);
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

namespace {

// The system path of a name in out; no name is a path not found (the last error says so).
bool SystemPathOf(LPCSTR gbkPath, std::string& out) {
  out = ToSystemPath(gbkPath);
  if (!out.empty()) return true;
  SetLastError(ERROR_PATH_NOT_FOUND);
  return false;
}

}  // namespace

bool FromSystemName(const std::string& utf8Name, std::string* gbkName) {
  std::u16string w = Widen(utf8Name.data(), static_cast<int>(utf8Name.size()), CP_UTF8);
  bool lossy = false;
  std::string gbk = Narrow(w, CP_ACP, &lossy);
  if (lossy || Narrow(Widen(gbk.data(), static_cast<int>(gbk.size()), CP_ACP), CP_UTF8, nullptr) != utf8Name)
    return false;
  *gbkName = std::move(gbk);
  return true;
}

HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition,
                  DWORD dwFlagsAndAttributes, HANDLE) {
  std::string path;
  if (!SystemPathOf(lpFileName, path)) return INVALID_HANDLE_VALUE;
  bool read = WantsRead(dwDesiredAccess);
  bool write = WantsWrite(dwDesiredAccess);
  int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
  switch (dwCreationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case OPEN_EXISTING: break;
    case TRUNCATE_EXISTING:
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  // Only these two report whether the file was there before; the others need no look.
  bool reportsExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  bool existed = reportsExisting && access(path.c_str(), F_OK) == 0;
  int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    int err = errno;
    SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(err, path));
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  if (RefusedAsDirectory(fd, st)) return INVALID_HANDLE_VALUE;
  OpenRecord record{read, write, dwShareMode};
  std::string deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) ? path : std::string();
  std::shared_ptr<FileObject> file;
  {
    OpenFiles& files = OpenFiles::Get();
    std::lock_guard<std::mutex> lock(files.Mutex());
    if (!files.Compatible(st.st_dev, st.st_ino, read, write, dwShareMode)) {
      close(fd);
      SetLastError(ERROR_SHARING_VIOLATION);
      return INVALID_HANDLE_VALUE;
    }
    file = std::make_shared<FileObject>(fd, st.st_dev, st.st_ino, record, deleteOnClose);
    files.Add(st.st_dev, st.st_ino, file->RecordPtr());
  }
  // Truncate only after the share check, so a refused open never destroys content.
  if ((dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING) &&
      st.st_size > 0 && ftruncate(fd, 0) != 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = HandleTable::Instance().Insert(file);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

namespace {

// ReadFile and WriteFile: the whole count unless the end of the file (reading) or an error
// comes first; synchronous only.
BOOL Transfer(HANDLE hFile, void* buffer, DWORD count, LPDWORD transferred, LPOVERLAPPED overlapped,
              bool writing) {
  if (transferred) *transferred = 0;
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (overlapped || (!buffer && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!(writing ? file->Record().write : file->Record().read)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = writing ? write(file->Fd(), p + done, count - done) : read(file->Fd(), p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 && !writing) break;
    if (n <= 0) {
      SetLastError(Win32ErrorFromErrno(n < 0 ? errno : ENOSPC));
      if (transferred) *transferred = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (transferred) *transferred = done;
  return TRUE;
}

}  // namespace

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  return Transfer(hFile, lpBuffer, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped, false);
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  // Transfer only reads from the buffer when writing.
  return Transfer(hFile, const_cast<void*>(lpBuffer), nNumberOfBytesToWrite, lpNumberOfBytesWritten,
                  lpOverlapped, true);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                      PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET : dwMoveMethod == FILE_CURRENT ? SEEK_CUR
             : dwMoveMethod == FILE_END   ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  off_t base = 0;
  if (whence == SEEK_CUR) base = lseek(file->Fd(), 0, SEEK_CUR);
  if (whence == SEEK_END) {
    struct stat st;
    base = fstat(file->Fd(), &st) == 0 ? st.st_size : 0;
  }
  if (base + liDistanceToMove.QuadPart < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  off_t pos = lseek(file->Fd(), static_cast<off_t>(base + liDistanceToMove.QuadPart), SEEK_SET);
  if (pos < 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
  }
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
  SetLastError(NO_ERROR);
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                     DWORD dwMoveMethod) {
  LARGE_INTEGER distance;
  if (lpDistanceToMoveHigh) {
    distance.LowPart = static_cast<DWORD>(lDistanceToMove);
    distance.HighPart = *lpDistanceToMoveHigh;
  } else {
    distance.QuadPart = lDistanceToMove;
  }
  LARGE_INTEGER result;
  if (!SetFilePointerEx(hFile, distance, &result, dwMoveMethod)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = result.HighPart;
  return result.LowPart;
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  struct stat st;
  if (fstat(file->Fd(), &st) != 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
  }
  lpFileSize->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size.HighPart);
  SetLastError(NO_ERROR);
  return size.LowPart;
}

namespace {

// Open-file-description locks: they belong to the handle, not to the process, as on Windows.
BOOL SetRangeLock(HANDLE hFile, short type, DWORD offsetLow, DWORD offsetHigh, DWORD lengthLow,
                  DWORD lengthHigh) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>((uint64_t(offsetHigh) << 32) | offsetLow);
  fl.l_len = static_cast<off_t>((uint64_t(lengthHigh) << 32) | lengthLow);
  if (fcntl(file->Fd(), F_OFD_SETLK, &fl) == 0) return TRUE;
  SetLastError(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : Win32ErrorFromErrno(errno));
  return FALSE;
}

}  // namespace

BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
              DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh) {
  return SetRangeLock(hFile, F_WRLCK, dwFileOffsetLow, dwFileOffsetHigh, nNumberOfBytesToLockLow,
                      nNumberOfBytesToLockHigh);
}

BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh,
                DWORD nNumberOfBytesToUnlockLow, DWORD nNumberOfBytesToUnlockHigh) {
  return SetRangeLock(hFile, F_UNLCK, dwFileOffsetLow, dwFileOffsetHigh, nNumberOfBytesToUnlockLow,
                      nNumberOfBytesToUnlockHigh);
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  off_t pos = lseek(file->Fd(), 0, SEEK_CUR);
  if (!file->Record().write || pos < 0 || ftruncate(file->Fd(), pos) != 0) {
    SetLastError(file->Record().write ? Win32ErrorFromErrno(errno) : static_cast<DWORD>(ERROR_ACCESS_DENIED));
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto file = LookupFile(hFile);
  if (!file) return FALSE;
  if (fsync(file->Fd()) != 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileEx(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  std::string from, to;
  if (!SystemPathOf(lpExistingFileName, from) || !SystemPathOf(lpNewFileName, to)) return FALSE;
  if (!CheckDeleteAllowed(from)) return FALSE;
  bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  int r = replace ? rename(from.c_str(), to.c_str())
                  : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (r != 0 && errno == EINVAL && !replace) {
    // A file system without no-replace renames: link() never replaces either.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
      errno = EEXIST;
    } else {
      r = rename(from.c_str(), to.c_str());
    }
  }
  if (r != 0 && errno == EXDEV) {
    // Another file system: files move by copying, folders do not move.
    struct stat st;
    if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      SetLastError(ERROR_NOT_SAME_DEVICE);
      return FALSE;
    }
    if (!CopyFileContents(from, to, !replace)) return FALSE;
    unlink(from.c_str());
    return TRUE;
  }
  if (r != 0) {
    int err = errno;
    if (err == EEXIST || err == ENOTEMPTY) {
      SetLastError(ERROR_ALREADY_EXISTS);
    } else if (err == ENOENT && access(from.c_str(), F_OK) == 0) {
      SetLastError(ERROR_PATH_NOT_FOUND);
    } else {
      SetLastError(ErrorFromErrno(err, from));
    }
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFile(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from, to;
  if (!SystemPathOf(lpExistingFileName, from) || !SystemPathOf(lpNewFileName, to)) return FALSE;
  SetLastError(ERROR_SUCCESS);
  return CopyFileContents(from, to, bFailIfExists != FALSE) ? TRUE : FALSE;
}

BOOL DeleteFile(LPCSTR lpFileName) {
  std::string path;
  if (!SystemPathOf(lpFileName, path)) return FALSE;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!CheckDeleteAllowed(path)) return FALSE;
  if (unlink(path.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno, path));
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string path;
  if (!SystemPathOf(lpPathName, path)) return FALSE;
  if (mkdir(path.c_str(), 0777) != 0) {
    int err = errno;
    SetLastError(err == EEXIST ? ERROR_ALREADY_EXISTS : err == ENOENT ? ERROR_PATH_NOT_FOUND
                                                                      : Win32ErrorFromErrno(err));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
  std::string path = ToSystemPath(lpPathName);
  if (path.empty() || rmdir(path.c_str()) != 0) {
    int err = path.empty() ? ENOENT : errno;
    SetLastError(err == ENOTEMPTY || err == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(err, path));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributes(LPCSTR lpFileName) {
  std::string path = ToSystemPath(lpFileName);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, path));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st);
}

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
  std::string path = ToSystemPath(lpFileName);
  if (path.empty() || !lpFindFileData) {
    SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string patternUtf8 = slash == std::string::npos ? path : path.substr(slash + 1);
  if (patternUtf8.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string pattern = Widen(patternUtf8.data(), static_cast<int>(patternUtf8.size()), CP_UTF8);

  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    int err = errno;
    SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(err));
    return INVALID_HANDLE_VALUE;
  }
  std::vector<FoundEntry> entries;
  while (struct dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    std::u16string wide = Widen(name.data(), static_cast<int>(name.size()), CP_UTF8);
    if (!NameMatches(pattern, wide)) continue;
    FoundEntry e;
    if (!FromSystemName(name, &e.gbkName) || e.gbkName.size() >= MAX_PATH) continue;
    // The entry itself, as Windows reports a reparse point: a link is listed as a link (a
    // dangling one too), never as the folder or file it leads to, so no walk enters it.
    struct stat st;
    if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // a race
    e.attributes = AttributesOf(st);
    e.reparseTag = S_ISLNK(st.st_mode) ? IO_REPARSE_TAG_SYMLINK : 0;
    // Names beginning with "." are the hidden entries of this system.
    if (name[0] == '.' && name != "." && name != "..") e.attributes |= FILE_ATTRIBUTE_HIDDEN;
    e.created = ToFileTime(st.st_ctim);
    e.accessed = ToFileTime(st.st_atim);
    e.written = ToFileTime(st.st_mtim);
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    e.folded = wide;
    for (char16_t& c : e.folded) c = FoldCase(c);
    entries.push_back(std::move(e));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const FoundEntry& a, const FoundEntry& b) {
    auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
    if (rank(a.gbkName) != rank(b.gbkName)) return rank(a.gbkName) < rank(b.gbkName);
    if (a.folded != b.folded) return a.folded < b.folded;
    return a.gbkName < b.gbkName;
  });
  if (entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>(std::move(entries));
  find->Next(lpFindFileData);
  SetLastError(ERROR_SUCCESS);
  return HandleTable::Instance().Insert(find);
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
  auto find = HandleTable::Instance().LookupAs<FindObject>(hFindFile);
  if (!find || !lpFindFileData) {
    SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!find->Next(lpFindFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (!HandleTable::Instance().LookupAs<FindObject>(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(hFindFile);
}

DWORD GetTempPath(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* env = std::getenv("TMPDIR");
  std::string dir = (env && *env) ? env : "/tmp";
  if (dir.back() != '/') dir += '/';
  std::string gbk = GbkFromUtf8Lossy(dir);
  if (gbk.size() + 1 > nBufferLength || !lpBuffer) return static_cast<DWORD>(gbk.size() + 1);
  std::memcpy(lpBuffer, gbk.c_str(), gbk.size() + 1);
  return static_cast<DWORD>(gbk.size());
}

UINT GetTempFileName(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique,
                     LPSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base = lpPathName;
  if (base.size() > MAX_PATH - 14) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  std::string prefix = lpPrefixString ? std::string(lpPrefixString).substr(0, 3) : std::string();
  auto nameFor = [&](UINT n) {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%X", n & 0xFFFFu);
    return base + prefix + hex + ".tmp";
  };
  if (uUnique != 0) {
    std::string name = nameFor(uUnique);
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return uUnique & 0xFFFFu;
  }
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  UINT start = static_cast<UINT>((ts.tv_sec * 1000 + ts.tv_nsec / 1000000) ^ getpid()) & 0xFFFFu;
  for (UINT i = 0; i < 0xFFFFu; ++i) {
    UINT n = (start + i) % 0xFFFFu + 1;  // 1..0xFFFF, never 0
    std::string name = nameFor(n);
    HANDLE h = CreateFile(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
      SetLastError(ERROR_SUCCESS);
      return n;
    }
    DWORD err = GetLastError();
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return 0;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

void SetModuleFileNameOverride(LPCSTR lpFileName) {
  std::lock_guard<std::mutex> lock(g_moduleMutex);
  g_moduleOverride = lpFileName ? lpFileName : "";
}

bool ModuleFileNameIsExact(std::string* utf8Path) {
  {
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    if (!g_moduleOverride.empty()) {
      if (utf8Path) *utf8Path = ToSystemPath(g_moduleOverride.c_str());
      return true;
    }
  }
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return false;
  std::string utf8(buf, static_cast<size_t>(n));
  if (utf8Path) *utf8Path = utf8;
  std::string gbk;
  return FromSystemName(utf8, &gbk);
}

DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (hModule != nullptr || !lpFilename) {
    SetLastError(hModule ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string path;
  {
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    path = g_moduleOverride;
  }
  if (path.empty()) {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) {
      SetLastError(Win32ErrorFromErrno(errno));
      return 0;
    }
    path = GbkFromUtf8Lossy(std::string(buf, static_cast<size_t>(n)));
  }
  if (nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= nSize) {
    // Windows' truncation: nSize - 1 characters, a NUL, result nSize.
    std::memcpy(lpFilename, path.data(), nSize - 1);
    lpFilename[nSize - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect,
                         DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName) {
  auto file = HandleTable::Instance().LookupAs<FileObject>(hFile);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool writable = flProtect == PAGE_READWRITE;
  if ((flProtect != PAGE_READONLY && !writable) || lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!file->Record().read || (writable && !file->Record().write)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  struct stat st;
  if (fstat(file->Fd(), &st) != 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return nullptr;
  }
  uint64_t size = (static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  if (size == 0) size = fileSize;
  if (size == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  if (size > fileSize) {
    // Windows grows a file to the size of a writable mapping; a read-only one cannot.
    if (!writable) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (ftruncate(file->Fd(), static_cast<off_t>(size)) != 0) {
      SetLastError(Win32ErrorFromErrno(errno));
      return nullptr;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return HandleTable::Instance().Insert(std::make_shared<MappingObject>(file, writable, size));
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
  auto mapping = HandleTable::Instance().LookupAs<MappingObject>(hFileMappingObject);
  if (!mapping) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool write = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  if (write && !mapping->Writable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  if (offset % kAllocationGranularity != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  if (offset >= mapping->Size() || dwNumberOfBytesToMap > mapping->Size() - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : static_cast<size_t>(mapping->Size() - offset);
  void* p = mmap(nullptr, length, PROT_READ | (write ? PROT_WRITE : 0), MAP_SHARED,
                 mapping->File()->Fd(), static_cast<off_t>(offset));
  if (p == MAP_FAILED) {
    SetLastError(Win32ErrorFromErrno(errno));
    return nullptr;
  }
  Views& views = TheViews();
  std::lock_guard<std::mutex> lock(views.mutex);
  views.lengths[p] = length;
  return p;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  Views& views = TheViews();
  size_t length;
  {
    std::lock_guard<std::mutex> lock(views.mutex);
    auto it = views.lengths.find(lpBaseAddress);
    if (it == views.lengths.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    length = it->second;
    views.lengths.erase(it);
  }
  munmap(const_cast<void*>(lpBaseAddress), length);
  return TRUE;
}
