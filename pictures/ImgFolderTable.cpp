#include "pictures/ImgFolderTable.h"

#include <functional>
#include <initializer_list>

#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "store/StoreLog.h"

namespace {

const char kImgFolderColumns[] = "select id,foldername,subname,folderpath,type from imgfolder";

// A bound value of a statement: a text or a number.
struct ImgFolderValue {
  const char* text = nullptr;
  int number = 0;
  ImgFolderValue(const CString& t) : text(t.GetString()) {}
  ImgFolderValue(int n) : number(n) {}
};

// Runs one statement on the system connection under its lock; visit sees each row of a
// query. False when the statement failed (it is logged).
bool RunImgFolderStatement(const char* sql, std::initializer_list<ImgFolderValue> values,
                           const std::function<void(CppSQLite3Query&)>& visit = nullptr,
                           sqlite_int64* lastRowId = nullptr) {
  CLocalDB* db = GetStoreLocalDB();
  if (!db) return false;
  CSQLite3DBEx& sys = db->SystemDB();
  CDBLockGuard lock(sys);
  try {
    CppSQLite3Statement st = sys.CompileStatement(sql);
    int i = 1;
    for (const ImgFolderValue& v : values) {
      if (v.text) st.Bind(i++, v.text);
      else st.Bind(i++, v.number);
    }
    if (visit) {
      for (CppSQLite3Query q = st.ExecQuery(); !q.Eof(); q.NextRow()) visit(q);
    } else {
      st.ExecDML();
    }
    if (lastRowId) *lastRowId = sys.LastRowId();
    return true;
  } catch (...) {
    StoreLogFailedSql(sql);
    return false;
  }
}

ImgFolderRow ImgFolderRowOf(CppSQLite3Query& q) {
  ImgFolderRow row;
  row.id = q.GetIntField(0, 0);
  row.foldername = q.GetStringField(1, "");
  row.subname = q.GetStringField(2, "");
  row.folderpath = q.GetStringField(3, "");
  row.type = q.GetIntField(4, 0);
  return row;
}

}  // namespace

void CImgFolderTable::CreateIfMissing() {
  RunImgFolderStatement(
      "create table if not exists imgfolder(id integer primary key, foldername varchar(256), "
      "subname varchar(1024), folderpath varchar(1024), type integer);",
      {});
}

std::vector<ImgFolderRow> CImgFolderTable::ReadRows(int type) {
  std::vector<ImgFolderRow> rows;
  auto keep = [&](CppSQLite3Query& q) { rows.push_back(ImgFolderRowOf(q)); };
  if (type < 0) RunImgFolderStatement(CString(kImgFolderColumns) + ";", {}, keep);
  else RunImgFolderStatement(CString(kImgFolderColumns) + " where type=?;", {type}, keep);
  return rows;
}

bool CImgFolderTable::ReadRow(int id, ImgFolderRow& row) {
  bool found = false;
  RunImgFolderStatement(CString(kImgFolderColumns) + " where id=?;", {id}, [&](CppSQLite3Query& q) {
    if (!found) row = ImgFolderRowOf(q);
    found = true;
  });
  return found;
}

int CImgFolderTable::Insert(const CString& foldername, const CString& subname, const CString& folderpath, int type) {
  sqlite_int64 id = 0;
  if (!RunImgFolderStatement("insert into imgfolder(foldername,subname,folderpath,type) values(?,?,?,?);",
                             {foldername, subname, folderpath, type}, nullptr, &id))
    return 0;
  return static_cast<int>(id);
}

void CImgFolderTable::SetKeywords(int id, const CString& subname) {
  RunImgFolderStatement("update imgfolder set subname=? where id=?;", {subname, id});
}

void CImgFolderTable::Delete(int id) { RunImgFolderStatement("delete from imgfolder where id=?;", {id}); }
