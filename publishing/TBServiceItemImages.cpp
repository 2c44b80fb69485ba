// The picture steps of the upload tasks: an item's pictures sent to its online item (kind
// 0x80000), the 1:1 main pictures (kind 0x80000200), the anti-theft pictures (kind
// 0x80000001), the joint requests and the replacement of a picture by a file; and the
// routines nothing calls yet (the main picture from a file or an address, a published item
// stored under its new number, the fission pictures joined to their item).
#include "service/TBService.h"

#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"
#include "foundation/TempFileWithExtension.h"
#include "foundation/NotifyContext.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "foundation/UrlCoding.h"
#include "pictures/ImageHelper.h"
#include "platform/base/FileApi.h"
#include "publishing/CustomSaleProperty.h"
#include "publishing/SchemaFieldMask.h"
#include "service/PublishTexts.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "store/ItemPicturePath.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "transport/TopResponse.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

const int kLocalItemState = 1;
const int kOnSaleItemState = 8192;
const int kImagesFailedEditState = 14;
const int kPictureRowsLooked = 5;
const char kEmptyPictureText[] = "宝贝图片为空或文件不存在";
const char kNoPicturesText[] = "下载宝贝时没有勾选宝贝多图下载";

CLocalDB* ItemImagesDb() { return GetServiceHost().LocalDB(); }

void SendText(CNotifyContext* ctx, UINT message, const char* text) {
  CNotifyContext::SendNotify(ctx, message, reinterpret_cast<LPARAM>(text));
}

bool IsOwnPicture(const CString& url) {
  CString owner, name;
  return GetServiceHost().ParseCdnImageUrl(url, owner, name) && owner == GetServiceHost().SellerUserId();
}

// Only files that load as pictures are ever read into a request.
bool IsPictureToSend(const CString& path) {
  return IsLocalFilePath(path) && FileExists(path) && GetServiceHost().PictureFileLoads(path);
}

// A local picture a row or the item names, judged once (foundation/ChosenPictures.h): its
// Path() is the copy of the file judged, empty when the seller did not choose it (logged with
// the item) or it is no picture. The request keeps it until its reply is done.
std::shared_ptr<CChosenPictureUpload> ChosenItemPicture(const CString& path, const char* numIid) {
  return std::make_shared<CChosenPictureUpload>(GetServiceHost().UserDataDir(), path, numIid);
}

// A temporary picture file; a name that could not be made is logged.
struct CTempPicture : CTempFileWithExtension {
  explicit CTempPicture(const char* extension) : CTempFileWithExtension(extension) {
    if (Path().GetLength() <= 4) CProgramLog::Error("生成临时文件%d错误", 0);
  }
};

// The downloaded file of a row of the online item's pictures (kind: item or property row).
CString RowPictureFile(const CString& numIid, int kind, const char* id) {
  return GetServiceHost().MakePropPicturePath(kOnSaleItemState, numIid, kind, id);
}

// The online item's picture rows of the table in position order (none without a database).
CppSQLite3Table OnlinePictureRows(const char* columns, const char* table, const CString& numIid) {
  CLocalDB* db = ItemImagesDb();
  if (!db) return CppSQLite3Table();
  return db->UserGetTable(CString("select ") + columns + " from " + table + " where num_iid=" + SqlQuote(numIid) +
                          " order by position asc;");
}

// The joint requests go on the second pool with the gateway of the picture requests.
CTopRequest JointRequest(CNotifyContext* notify, int runHere) {
  CTopRequest r;
  r.notify = notify;
  r.gateway = kGatewaySku;
  r.mode = kPostSecondPool;
  r.runHere = runHere;
  r.doneMessage = WM_UPLOAD_STEP_FINISHED;
  return r;
}

// The block of a picture replacement.
struct CReplaceImgParam : CTopCallbackParam {
  int runHere = 0;
  int isMajor = 0;
  CString pictureId, replacedId, path;
};

}  // namespace

// ---- joints -----------------------------------------------------------------------------------

