#include "pictures/ImgFolderBuilderWorkProcDlg.h"

#include <memory>

#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"
#include "pictures/FolderListing.h"
#include "pictures/ImageHelper.h"
#include "pictures/ImgFolderTable.h"
#include "platform/base/Profile.h"

namespace {

// The folders of one type, the row read last first.
std::vector<CImgFolderBuilder::CImgFolderBuilderWorkProcDlg::Folder> BuilderFoldersOfType(int type) {
  std::vector<CImgFolderBuilder::CImgFolderBuilderWorkProcDlg::Folder> folders;
  std::vector<ImgFolderRow> rows = CImgFolderTable::ReadRows(type);
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) folders.push_back({row->id, row->folderpath});
  return folders;
}

// A private copy of a file of a folder the seller registered, made from the file opened beneath
// that folder with no link followed (CPictureFile): what is composed is that file, never one a
// link put at its name leads to. Null when it does not open.
std::unique_ptr<CPictureUploadCopy> OpenedCopy(const CString& folder, const CString& path) {
  CPictureFile picture;
  if (!picture.OpenInside(folder, path, CPictureFile::FolderLink::kFollowed, CPictureFile::Content::kAny)) return nullptr;
  auto copy = std::make_unique<CPictureUploadCopy>(picture, TemporaryFolder(), path);
  if (copy->Path().IsEmpty()) return nullptr;
  return copy;
}

}  // namespace

void CImgFolderBuilder::CImgFolderBuilderWorkProcDlg::OnPrepareWork() {
  m_templates = BuilderFoldersOfType(1);
  m_products = BuilderFoldersOfType(0);
  m_root = GetModuleDir() + "imagedata/";
  CString ini = GetModuleDir() + "buildimg.ini";
  m_boxX = static_cast<int>(GetPrivateProfileInt("system", "x", 0, ini));
  m_boxY = static_cast<int>(GetPrivateProfileInt("system", "y", 0, ini));
  m_boxWidth = static_cast<int>(GetPrivateProfileInt("system", "width", 380, ini));
  m_boxHeight = static_cast<int>(GetPrivateProfileInt("system", "height", 380, ini));
}

CString CImgFolderBuilder::CImgFolderBuilderWorkProcDlg::ProductFolder(int productId, const CString& kind) const {
  CString folder;
  folder.Format("%sp%d/%s/", m_root.GetString(), productId, kind.GetString());
  CreateDirectoryPath(folder);
  return folder;
}

void CImgFolderBuilder::CImgFolderBuilderWorkProcDlg::ComposeTemplateFile(int templateId, const CString& templatePath,
                                                                          const CString& templateTitle) {
  CString kind;
  kind.Format("m%d", templateId);
  for (const Folder& product : m_products) {
    CString folder = ProductFolder(product.id, kind);
    CFolderListing listing(product.path);
    WIN32_FIND_DATA entry;
    while (listing.Next(entry)) {
      if (CFolderListing::IsFolder(entry)) continue;
      CString output = folder + templateTitle + "_" + FileTitleOf(entry.cFileName) + ".jpg";
      SetStatusText(output);
      std::unique_ptr<CPictureUploadCopy> picture = OpenedCopy(product.path, listing.PathOf(entry));
      if (picture)
        g_imageHelper.ComposeProductOnTemplateFile(templatePath, m_boxX, m_boxY, m_boxWidth, m_boxHeight,
                                                   picture->Path(), output);
    }
  }
}

void CImgFolderBuilder::CImgFolderBuilderWorkProcDlg::DoWork() {
  SetRange(0, static_cast<int>(m_templates.size()));
  for (size_t i = 0; i < m_templates.size(); ++i) {
    SetPos(static_cast<int>(i));
    CFolderListing listing(m_templates[i].path);
    WIN32_FIND_DATA entry;
    while (listing.Next(entry)) {
      if (CFolderListing::IsFolder(entry)) continue;
      std::unique_ptr<CPictureUploadCopy> picture = OpenedCopy(m_templates[i].path, listing.PathOf(entry));
      if (picture) ComposeTemplateFile(m_templates[i].id, picture->Path(), FileTitleOf(entry.cFileName));
    }
  }
  for (const Folder& product : m_products) {
    CString folder = ProductFolder(product.id, "b");
    CFolderListing listing(product.path);
    WIN32_FIND_DATA entry;
    while (listing.Next(entry)) {
      if (CFolderListing::IsFolder(entry)) continue;
      CString output = folder + "0_" + FileTitleOf(entry.cFileName) + ".jpg";
      SetStatusText(output);
      std::unique_ptr<CPictureUploadCopy> picture = OpenedCopy(product.path, listing.PathOf(entry));
      if (picture) g_imageHelper.PadImageToSquareFile(picture->Path(), output);
    }
  }
}
