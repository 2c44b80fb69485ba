// The worker bodies of the log-view tasks: the local items of a range, the staged rows of the
// renew tool (one item copied from another) and of the 3:4 tool (up to five 3:4 main
// pictures), and the main-picture path put into many items at once.
#include <cstdlib>

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "foundation/TempFileWithExtension.h"
#include "foundation/TextList.h"
#include "foundation/XmlTree.h"
#include "pictures/ImageHelper.h"
#include "platform/base/Profile.h"
#include "publishing/PublishingHost.h"
#include "publishing/UploadTaskOutputFrame.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

namespace {

// The value of the first element so named in the launch text; empty when there is none or the
// text does not parse.
CString LaunchValue(const CString& launchText, const char* name) {
  CString utf8 = AnsiToUtf8String(launchText);
  tag_XMLElement* tree = XML2Tree(utf8, utf8.GetLength(), 1);
  CXMLElement root(tree);
  const char* value = tree ? root.GetEnumValue(name, 15) : nullptr;
  CString text = value ? value : "";
  FreeXmlNodePtr(tree);
  return text;
}

CppSQLite3Table UserRows(const char* sql) {
  CLocalDB* db = GetPublishingHost().LocalDB();
  return db ? db->UserGetTable(sql) : CppSQLite3Table();
}

// The local items of the range [system] startid (rows skipped) and limitnum (rows taken) of
// "tbuserupdate.ini"; 0 means no bound.
CString LocalItemsQuery() {
  CString ini = GetModuleDir() + "tbuserupdate.ini";
  int start = int(GetPrivateProfileInt("system", "startid", 0, ini));
  int limit = int(GetPrivateProfileInt("system", "limitnum", 0, ini));
  CString sql;
  if (start >= 1 && limit >= 1)
    sql.Format("select id,num_iid from local_items where 1=1 order by id asc limit %d,%d;", start, limit);
  else if (start >= 1)
    sql.Format("select id,num_iid from local_items where 1=1 order by id asc limit %d,9999999;", start);
  else if (limit >= 1)
    sql.Format("select id,num_iid from local_items where 1=1 order by id asc limit 0,%d;", limit);
  else
    sql = "select id,num_iid from local_items where 1=1 order by id asc;";
  return sql;
}

bool IsWebAddress(const CString& path) { return path.Left(4) == "http"; }

}  // namespace

// Each local item of the range logs its start line and nothing is sent yet; the options and
// the category of the launch are read all the same, for the upload that will follow the line.
int CUploadTaskOutputFrame::RunLocalItemsUpload() {
  CString options = LaunchValue(m_strLaunchText, "uploadparam");
  CString categoryId = LaunchValue(m_strLaunchText, "piccategoryid");
  (void)options, (void)categoryId;
  CppSQLite3Table rows = UserRows(LocalItemsQuery());
  RunRows(rows.NumRows(), [&](int i, CNotifyContext*) {
    rows.SetRow(i);
    CString numIid = rows.GetStringField(1, "");
    if (strtoll(numIid, nullptr, 10) == 0) return;
    CString line;
    line.Format("任务ID:%d  商品id：%s 开始执行上传", i, numIid.GetString());
    Log(line);
  });
  return 0;
}

int CUploadTaskOutputFrame::RunUpdateFromSelection(int deleteSource) {
  CTBService* service = GetPublishingHost().Service();
  if (!service) return 0;
  CppSQLite3Table rows = UserRows(
      "select id,title_src,title_des,num_iid_src,num_iid_des,cid_src,cid_des from updategoodsitemsfromsel where "
      "state=1;");
  RunRows(rows.NumRows(), [&](int i, CNotifyContext* ctx) {
    rows.SetRow(i);
    CString line;
    line.Format("任务ID:%d  商品：%s  修改为：%s 开始执行上传", i,
                Base64DecodeString(rows.GetStringField(2, "")).GetString(),
                Base64DecodeString(rows.GetStringField(1, "")).GetString());
    Log(line);
    service->CopyItemFromSource(rows.GetStringField(3, ""), rows.GetStringField(4, ""), rows.GetStringField(6, ""),
                                deleteSource, ctx);
  });
  return 0;
}