int32_t CTBService::JointItemImage(const CGoodsNumIID& numIid, const char* pictureId, const char* picPath,
                                   const char* filePath, int isMajor, int position, CNotifyContext* notify,
                                   int runHere) {
  auto* p = new CJointImgParam;
  p->num_iid = numIid;
  p->position = position;
  p->path = filePath ? filePath : "";
  return SendTopRequest(JointRequest(notify, runHere), [&] {
    if (!picPath || !*picPath) return CString();
    return MakeJointImgRequest(numIid.ToString(), pictureId, picPath, isMajor, 0, position, 0);
  }, p, OnItemJointImg);
}

int32_t CTBService::JointPropImage(const CGoodsNumIID& numIid, const char* properties, const char* pictureId,
                                   const char* picPath, int position, CNotifyContext* notify, int runHere) {
  auto* p = new CTopCallbackParam;
  p->num_iid = numIid;
  return SendTopRequest(JointRequest(notify, runHere), [&] {
    if (!picPath || !*picPath) return CString();
    return MakeJointPropImgRequest(numIid.ToString(), pictureId, properties, picPath, position);
  }, p, OnItemJointPropImg);
}

// ---- kind 0x80000: the item's pictures to its online item --------------------------------------

int CTBService::UploadItemImages(int kinds, int listKind, const char* numIid, const char* marketNumIid,
                                 CNotifyContext* notify, int runHere) {
  CLocalDB* db = ItemImagesDb();
  if (!db || !SqlIsDecimal(numIid)) return 0;
  CGoodsNumIID market;
  market.SetFromString(marketNumIid);
  bool online = listKind > 15;
  int examined = 0;
  if (kinds & 4) {
    const char* table = online ? "itemimg" : "local_itemimg";
    CppSQLite3Table rows = db->UserGetTable(CString("select id,filepath,position,url from ") + table +
                                            " where num_iid=" + SqlQuote(numIid) + " order by position asc;");
    int count = std::min(rows.NumRows(), kPictureRowsLooked);
    for (int r = 0; r < count; ++r, ++examined) {
      rows.SetRow(r);
      CString id = rows.GetStringField(0, ""), position = rows.GetStringField(2, "");
      CString url = rows.GetStringField(3, "");
      CString path = Base64DecodeString(rows.GetStringField(1, ""));
      if (atoi(position) == 0 || path.IsEmpty()) continue;
      if (!IsLocalFilePath(path)) {
        CString picPath = GetImagePathFromUrl(path);
        if (!picPath.IsEmpty()) JointItemImage(market, id, picPath, "", 0, atoi(position), notify, runHere);
      } else if (!online && IsOwnPicture(url)) {
        JointItemImage(market, id, GetImagePathFromUrl(url), path, 0, atoi(position), notify, runHere);
      } else if (auto chosen = ChosenItemPicture(path, numIid); IsPictureToSend(chosen->Path())) {
        UploadItemImage(market, online ? id.GetString() : nullptr, position, 0, 0, chosen->Path(), notify, runHere,
                        chosen);
      }
    }
  }
  if (kinds & 8) {
    const char* table = online ? "itempropimg" : "local_itempropimg";
    CppSQLite3Table rows = db->UserGetTable(CString("select id,filepath,position,properties,url from ") + table +
                                            " where num_iid=" + SqlQuote(numIid) + ";");
    CString localCpv, onlineCpv;
    if (!online) {
      CGoodsNumIID local;
      local.SetFromString(numIid);
      CGoodsInfo localItem, onlineItem;
      if (db->GetItem(local, kLocalItemState, &localItem) > 0) localCpv = localItem.input_custom_cpv;
      if (db->GetItem(market, 16, &onlineItem) > 0) onlineCpv = onlineItem.input_custom_cpv;
    }
    for (int r = 0; r < rows.NumRows(); ++r) {
      rows.SetRow(r);
      CString path = Base64DecodeString(rows.GetStringField(1, ""));
      if (path.IsEmpty()) continue;
      ++examined;
      CString id = rows.GetStringField(0, ""), url = rows.GetStringField(4, "");
      CString properties = rows.GetStringField(3, "");
      if (!online) properties = MapCustomSaleProperty(properties, localCpv, onlineCpv);
      if (!IsLocalFilePath(path)) {
        JointPropImage(market, properties, nullptr, GetImagePathFromUrl(path), -1, notify, runHere);
      } else if (!online && IsOwnPicture(url)) {
        JointPropImage(market, properties, nullptr, GetImagePathFromUrl(url), -1, notify, runHere);
      } else if (auto chosen = ChosenItemPicture(path, numIid); IsPictureToSend(chosen->Path())) {
        UploadPropImage(market, properties, online ? id.GetString() : nullptr, nullptr, chosen->Path(), notify,
                        runHere, chosen);
      }
    }
  }
  return examined;
}

