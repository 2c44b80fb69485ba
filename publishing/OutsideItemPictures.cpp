/*
 * Collects the local picture paths of a list of items into one COutsidePictures and then asks
 * about them in a single call. For each item the record step reads picture columns from the
 * database, while the description step has the description manager list the paths. Both add to the
 * same collection, so the question has to wait until the loop is done.
 */
#include "publishing/OutsideItemPictures.h"

#include <vector>

#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "pictures/DescImageManager.h"
#include "pictures/OutsidePicturesQuestion.h"
#include "service/ServiceHost.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

namespace {

// Only the first five rows of an item's picture list are ever sent.
const char kPictureRowsSent[] = " order by position asc limit 5";

void NoteLocal(COutsidePictures& outside, const CString& path) {
  if (IsLocalFilePath(path)) outside.Note(path);
}

void NoteRecordPictures(COutsidePictures& outside, CLocalDB& db, int listKind, const CGoodsNumIID& numIid) {
  CGoodsInfo item;
  if (db.GetItemColumns(numIid, listKind, "num_iid,picfilepath", &item) > 0) NoteLocal(outside, item.picfilepath);
  // List kinds up to 15 read the local_ tables and higher ones the others: 15 gives local_itemimg,
  // 16 gives itemimg.
  bool local = listKind <= 15;
  const struct {
    const char* table;
    const char* order;
  } tables[] = {{local ? "local_itemimg" : "itemimg", kPictureRowsSent},
                {local ? "local_itempropimg" : "itempropimg", ""}};
  for (const auto& t : tables) {
    CppSQLite3Table rows = db.UserGetTable(CString("select filepath from ") + t.table + " where num_iid=" +
                                           SqlQuote(numIid.ToString()) + t.order + ";");
    for (int r = 0; r < rows.NumRows(); ++r) {
      rows.SetRow(r);
      // These tables hold filepath as Base64, so it must be decoded before the local path test;
      // picfilepath above is passed on as read.
      NoteLocal(outside, Base64DecodeString(rows.GetStringField(0, "")));
    }
  }
}

void NoteDescPictures(COutsidePictures& outside, CLocalDB& db, int listKind, const CGoodsNumIID& numIid,
                      int descMode) {
  std::vector<CString> paths;
  g_descImageManager.ListLocalPictures(descMode, db.GetItemDesc(numIid, listKind), paths);
  // The mobile description is read in mode 4 whatever descMode is; descMode selects only how the
  // PC description is read.
  g_descImageManager.ListLocalPictures(4, db.GetItemWirelessDesc(numIid, listKind), paths);
  for (const CString& path : paths) outside.Note(path);
}

}  // namespace

void AskAboutOutsideItemPictures(HWND owner, CLocalDB& db, int listKind, const CArray<CGoodsNumIID>& items,
                                 bool records, int descMode) {
  // With neither records nor a description mode there is nothing to collect, so the database is
  // not read.
  if (!owner || (!records && !descMode)) return;
  COutsidePictures outside(GetServiceHost().UserDataDir());
  for (INT_PTR i = 0; i < items.GetSize(); ++i) {
    if (records) NoteRecordPictures(outside, db, listKind, items[i]);
    if (descMode) NoteDescPictures(outside, db, listKind, items[i], descMode);
  }
  AskAboutOutsidePictures(owner, "待上传的宝贝", outside);
}
