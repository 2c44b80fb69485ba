// The folder that vouches for each row's file in a tool's list of files: the folder the
// seller gave to "添加图片目录", or a picked file's own folder. A tool opens a row's file only
// beneath that folder with no link followed on the way or at its name (CPictureFile), and
// reads or rewrites that opening only: a link a supplier's folder brings, or one put at a
// file's name after it was listed, lends no file of elsewhere.
#pragma once

#include <vector>

#include "foundation/PictureFile.h"
#include "platform/base/String.h"

class CVouchedFileRows {
 public:
  // The rows added from now until EndFolder are the folder's files.
  void BeginFolder(const CString& folder) { m_folder = folder; }
  void EndFolder() { m_folder.Empty(); }
  // Notes the row (rows are appended in order) with the folder that vouches for its file.
  void Added(int row, const CString& path);
  // Opens the row's file (the path the row shows) beneath its folder; false when there is
  // none or it is refused.
  bool Open(int row, const CString& path, CPictureFile& file,
            CPictureFile::Content content = CPictureFile::Content::kPicture) const;

 private:
  std::vector<CString> m_folders;
  CString m_folder;
};