// ---- kind 0x80000200: 1:1 main pictures -------------------------------------------------------

int CTBService::MakeSquareMainImage(const CGoodsNumIID& numIid, const char* categoryId, CNotifyContext* notify) {
  AddRefContext(notify);
  CLocalDB* db = ItemImagesDb();
  CString number = numIid.ToString();
  CppSQLite3Table rows = OnlinePictureRows("id,url,position", "itemimg", number);
  HANDLE cancel = notify ? notify->m_hCancelEvent : nullptr;
  if (rows.NumRows() == 0) SendText(notify, WM_UPLOAD_ITEM_FAILED, kNoPicturesText);
  int count = std::min(rows.NumRows(), kPictureRowsLooked);
  for (int r = 0; r < count; ++r) {
    rows.SetRow(r);
    CString id = rows.GetStringField(0, "");
    CString file = RowPictureFile(number, kItemPictureRow, id);
    int width = 0, height = 0;
    GetImageDimensions(file, width, height);
    if (width == 0 || width == height || width * 4 == height * 3) continue;
    CTempPicture temp(".jpg");
    CString url;
    if (g_imageHelper.PadImageToSquareFile(file, temp.Path()) <= 0) {
      SendText(notify, WM_UPLOAD_ITEM_FAILED, "生成1:1主图失败，主图图片没有下载成功");
    } else if (!UploadPictureFile(categoryId, temp.Path(), cancel, url)) {
      SendText(notify, WM_UPLOAD_ITEM_FAILED, GetLastErrorText());
    } else if (r == 0) {
      JointItemImage(numIid, nullptr, GetImagePathFromUrl(url), temp.Path(), 1, 0, notify, 1);
      if (db)
        db->UserExecDML("update items set picfilepath='',pic_path=" + SqlQuote(url) + " where num_iid=" +
                        SqlQuote(number) + ";");
    } else if (JointItemImage(numIid, nullptr, GetImagePathFromUrl(url), temp.Path(), 0, r, notify, 1) == 1) {
      // The old picture goes only once the new one is attached, so a failed join loses nothing.
      DeleteItemImage(numIid, id, notify, 1);
    }
  }
  CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
  NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
  return 0;
}

// ---- kind 0x80000001: anti-theft pictures -------------------------------------------------------

namespace {

// The composed anti-theft picture of a source file into the temporary file; false when the
// picture could not be made.
bool ComposeAntiTheft(const CAntiTheftImageOptions& o, const CString& source, const CString& target) {
  CString second = o.gifmulpictype ? o.mulfilepath : source;
  int made = o.gifimg ? g_imageHelper.MakeAntiTheftGifFile(source, o.imgreverse, o.waterfilepath, second, target)
                      : g_imageHelper.ComposeWatermarkFile(source, o.imgreverse, o.waterfilepath, TRUE, target);
  return made > 0;
}

}  // namespace

int CTBService::MakeAntiTheftImages(const CGoodsNumIID& numIid, const CAntiTheftImageOptions& options,
                                    CNotifyContext* notify) {
  AddRefContext(notify);
  CString number = numIid.ToString();
  CppSQLite3Table rows = OnlinePictureRows("id,url,position", "itemimg", number);
  if (rows.NumRows() == 0) SendText(notify, WM_UPLOAD_ITEM_FAILED, kNoPicturesText);
  int count = std::min(rows.NumRows(), kPictureRowsLooked);
  CString secondId;
  if (count > 1) {
    rows.SetRow(1);
    secondId = rows.GetStringField(0, "");
  }
  for (int r = 0; r < count; ++r) {
    // The second picture's place went to the new main picture.
    if (r == 1) continue;
    rows.SetRow(r);
    CString id = rows.GetStringField(0, "");
    CTempPicture temp(options.gifimg ? ".gif" : ".jpg");
    if (!ComposeAntiTheft(options, RowPictureFile(number, kItemPictureRow, id), temp.Path())) {
      SendText(notify, WM_UPLOAD_ITEM_FAILED, "生成防盗图失败，主图图片没有下载成功");
      continue;
    }
    if (r == 0)
      ReplaceItemImageFile(numIid, 1, id, secondId, temp.Path(), notify, 1);
    else
      ReplaceItemImageFile(numIid, 0, "", id, temp.Path(), notify, 1);
  }
  NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
  return 0;
}

