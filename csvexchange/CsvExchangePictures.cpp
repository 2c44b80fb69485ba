// The pictures of an imported package row: the package folder's files (matched in any case,
// as on Windows), local files and web addresses, stored as the item's picture rows.
#include "csvexchange/CsvExchangeDB.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/CsvPackageFormat.h"
#include "foundation/FileUtil.h"
#include "foundation/LocalDescPictures.h"
#include "foundation/PictureFile.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "platform/kernel/Wait.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

namespace {

const char* const kExtensions[] = {".tbi", ".jpg", ".gif", ".png", ".bmp"};

// The extension of a code of FindPackagePictureExtension.
const char* ExtensionOf(int code) {
  if (code >= 1 && code <= 5) return kExtensions[code - 1];
  if (code == 11 || code == 12) return "";
  return ".tbi";
}

// The file the path names, its name matched in any case; empty when there is none (or it is
// a folder). The exact name is tried first: listing the folder is the slow road.
CString ExistingFile(const CString& path, DWORD* size = nullptr) {
  CString actual;
  DWORD attributes = GetFileAttributes(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return CString();
    actual = path;
  } else {
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE) return CString();
    FindClose(find);
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsOneEntryName(found.cFileName)) return CString();
    int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    actual = path.Left(slash + 1) + found.cFileName;
  }
  if (size) *size = GetFileSizeByName(actual);
  return actual;
}


// The code and the file it found.
int FindPicture(const CString& path, CString* actual) {
  int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  int dot = path.ReverseFind('.');
  // Only a '.' of the file's own name counts (not one of a folder).
  if (dot > slash + 1 && path.GetLength() > 5) {
    DWORD size = 0;
    CString file = ExistingFile(path, &size);
    if (!file.IsEmpty() && size > 0) {
      CString tail = path.Right(4);
      for (const char* ext : kExtensions)
        if (tail.CompareNoCase(ext) == 0) {
          if (actual) *actual = file;
          return 11;
        }
      if (actual) *actual = file;
      return 12;
    }
  }
  for (int code = 1; code <= 5; ++code) {
    DWORD size = 0;
    CString file = ExistingFile(path + ExtensionOf(code), &size);
    if (!file.IsEmpty() && size > 0) {
      if (actual) *actual = file;
      return code;
    }
  }
  return 0;
}

bool IsWebAddress(const CString& address) { return address.Left(4).CompareNoCase("http") == 0; }

// A local file in an address: an absolute path (where Windows tests for a drive letter).
bool IsLocalPath(const CString& address) { return address.Left(1) == "/"; }

}  // namespace

bool IsPictureFileContent(const char* path) {
  unsigned char head[8] = {};
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD read = 0;
  BOOL ok = ReadFile(file, head, sizeof head, &read, nullptr);
  CloseHandle(file);
  if (!ok || read < 4) return false;
  return (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) || memcmp(head, "\x89PNG", 4) == 0 ||
         memcmp(head, "GIF8", 4) == 0 || (head[0] == 'B' && head[1] == 'M');
}

DWORD CCsvExchangeDB::GetPictureFileSize(const char* path) { return GetFileSizeByName(path); }

int CCsvExchangeDB::FindPackagePictureExtension(const char* path) { return FindPicture(path ? path : "", nullptr); }

CString CCsvExchangeDB::ResolvePackagePicture(const char* path) {
  CString actual;
  if (FindPicture(path ? path : "", &actual) == 0) return CString();
  return GetPictureFileSize(actual) >= 1024 ? actual : CString();
}

bool IsFileInsideFolder(const char* path, const char* folder) {
  CPictureFile picture;
  return path && folder && picture.OpenInside(folder, path, CPictureFile::FolderLink::kRefused);
}

void DropLocalPicturesOfDescriptions(CGoodsInfo& goods, std::vector<CString>* dropped) {
  DropLocalDescPictures(goods.desc, dropped);
  DropLocalWapDescPictures(goods.wireless_desc, dropped);
}

bool CCsvExchangeDB::CopyPicture(const CString& source, const CString& target, const char* folder) {
  // Copied pictures are uploaded to the seller's public picture space: only a picture of the
  // package's folder is taken, opened beneath it with no link on the way (the folder's own
  // included), and it is copied from the file opened (a link swapped in after the checks by
  // name is not followed).
  CPictureFile picture;
  if (source.IsEmpty() || target.IsEmpty() ||
      !picture.OpenInside(folder, source, CPictureFile::FolderLink::kRefused))
    return false;
  CreateDirectoryPath(target);
  return picture.CopyTo(target);
}

