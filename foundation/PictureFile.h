// A picture file named by outside data (a CSV, a package, a description, a picture-link file),
// opened once: what is checked is what is copied. Checking a name and copying it by its name
// again lets whoever may write the folder swap a link in between (a private file becomes the
// item's picture, a link to /dev/zero fills the disk). So the file is opened without following
// a link at its last part and without waiting on a pipe, the open descriptor is checked
// (a regular file of at most 20 MiB whose first bytes show a picture) and the copy reads from
// that same descriptor.
//
// A file named by outside text or a record is vouched for by a folder (the account's picture
// folders, the folder of a package the seller opened). It is opened beneath that folder's own
// descriptor with no link followed on the way and no '..' leading above it (openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, or a walk part by part with O_NOFOLLOW where the
// kernel has no openat2): a link inside the folder, at a name or at a folder on the way,
// lends no file of elsewhere.
//
// Paths are GBK, as everywhere in the program.
#pragma once

#include <string>
#include <vector>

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

  // Whether the folder itself may be a link: a folder of the program's own (the account's
  // picture folders) is taken as its path leads; a folder an outside archive may have brought
  // (a package's picture folder) is a part of the way below its parent like any other.
  enum class FolderLink { kFollowed, kRefused };
  // What the file must hold: a picture (see above), or any bytes, for a tool that has always
  // taken whatever file the seller gave it and must only not be led elsewhere.
  enum class Content { kPicture, kAny };
  // Opens the path only when it is spelled below the folder (separators '/' and '\',
  // repeated separators, "." and ".." parts read as the kernel reads a path without links),
  // and then only the file reached beneath the folder without any link (see above).
  bool OpenInside(const char* folder, const char* path, FolderLink folderLink = FolderLink::kFollowed,
                  Content content = Content::kPicture);
  void Close();

  bool IsOpen() const { return m_fd >= 0; }
  // The file's size when it was opened.
  DWORD Size() const { return m_size; }
  // The open file itself (device and inode, as text): two names of one file, a hard link
  // among them, are one file; a file put in a name's place is another. Empty when closed.
  std::string Identity() const;
  // Whether the open file has another name too (a hard link: "cp -al", a backup tool): a
  // tool that writes through the opening would change the file under that name as well.
  bool HasOtherNames() const;
  // The path the system knows the open file by (every link resolved, UTF-8 as the system
  // has it); empty when closed.
  std::string SystemPath() const;
  // Writes the open file's bytes (never more than kMaxBytes) to the target, created or
  // replaced; false, and no target left behind, when that fails.
  bool CopyTo(const char* target) const;
  // The same into a new file only: false when anything (a file, a link) is at the target.
  bool CopyToNew(const char* target) const;
  // The open file's bytes, read from its start; false when that fails or the file grew past
  // kMaxBytes since it was opened.
  bool ReadAll(std::string& bytes) const;
  // Replaces the open file's bytes with the source file's (a tool's result, made on a copy),
  // written through the opening itself, never by a name: whatever was put at the file's name
  // or on its way since it was opened is not written. False when that fails, and the file
  // may then be cut: a caller keeps a copy of it to write back.
  bool OverwriteFrom(const char* source);

 private:
  bool Keep(int fd, Content content = Content::kPicture);
  bool OpenBeneath(const std::string& folder, const std::string& relative, Content content = Content::kPicture);
  bool Copy(const char* target, int createFlags) const;

  int m_fd = -1;
  DWORD m_size = 0;
};

// The parts of an absolute system path as the kernel walks it when no part is a link:
// empty and "." parts dropped, ".." taking the part before it away (never above the root).
// False for a path that is not absolute.
bool AbsolutePathParts(const std::string& path, std::vector<std::string>& parts);