int CTBService::MakeAntiTheftPropImages(const CGoodsNumIID& numIid, const CAntiTheftImageOptions& options,
                                        CNotifyContext* notify) {
  AddRefContext(notify);
  CString number = numIid.ToString();
  CppSQLite3Table rows = OnlinePictureRows("id,url,position,properties", "itempropimg", number);
  for (int r = 0; r < rows.NumRows(); ++r) {
    rows.SetRow(r);
    CString id = rows.GetStringField(0, "");
    CTempPicture temp(options.gifimg ? ".gif" : ".jpg");
    if (!ComposeAntiTheft(options, RowPictureFile(number, kPropPictureRow, id), temp.Path())) continue;
    UploadPropImage(numIid, rows.GetStringField(3, ""), id, rows.GetStringField(2, ""), temp.Path(), notify, 1);
  }
  NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
  return 0;
}

// ---- a picture replaced by a file ----------------------------------------------------------

int32_t CTBService::ReplaceItemImageFile(const CGoodsNumIID& numIid, int isMajor, const char* pictureId,
                                         const char* replacedId, const char* filePath, CNotifyContext* notify,
                                         int runHere) {
  auto* p = new CReplaceImgParam;
  p->num_iid = numIid;
  p->runHere = runHere;
  p->isMajor = isMajor;
  p->pictureId = pictureId ? pictureId : "";
  p->replacedId = replacedId ? replacedId : "";
  p->path = filePath ? filePath : "";
  CTopRequest r;
  r.notify = notify;
  r.mode = kPostMultipart;
  r.runHere = runHere;
  r.doneMessage = WM_UPLOAD_STEP_FINISHED;
  return SendTopRequest(r, [&] {
    CString body;
    if (IsPictureToSend(p->path))
      body = MakeItemImgUploadBody(numIid.ToString(), p->path, nullptr, p->replacedId, 0, 0, 0);
    if (body.IsEmpty()) SendText(notify, WM_UPLOAD_MAIN_PICTURE_TEXT, kEmptyPictureText);
    return body;
  }, p, OnItemImageReplaced);
}

int32_t CTBService::OnItemImageReplaced(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  static constexpr CTopReplyRoute kReplaceRoute{0, WM_UPLOAD_STEP_FINISHED};
  return RunTopReply<CReplaceImgParam>(code, root, user, errorText, kReplaceRoute,
                                       [](CReplaceImgParam& p, const CTopReply& reply) {
    CLocalDB* db = ItemImagesDb();
    CString number = p.num_iid.ToString();
    if (!reply.Succeeded()) {
      SendText(p.m_notify, WM_UPLOAD_ITEM_FAILED, reply.errorText);
      if (db) db->SetItemError(p.num_iid, kOnSaleItemState, reply.errorText, kImagesFailedEditState);
      return;
    }
    const char* url = reply.root ? reply.root.GetEnumValue("url", 15) : nullptr;
    const char* id = reply.root ? reply.root.GetEnumValue("id", 15) : nullptr;
    if (url && *url && id && *id) {
      if (p.isMajor && p.m_service)
        p.m_service->JointItemImage(p.num_iid, p.pictureId, GetImagePathFromUrl(url), "", 1, 0, p.m_notify,
                                    p.runHere);
      if (db && !p.replacedId.IsEmpty())
        db->UserExecDML("update itemimg set id=" + SqlQuote(id) + ",url=" + SqlQuote(url) + " where num_iid=" +
                        SqlQuote(number) + " and id=" + SqlQuote(p.replacedId) + ";");
      if (db) db->UserExecDML("update items set local_groupid=1 where num_iid=" + SqlQuote(number) + ";");
    }
    CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
  });
}

// ---- routines nothing calls yet -------------------------------------------------------------