int CCsvExchangeDB::ImportPackagePictures(const char* folder, CGoodsInfo& goods, int mode) {
  CString number = goods.num_iid.ToString();
  int state = StateOf(mode);
  if (mode != 1) {
    // Both tables in one unit: a row the import does not store again stays marked.
    CString quoted = SqlQuote(number);
    m_db.UserDB().RunAtomic([&] {
      m_db.UserExecDML("update itemimg set state=1 where num_iid=" + quoted + ";");
      return m_db.UserExecDML("update itempropimg set state=1 where num_iid=" + quoted + ";");
    });
  }
  std::vector<CNumberedPictureEntry> entries = ParsePictureCell(goods.picfilepath);
  // The cell is no file: the main picture sets picfilepath below, or nothing does.
  goods.picfilepath.Empty();
  int code = 0;
  for (const CNumberedPictureEntry& numbered : entries) {
    const CPackagePictureEntry& e = numbered.entry;
    if (e.kind == 0) continue;
    CString file;
    if (!e.name.IsEmpty()) {
      CString base = CString(folder) + e.name;
      if (code == 0) code = FindPicture(base, nullptr);
      file = ExistingFile(base + ExtensionOf(code));
      // Only the package's own files: a link of its folder may lead anywhere.
      if (!file.IsEmpty() && !IsFileInsideFolder(file, folder)) {
        CProgramLog::Error("导入CSV：宝贝\"%s\"的图片%s不是数据包文件夹中的文件，未导入", goods.title.GetString(),
                           file.GetString());
        file.Empty();
      }
    }
    bool web = false;
    CString address = e.address;
    // A picture of fewer than 1024 bytes counts as missing.
    if (file.IsEmpty() || GetPictureFileSize(file) < 1024) {
      file.Empty();
      if (IsLocalPath(address)) {
        // A file the package names by its path is taken only from inside its folder.
        if (IsFileInsideFolder(address, folder) && GetPictureFileSize(address) > 1024) {
          file = address;
        } else {
          CProgramLog::Error("导入CSV：宝贝\"%s\"的图片%s不在数据包文件夹中，未导入", goods.title.GetString(),
                             address.GetString());
        }
        address.Empty();
      } else if (IsWebAddress(address)) {
        web = true;
      }
    }
    if (e.kind == 2) {
      CString id;
      id.Format("%d", numbered.number);
      if (web) {
        if (mode == 1) m_db.SaveLocalItemPropImage(number, e.address, "", e.properties, id);
        else m_db.SaveItemPropImage(number, e.address, "", id, e.properties);
        continue;
      }
      CString copy = m_host.MakePropPicturePath(state, number, 1, id);
      if (!CopyPicture(file, copy, folder)) continue;
      if (mode == 1) m_db.SaveLocalItemPropImage(number, "", copy, e.properties, id);
      else m_db.SaveItemPropImage(number, "", copy, id, e.properties);
      continue;
    }
    int position = atoi(e.position);
    if (position != 0) {
      if (web) {
        if (mode == 1) m_db.SaveLocalItemImage(number, e.address, "", position);
        else m_db.SaveItemImage(number, e.address, "", position, e.position);
        continue;
      }
      CString copy = m_host.MakePropPicturePath(state, number, 0, e.position);
      if (!CopyPicture(file, copy, folder)) continue;
      if (mode == 1) m_db.SaveLocalItemImage(number, "", copy, position);
      else m_db.SaveItemImage(number, "", copy, position, e.position);
      continue;
    }
    if (web) {
      goods.picfilepath = e.address;
      goods.pic_md5.Empty();
      if (mode == 1) m_db.SaveLocalItemImage(number, e.address, "", 0);
      else m_db.SaveItemImage(number, e.address, "", 0, nullptr);
      continue;
    }
    CString copy = m_host.MakePicturePath(state, number);
    if (CopyPicture(file, copy, folder)) {
      goods.picfilepath = copy;
      goods.pic_md5 = GetFileMD5String(copy);
      if (mode == 1) m_db.SaveLocalItemImage(number, "", copy, 0);
      else m_db.SaveItemImage(number, "", copy, 0, nullptr);
    } else {
      goods.picfilepath.Empty();
      goods.pic_md5.Empty();
      if (mode == 1) m_db.SaveLocalItemImage(number, address, "", 0);
      else m_db.SaveItemImage(number, address, "", 0, nullptr);
    }
  }
  return 1;
}

int CCsvExchangeDB::SetMainImageState(const char* path, CGoodsInfo& goods, int mode) {
  CString number = goods.num_iid.ToString();
  if (mode != 1) {
    CString sql;
    sql.Format("update itemimg set state=1 where num_iid=%s and position=0;", SqlQuote(number).GetString());
    m_db.UserExecDML(sql);
  }
  if (mode == 1) m_db.SaveLocalItemImage(number, "", path, 0);
  else m_db.SaveItemImage(number, "", path, 0, nullptr);
  return 1;
}
