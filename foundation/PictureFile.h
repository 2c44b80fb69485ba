// A picture file named by outside data (a CSV, a package, a description, a picture-link file),
// opened once: what is checked is what is copied. Checking a name and copying it by its name
// again lets whoever may write the folder swap a link in between (a private file becomes the
// item's picture, a link to /dev/zero fills the disk). So the file is opened without following
// a link at its last part and without waiting on a pipe, the open descriptor is checked
// (a regular file of at most 20 MiB whose first bytes show a picture) and the copy reads from
// that same descriptor.
//
// Paths are GBK, as everywhere in the program.
#pragma once

#include <string>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CPictureFile {
 public:
  // The largest picture the marketplace takes.
  static constexpr DWORD kMaxBytes = 20u << 20;

  CPictureFile() = default;
  ~CPictureFile();
  CPictureFile(CPictureFile&& other) noexcept;
  CPictureFile& operator=(CPictureFile&& other) noexcept;
  CPictureFile(const CPictureFile&) = delete;
  CPictureFile& operator=(const CPictureFile&) = delete;

  // Opens the file of the path; true when it is kept (see above). A file it does not keep is
  // closed again at once.
  bool Open(const char* path);
  // The same for a plain name inside the folder, opened relative to the folder itself.
  bool OpenInFolder(const char* folder, const char* name);
  void Close();

  bool IsOpen() const { return m_fd >= 0; }
  // The file's size when it was opened.
  DWORD Size() const { return m_size; }
  // Whether the open file lies below the folder: the path the system knows the open file by
  // (every link resolved), not the name it was opened with.
  bool IsInsideFolder(const char* folder) const;
  // The path the system knows the open file by (every link resolved, UTF-8 as the system
  // has it); empty when closed.
  std::string SystemPath() const;
  // Writes the open file's bytes (never more than kMaxBytes) to the target, created or
  // replaced; false, and no target left behind, when that fails.
  bool CopyTo(const char* target) const;

 private:
  bool Keep(int fd);

  int m_fd = -1;
  DWORD m_size = 0;
};
