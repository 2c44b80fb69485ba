#include "platform/kernel/NamedObjects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/base/LastError.h"

namespace {

struct NamedEntry {
  std::weak_ptr<CWaitableObject> object;
  KernelObjectKind kind;
};

struct LockFile {
  int fd = -1;
  int leases = 0;
};

// One lock for both maps. Recursive because the last reference of an object (and so its
// lease, whose destructor takes this lock) may be let go while the lock is held.
std::recursive_mutex& NamesLock() {
  static std::recursive_mutex* lock = new std::recursive_mutex();
  return *lock;
}

std::unordered_map<std::string, NamedEntry>& NamedEntries() {
  static auto* entries = new std::unordered_map<std::string, NamedEntry>();
  return *entries;
}

// One descriptor per name and process: POSIX record locks belong to the process, and closing
// any descriptor of the file would drop them all.
std::unordered_map<std::string, LockFile>& LockFiles() {
  static auto* files = new std::unordered_map<std::string, LockFile>();
  return *files;
}

// Object names may hold any byte; the file name keeps letters, digits, '.', '-' and '_' and
// writes the rest as %XX. Very long names are cut and made unique by a hash of the whole.
std::string FileNameOf(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  if (out.size() > 200) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char tail[24];
    std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
    out = out.substr(0, 150) + tail;
  }
  return "obj-" + out + ".lock";
}

// Creates the folder if needed and refuses one that another user could tamper with.
bool EnsurePrivateFolder(const std::string& dir) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    SetLastError(Win32ErrorFromErrno(errno));
    return false;
  }
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 022) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

bool SetRecordLock(int fd, short type) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  return fcntl(fd, F_SETLK, &fl) == 0;
}

// Takes (or keeps) this process's shared lock on the file and tells whether another process
// holds one too. An exclusive lock succeeds only when no other process holds the name; it is
// turned into a shared one at once (a single atomic conversion). If neither can be had, another
// creator is inside this same step with its exclusive lock: try again shortly.
bool LockShared(int fd, bool* otherHolder) {
  for (int attempt = 0; attempt < 5000; ++attempt) {
    if (SetRecordLock(fd, F_WRLCK)) {
      if (!SetRecordLock(fd, F_RDLCK)) break;
      *otherHolder = false;
      return true;
    }
    if (SetRecordLock(fd, F_RDLCK)) {
      *otherHolder = true;
      return true;
    }
    if (errno != EAGAIN && errno != EACCES) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  SetLastError(Win32ErrorFromErrno(errno));
  return false;
}

}  // namespace

class CNameLease {
 public:
  explicit CNameLease(std::string name) : m_name(std::move(name)) {}
  CNameLease(const CNameLease&) = delete;
  CNameLease& operator=(const CNameLease&) = delete;
  ~CNameLease() {
    std::lock_guard<std::recursive_mutex> lock(NamesLock());
    auto entry = NamedEntries().find(m_name);
    if (entry != NamedEntries().end() && entry->second.object.expired()) NamedEntries().erase(entry);
    auto it = LockFiles().find(m_name);
    if (it == LockFiles().end()) return;
    if (--it->second.leases == 0) {
      close(it->second.fd);  // drops this process's lock on the name
      LockFiles().erase(it);
    }
  }

  // Takes the cross-process lock of the name. Names lock held.
  static std::shared_ptr<CNameLease> Take(const std::string& name, bool* otherHolder) {
    LockFile& file = LockFiles()[name];
    if (file.fd < 0) {
      std::string dir = NamedObjectFolder();
      if (!EnsurePrivateFolder(dir)) {
        LockFiles().erase(name);
        return nullptr;
      }
      std::string path = dir + "/" + FileNameOf(name);
      file.fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (file.fd < 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        LockFiles().erase(name);
        return nullptr;
      }
    }
    if (!LockShared(file.fd, otherHolder)) {
      if (file.leases == 0) {
        close(file.fd);
        LockFiles().erase(name);
      }
      return nullptr;
    }
    ++file.leases;
    return std::make_shared<CNameLease>(name);
  }

 private:
  std::string m_name;
};

std::string NamedObjectFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/merchora";
  return "/tmp/merchora-" + std::to_string(getuid());
}

std::shared_ptr<CWaitableObject> OpenOrCreateNamedObject(
    const char* name, KernelObjectKind kind,
    const std::function<std::shared_ptr<CWaitableObject>()>& make, bool* existed) {
  std::lock_guard<std::recursive_mutex> lock(NamesLock());
  std::string key(name);
  auto it = NamedEntries().find(key);
  if (it != NamedEntries().end()) {
    if (auto object = it->second.object.lock()) {
      if (it->second.kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      *existed = true;
      return object;
    }
  }
  bool otherHolder = false;
  std::shared_ptr<CNameLease> lease = CNameLease::Take(key, &otherHolder);
  if (!lease) return nullptr;
  std::shared_ptr<CWaitableObject> object = make();
  object->HoldName(std::move(lease));
  NamedEntries()[key] = NamedEntry{object, kind};
  *existed = otherHolder;
  return object;
}
