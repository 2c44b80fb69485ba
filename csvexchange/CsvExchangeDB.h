#pragma once
// The CSV exchange's operations of the database manager: the seller CSV package written from
// items of the store (with its picture folder) and read back as new local items or over
// listed ones, and the picture exports (main picture files, link lists). They run on the
// marketplace service's worker; the exports report to a progress window, the import to a
// task row. Texts are GBK; files are found and written through the platform layer.

#include <vector>

#include "csvexchange/ImportedPackages.h"
#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CCsvRow;
class CGoodsInfo;
class CLocalDB;
class CNotifyContext;
class ICsvExchangeHost;

class CCsvExchangeDB {
 public:
  CCsvExchangeDB(CLocalDB& db, ICsvExchangeHost& host) : m_db(db), m_host(host) {}

  // ---- export (kind: the item_state of the list, or a band value) ----
  // 1 when the package was written (also when cancelled), 0 when the file cannot be created;
  // rows, when given, receives the number of item rows written.
  int ExportCsvPackage(int kind, const CArray<CGoodsNumIID>& items, const char* path, HWND progress, HANDLE cancel,
                       int* rows = nullptr);
  // The item's picture cell; copies its pictures into the folder (ending in a separator).
  CString ExportPackagePictures(const CGoodsInfo& goods, const char* folder);
  int ExportMainPictureFiles(int kind, const CArray<CGoodsNumIID>& items, const char* folder, HWND progress,
                             HANDLE cancel);
  int ExportMainPictureLinks(int kind, const CArray<CGoodsNumIID>& items, const char* path, HWND progress,
                             HANDLE cancel);
  int ExportPropPictureLinks(int kind, const CArray<CGoodsNumIID>& items, const char* path, HWND progress,
                             HANDLE cancel);

  // ---- import (mode 1: add as new local items, 0: overwrite listed items) ----
  // All results go to the task row; the job's reference on the context is released.
  void ImportCsvPackage(const char* path, int mode, CNotifyContext* notify, HANDLE cancel);
  // Stores the picture rows and files of the record's picture cell (in picfilepath); sets
  // picfilepath and pic_md5 from the main picture. 1.
  int ImportPackagePictures(const char* folder, CGoodsInfo& goods, int mode);
  // Stores the file as the item's main picture row (position 0). 1.
  int SetMainImageState(const char* path, CGoodsInfo& goods, int mode);
  // The path of an existing picture file of at least 1024 bytes for a package picture path
  // without or with extension; empty otherwise.
  static CString ResolvePackagePicture(const char* path);
  // 11 (the path names a picture file with its extension), 12 (a file of another name), 1-5
  // (.tbi .jpg .gif .png .bmp appended), 0 (none). Names match in any case, as on Windows.
  static int FindPackagePictureExtension(const char* path);
  // The file's size (low 32 bits), 0 when it cannot be opened.
  static DWORD GetPictureFileSize(const char* path);

 private:
  struct ImportState;
  void WriteExportRow(class CPackageWriter& out, int kind, const CGoodsInfo& goods, const char* folder);
  CString PictureColumn(const CGoodsInfo& goods, const char* folder);
  int ExportLinks(bool props, int kind, const CArray<CGoodsNumIID>& items, const char* path, HWND progress,
                  HANDLE cancel);
  bool ResumePoint(CImportedPackages& packages, const CImportedPackages::Package& package, size_t total,
                   int64_t& id, size_t& skip);
  // One data row into a record; false when the row is reported failed.
  bool ImportRow(ImportState& state, const CCsvRow& row);
  void ImportPicPathCell(ImportState& state, CGoodsInfo& goods, CString cell);
  // Copies a picture file of the package's folder into the account's folders; false when it
  // is no picture, lies elsewhere or the copy fails.
  bool CopyPicture(const CString& source, const CString& target, const char* folder);
  int StateOf(int mode) const { return mode == 1 ? 4 : 8192; }

  CLocalDB& m_db;
  ICsvExchangeHost& m_host;
};

// The path with everything from the last '.' of its file name removed (a '.' that begins the
// name is kept); used for the package's picture folder.
CString PathWithoutExtension(const CString& path);
// True when the file's first bytes show a JPEG, PNG, GIF or BMP picture.
bool IsPictureFileContent(const char* path);
// True when the path is spelled below the folder and opens there as a picture with no link on
// the way, the folder itself included (CPictureFile::OpenInside with FolderLink::kRefused): a
// package made by someone else gives only its own files, never one its links lead out to, and
// a picture folder that is itself a link lends nothing.
bool IsFileInsideFolder(const char* path, const char* folder);
// Drops the local pictures of a description and a mobile description that come from outside
// (see foundation/LocalDescPictures.h); the dropped addresses are appended to `dropped`.
void DropLocalPicturesOfDescriptions(CGoodsInfo& goods, std::vector<CString>* dropped);
