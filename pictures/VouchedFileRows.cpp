#include "pictures/VouchedFileRows.h"

#include <algorithm>

void CVouchedFileRows::Added(int row, const CString& path) {
  if (row < 0) return;
  m_folders.resize(std::max(m_folders.size(), size_t(row) + 1));
  // A picked file is vouched for by its own folder: a link at its name is still refused.
  m_folders[size_t(row)] = m_folder.IsEmpty() ? path.Left(std::max(path.ReverseFind('/'), 0)) : m_folder;
}

bool CVouchedFileRows::Open(int row, const CString& path, CPictureFile& file, CPictureFile::Content content) const {
  file.Close();
  if (row < 0 || size_t(row) >= m_folders.size() || m_folders[size_t(row)].IsEmpty()) return false;
  return file.OpenInside(m_folders[size_t(row)], path, CPictureFile::FolderLink::kFollowed, content);
}