int32_t CTBService::SetItemMainImage(const CGoodsNumIID& numIid, const char* fileOrAddress, CNotifyContext* notify,
                                     int runHere) {
  CString target = fileOrAddress ? fileOrAddress : "";
  if (IsLocalFilePath(target)) {
    auto chosen = ChosenItemPicture(target, numIid.ToString());
    target = chosen->Path();
    if (!IsPictureToSend(target)) target.Empty();  // refused as an empty file
    return UploadItemImage(numIid, nullptr, nullptr, 1, 0, target, notify, runHere, chosen);
  }
  return JointItemImage(numIid, nullptr, GetImagePathFromUrl(target), "", 1, 0, notify, runHere);
}

namespace {

// The record of fromState under the new online number, with a copy of its main picture file
// (12849); 1 when stored.
int StoreItemCopy(const CGoodsNumIID& newNumIid, const CGoodsNumIID& from, int fromState, CNotifyContext* notify,
                  CGoodsInfo& record) {
  CLocalDB* db = ItemImagesDb();
  if (!db || db->GetItem(from, fromState, &record) <= 0) return 0;
  CGoodsInfo online = record;
  online.num_iid = newNumIid;
  online.item_state = kOnSaleItemState;
  if (db->InsertDownloadedItem(&online, notify) < 0) return 0;
  IServiceHost& host = GetServiceHost();
  CString source = record.picfilepath.IsEmpty() ? host.MakePicturePathByNumIid(fromState, from) : record.picfilepath;
  CString target = host.MakePicturePathByNumIid(kOnSaleItemState, newNumIid);
  // Only a picture the account's folders vouch for is copied into the online item's folder,
  // from where every later upload would take it unasked.
  if (!target.IsEmpty() && IsLocalFilePath(source) &&
      CopyItemPicture(host.UserDataDir(), source, target) == ItemPictureCopy::kCopied)
    CNotifyContext::SendNotify(notify, WM_UPLOAD_MAIN_PICTURE_DONE, 0);
  return 1;
}

}  // namespace

int CTBService::StorePublishedItem(const char*, const CGoodsNumIID& newNumIid, const CGoodsNumIID& localNumIid,
                                   CNotifyContext* notify) {
  CGoodsInfo local;
  if (!StoreItemCopy(newNumIid, localNumIid, kLocalItemState, notify, local)) return 0;
  local.item_state = 8;
  ItemImagesDb()->UpdateDownloadedItem(&local, kLocalItemState, notify);
  return 1;
}

int CTBService::StoreOnlineItemCopy(const char*, const CGoodsNumIID& newNumIid, const CGoodsNumIID& onlineNumIid,
                                    CNotifyContext* notify) {
  CGoodsInfo online;
  return StoreItemCopy(newNumIid, onlineNumIid, kOnSaleItemState, notify, online);
}

int CTBService::JointFissionImages(const CGoodsNumIID& sourceNumIid, const CGoodsNumIID& targetNumIid,
                                   CNotifyContext* notify, int runHere) {
  CLocalDB* db = ItemImagesDb();
  if (!db) return 0;
  CppSQLite3Table rows = db->UserGetTable(
      "select type,url,position,properties from plugliebianitemimgstmp where num_iid=" +
      SqlQuote(sourceNumIid.ToString()) + " order by position asc;");
  CGoodsInfo local, online;
  db->GetItem(sourceNumIid, kLocalItemState, &local);
  db->GetItem(targetNumIid, 16, &online);
  int joined = 0;
  for (int r = 0; r < rows.NumRows(); ++r, ++joined) {
    rows.SetRow(r);
    int type = atoi(rows.GetStringField(0, ""));
    // The staged text is already the picture's path on the picture host; a whole address
    // gives its path.
    CString staged = rows.GetStringField(1, "");
    CString picPath = GetImagePathFromUrl(staged);
    if (picPath.IsEmpty()) picPath = staged;
    int position = atoi(rows.GetStringField(2, ""));
    if (type == 0) {
      JointItemImage(targetNumIid, nullptr, picPath, "", position == 0, position, notify, runHere);
    } else if (type == 1) {
      CString properties =
          MapCustomSaleProperty(rows.GetStringField(3, ""), local.input_custom_cpv, online.input_custom_cpv);
      JointPropImage(targetNumIid, properties, nullptr, picPath, -1, notify, runHere);
    }
  }
  return joined;
}
