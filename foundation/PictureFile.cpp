#include "foundation/PictureFile.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

#include "platform/base/FileApi.h"

namespace {

// Only a regular file is kept; a pipe must not hold the open, and a link at the last part of
// the name is refused, not followed.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

bool ReadAt(int fd, char* buffer, size_t count, off_t offset, size_t& got) {
  got = 0;
  for (;;) {
    ssize_t n = pread(fd, buffer, count, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    got = size_t(n);
    return true;
  }
}

// JPEG, PNG, GIF or BMP by the first bytes, as the import has always told pictures.
bool ShowsPicture(const unsigned char* head, size_t n) {
  if (n < 4) return false;
  return (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) || memcmp(head, "\x89PNG", 4) == 0 ||
         memcmp(head, "GIF8", 4) == 0 || (head[0] == 'B' && head[1] == 'M');
}

bool WriteAll(int fd, const char* data, size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= size_t(n);
  }
  return true;
}

std::string RealPath(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

std::string JoinParts(const std::vector<std::string>& parts, size_t from) {
  std::string text;
  for (size_t i = from; i < parts.size(); ++i) text += (text.empty() ? "" : "/") + parts[i];
  return text;
}

// The walk for a kernel without openat2: every folder part opened on its own, refusing a
// link, and a '..' refused outright (stricter than openat2, which allows one that stays
// beneath).
int WalkBeneath(int dir, const std::string& relative) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos) slash = relative.size();
    std::string part = relative.substr(start, slash - start);
    if (part == "..") return -1;
    if (!part.empty() && part != ".") parts.push_back(part);
    start = slash + 1;
  }
  if (parts.empty()) return -1;
  int at = dup(dir);
  for (size_t i = 0; at >= 0 && i + 1 < parts.size(); ++i) {
    int next = openat(at, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(at);
    at = next;
  }
  if (at < 0) return -1;
  int fd = openat(at, parts.back().c_str(), kOpenFlags);
  close(at);
  return fd;
}

int OpenNoLinkBeneath(int dir, const std::string& relative) {
  struct open_how how = {};
  how.flags = uint64_t(kOpenFlags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    long fd = syscall(SYS_openat2, dir, relative.c_str(), &how, sizeof how);
    if (fd >= 0) return int(fd);
    if (errno == EINTR || errno == EAGAIN) continue;
    if (errno == ENOSYS) return WalkBeneath(dir, relative);
    return -1;
  }
}

}  // namespace

CPictureFile::~CPictureFile() { Close(); }