// A local file is sent as a padded copy (the seller's file stays as it is) and only when it
// loads as a picture; an address is taken as it is. A given path that gives no address stops
// the row: sending the rest would clear the item's other 3:4 pictures online.
bool CUploadTaskOutputFrame::ThreeToFourAddresses(CTBService& service, const CString paths[5], CNotifyContext* ctx,
                                                  CString images[5], CString& reason) {
  HANDLE cancel = ctx ? ctx->m_hCancelEvent : nullptr;
  CString category = GetServiceHost().PictureCategoryId();
  int filled = 0;
  for (int k = 0; k < 5; ++k) {
    const CString& path = paths[k];
    if (path.IsEmpty()) continue;
    if (IsWebAddress(path)) {
      images[filled++] = path;
      continue;
    }
    if (!IsLocalFilePath(path)) {
      reason = path + "不是本地图片文件或网络图片地址";
      return false;
    }
    // Only a picture the seller chose (foundation/ChosenPictures.h), padded from the copy of
    // the file judged.
    CChosenPictureUpload chosen(GetServiceHost().UserDataDir(), path, "");
    if (chosen.Path().IsEmpty()) {
      reason = chosen.Reason();
      return false;
    }
    CTempFileWithExtension padded(".jpg");
    if (g_imageHelper.PadImageTo3x4File(chosen.Path(), padded.Path()) <= 0) {
      reason = path + "不是图片文件";
      return false;
    }
    CString url;
    if (!service.UploadPictureFile(category, padded.Path(), cancel, url) || url.IsEmpty()) {
      CString why = service.GetLastErrorText();
      reason = path + "图片上传失败" + (why.IsEmpty() ? CString() : "：" + why);
      return false;
    }
    images[filled++] = url;
  }
  return true;
}

int CUploadTaskOutputFrame::RunThreeToFourImages() {
  CTBService* service = GetPublishingHost().Service();
  if (!service) return 0;
  CppSQLite3Table rows =
      UserRows("select id,num_iid,title,filepath1,filepath2,filepath3,filepath4,filepath5 from updateitem324img;");
  RunRows(rows.NumRows(), [&](int i, CNotifyContext* ctx) {
    rows.SetRow(i);
    CString numIid = rows.GetStringField(1, "");
    CString title = Base64DecodeString(rows.GetStringField(2, ""));
    CString paths[5], images[5], reason;
    for (int k = 0; k < 5; ++k) paths[k] = Base64DecodeString(rows.GetStringField(3 + k, ""));
    if (!ThreeToFourAddresses(*service, paths, ctx, images, reason)) {
      CString text = "商品：" + title + "  3:4主图未上传，" + reason;
      CNotifyContext::SendNotify(ctx, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(text.GetString()));
      return;
    }
    CString line;
    line.Format("任务ID:%d  商品：%s  开始执行上传3:4主图", i, title.GetString());
    Log(line);
    service->UploadThreeToFourImages(numIid, images, ctx);
  });
  return 0;
}

int CUploadTaskOutputFrame::ReplaceMainPicturePath() {
  CLocalDB* db = GetPublishingHost().LocalDB();
  CString typeText = LaunchValue(m_strLaunchText, "itemtype");
  CString path = LaunchValue(m_strLaunchText, "itempic");
  // By item type: the local items, the online items of two item_state bands, all online items.
  static const struct {
    const char* table;
    const char* where;
  } kTargets[] = {
      {"local_items", "1=1"},
      {"items", "item_state>=16 and item_state<=4095"},
      {"items", "item_state>=4096 and item_state<=16383"},
      {"items", "1=1"},
  };
  int type = typeText.IsEmpty() ? -1 : atoi(typeText);
  if (type < 0 || type > 3 || typeText.SpanIncluding("0123456789") != typeText) {
    Log("宝贝状态选择错误");
    return 0;
  }
  if (path.IsEmpty()) {
    Log("新的主图路径长度为0，不合法");
    return 0;
  }
  if (db)
    db->UserExecDML(CString("update ") + kTargets[type].table + " set picfilepath=" + SqlQuote(path) +
                    ",pic_path='',pic_md5='' where " + kTargets[type].where + ";");
  Log("修改第一张主图任务完成");
  return 0;
}
