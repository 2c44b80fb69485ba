#include "foundation/PictureFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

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
  int dir = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool kept = Keep(openat(dir, leaf.c_str(), kOpenFlags));
  close(dir);
  return kept;
}

bool CPictureFile::Keep(int fd) {
  if (fd < 0) return false;
  struct stat st;
  unsigned char head[8] = {};
  size_t got = 0;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= off_t(kMaxBytes) &&
            ReadAt(fd, reinterpret_cast<char*>(head), sizeof head, 0, got) && ShowsPicture(head, got);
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

bool CPictureFile::IsInsideFolder(const char* folder) const {
  if (m_fd < 0 || !folder || !*folder) return false;
  std::string base = RealPath(ToSystemPath(folder));
  std::string file = SystemPath();
  return !base.empty() && !file.empty() && file.size() > base.size() + 1 &&
         file.compare(0, base.size(), base) == 0 && (base == "/" || file[base.size()] == '/');
}

bool CPictureFile::CopyTo(const char* target) const {
  std::string to = ToSystemPath(target);
  if (m_fd < 0 || to.empty()) return false;
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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
