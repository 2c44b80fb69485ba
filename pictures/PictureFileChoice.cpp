#include "pictures/PictureFileChoice.h"

#include "pictures/FolderListing.h"
#include "pictures/PicturesHost.h"
#include "platform/ui/FileDialog.h"

namespace {

// Characters of the chooser's answer: the folder and many names.
const DWORD kPictureChooserBuffer = 20801;

}  // namespace

std::vector<CString> ChoosePictureFiles(LPCSTR title) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_EXPLORER,
                     "JPG文件(*.JPG)|*.JPG|PNG文件(*.PNG)|*.PNG|BMP文件(*.BMP)|*.BMP|tbi文件(*.tbi)|*.tbi|所有文件(*.*)|*.*||",
                     GetPicturesMainWindow());
  dialog.m_ofn.lpstrTitle = title;
  std::vector<char> buffer(kPictureChooserBuffer, '\0');
  dialog.m_ofn.lpstrFile = buffer.data();
  dialog.m_ofn.nMaxFile = kPictureChooserBuffer;
  std::vector<CString> paths;
  if (dialog.DoModal() != IDOK) return paths;
  for (POSITION pos = dialog.GetStartPosition(); pos;) paths.push_back(dialog.GetNextPathName(pos));
  return paths;
}

CString ChoosePictureFolder(CWnd* owner, LPCSTR title) {
  CXTPBrowseDialog browse(owner);
  browse.SetTitle(title);
  if (browse.DoModal() != IDOK) return CString();
  return browse.GetSelPath();
}

std::vector<CString> FolderFilePaths(const CString& folder) {
  std::vector<CString> paths;
  CFolderListing listing(folder);
  WIN32_FIND_DATA entry;
  while (listing.Next(entry)) {
    if (!CFolderListing::IsFolder(entry)) paths.push_back(listing.PathOf(entry));
  }
  return paths;
}

CString PictureTitleOf(const CString& name) {
  int dot = name.ReverseFind('.');
  return dot > 0 ? name.Left(dot) : name;
}
