// Table imgfolder of the account's system database: the picture folders the seller registered
// for the folder builder and the batch main-picture replacement, one row per folder (id,
// foldername, subname: its keywords, folderpath, type: 1 template folder, else product
// folder). The builder creates the table when it is missing. Every value goes into its
// statement bound, so names and keywords with quotes are stored as they are. A failed
// statement is logged and reads as no rows.
#pragma once

#include <vector>

#include "platform/base/String.h"

struct ImgFolderRow {
  int id = 0;
  CString foldername;
  CString subname;
  CString folderpath;
  int type = 0;
};

class CImgFolderTable {
 public:
  static void CreateIfMissing();
  // Every row in the store's order; with type 0 or 1 only the rows of that type.
  static std::vector<ImgFolderRow> ReadRows(int type = -1);
  // The row of the id; false when there is none.
  static bool ReadRow(int id, ImgFolderRow& row);
  // The new row's id, 0 when it could not be stored.
  static int Insert(const CString& foldername, const CString& subname, const CString& folderpath, int type);
  static void SetKeywords(int id, const CString& subname);
  static void Delete(int id);
};