CPictureFile::CPictureFile(CPictureFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(std::exchange(other.m_size, 0)) {}

CPictureFile& CPictureFile::operator=(CPictureFile&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

void CPictureFile::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_size = 0;
}

bool CPictureFile::Open(const char* path) {
  Close();
  std::string name = ToSystemPath(path);
  return !name.empty() && Keep(open(name.c_str(), kOpenFlags));
}

bool CPictureFile::OpenInFolder(const char* folder, const char* name) {
  Close();
  std::string base = ToSystemPath(folder), leaf = ToSystemPath(name);
  if (base.empty() || leaf.empty() || leaf.find('/') != std::string::npos || leaf == "." || leaf == "..") return false;
  return OpenBeneath(base, leaf);
}

bool CPictureFile::OpenInside(const char* folder, const char* path, FolderLink folderLink, Content content) {
  Close();
  std::vector<std::string> base, file;
  if (!AbsolutePathParts(ToSystemPath(folder), base) || !AbsolutePathParts(ToSystemPath(path), file) ||
      file.size() <= base.size() || !std::equal(base.begin(), base.end(), file.begin()))
    return false;
  // A folder that may be a link is reached from its parent like the parts below it.
  size_t vouched = base.size();
  if (folderLink == FolderLink::kRefused && vouched > 0) --vouched;
  std::vector<std::string> above(file.begin(), file.begin() + std::ptrdiff_t(vouched));
  return OpenBeneath("/" + JoinParts(above, 0), JoinParts(file, vouched), content);
}

bool CPictureFile::OpenBeneath(const std::string& folder, const std::string& relative, Content content) {
  if (folder.empty() || relative.empty() || relative[0] == '/') return false;
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool kept = Keep(OpenNoLinkBeneath(dir, relative), content);
  close(dir);
  return kept;
}

bool CPictureFile::Keep(int fd, Content content) {
  if (fd < 0) return false;
  struct stat st;
  unsigned char head[8] = {};
  size_t got = 0;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= off_t(kMaxBytes) &&
            (content == Content::kAny ||
             (ReadAt(fd, reinterpret_cast<char*>(head), sizeof head, 0, got) && ShowsPicture(head, got)));
  if (!ok) {
    close(fd);
    return false;
  }
  m_fd = fd;
  m_size = DWORD(st.st_size);
  return true;
}

std::string CPictureFile::SystemPath() const {
  if (m_fd < 0) return std::string();
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", m_fd);
  return RealPath(link);
}

std::string CPictureFile::Identity() const {
  struct stat st;
  if (m_fd < 0 || fstat(m_fd, &st) != 0) return std::string();
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

bool CPictureFile::CopyTo(const char* target) const { return Copy(target, O_CREAT | O_TRUNC); }

bool CPictureFile::CopyToNew(const char* target) const { return Copy(target, O_CREAT | O_EXCL | O_NOFOLLOW); }

bool CPictureFile::Copy(const char* target, int createFlags) const {
  std::string to = ToSystemPath(target);
  if (m_fd < 0 || to.empty()) return false;
  int out = open(to.c_str(), O_WRONLY | O_CLOEXEC | createFlags, 0666);
  if (out < 0) return false;
  static constexpr size_t kChunk = 65536;
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  off_t offset = 0;
  bool ok = true;
  for (;;) {
    size_t got = 0;
    if (!ReadAt(m_fd, buffer.get(), kChunk, offset, got)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    // A file that grew past the bound since it was checked is no picture to take.
    offset += off_t(got);
    if (offset > off_t(kMaxBytes) || !WriteAll(out, buffer.get(), got)) {
      ok = false;
      break;
    }
  }
  if (close(out) != 0) ok = false;
  if (!ok) unlink(to.c_str());
  return ok;
}

bool CPictureFile::ReadAll(std::string& bytes) const {
  bytes.clear();
  if (m_fd < 0) return false;
  // The size when it was opened is a guess only: one byte more tells a file that grew.
  bytes.resize(size_t(m_size) + 1);
  size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (have > size_t(kMaxBytes)) break;
      bytes.resize(std::min(bytes.size() * 2, size_t(kMaxBytes) + 1));
    }
    size_t got = 0;
    if (!ReadAt(m_fd, &bytes[have], bytes.size() - have, off_t(have), got)) break;
    if (got == 0) {
      bytes.resize(have);
      return true;
    }
    have += got;
  }
  bytes.clear();
  return false;
}

namespace {

// Copies from one descriptor to another from offset 0; the bytes written, or -1.
off_t CopyDescriptor(int from, int to) {
  static constexpr size_t kChunk = 65536;
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  off_t offset = 0;
  for (;;) {
    size_t got = 0;
    if (!ReadAt(from, buffer.get(), kChunk, offset, got)) return -1;
    if (got == 0) return offset;
    if (pwrite(to, buffer.get(), got, offset) != ssize_t(got)) return -1;
    offset += off_t(got);
  }
}

}  // namespace

bool CPictureFile::HasOtherNames() const {
  struct stat st;
  return m_fd >= 0 && fstat(m_fd, &st) == 0 && st.st_nlink > 1;
}

bool CPictureFile::OverwriteFrom(const char* source) {
  std::string from = ToSystemPath(source);
  if (m_fd < 0 || from.empty()) return false;
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return false;
  // The open file itself, opened again for writing through the process's own descriptor
  // table: no name of the file system is looked up.
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", m_fd);
  int out = open(self, O_WRONLY | O_CLOEXEC);
  off_t written = out < 0 ? -1 : CopyDescriptor(in, out);
  bool ok = written >= 0 && ftruncate(out, written) == 0 && fsync(out) == 0;
  if (out >= 0) close(out);
  close(in);
  struct stat st;
  if (fstat(m_fd, &st) == 0) m_size = DWORD(st.st_size);
  return ok;
}

bool AbsolutePathParts(const std::string& path, std::vector<std::string>& parts) {
  parts.clear();
  if (path.empty() || path[0] != '/') return false;
  size_t start = 1;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  return true;
}
