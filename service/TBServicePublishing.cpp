// The publishing steps the service shares with every publish procedure: a local picture file
// uploaded into the picture space (only files that load as pictures, padded as a copy so the
// seller's own file is never rewritten), the item's local pictures moved there before the
// item goes out, and the publish submits with their reply, which turns the marketplace's
// refusals into the publish blockers and records the outcome on the local item.
#include "service/TBService.h"

#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "platform/base/FileApi.h"
#include "platform/base/Profile.h"
#include "platform/kernel/HandleDuplicate.h"
#include "platform/kernel/Kernel.h"
#include "platform/net/WorkWhileWaiting.h"
#include "service/PaddedPictureFile.h"
#include "service/PictureRowWrites.h"
#include "service/PublishLookAhead.h"
#include "service/PublishSentMarks.h"
#include "service/PublishTexts.h"
#include "service/SameTitleSends.h"
#include "service/SchemaCopySteps.h"
#include "service/ServiceHost.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "transport/RequestParams.h"
#include "transport/TopResponse.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

const char kPublishNoPermissionText[] =
    "您没有登陆权限，或未通过认证或已被处罚，请去检查自己的权限问题并核实；修正后请重新登录软件！";
const char kPublishDailyLimitText[] =
    "【淘宝新规】平台将会依据店铺的经营现状调整每日商品的发布数量。今日的发品次数已用完，建议明天再试。";
const char kPublishNeedsVerificationText[] =
    "淘宝识别到您的店铺存在一定的安全风险，为保证您经营的安全性，请您联系您店铺的主账号主体完成人脸核验";
const char kPublishVerificationLimitText[] = "您的人脸核验次数已达上限，请明天再来！！";
const char kPublishCategoryFullText[] =
    "您出售中的该宝贝所属类目下宝贝总数已超过此类目宝贝数量限额，请您及时调整您的宝贝数量，再上传宝贝";
const char kPublishNoSourceText[] =
    "发布宝贝必须上传宝贝上游信息，请你到【库存宝贝操作菜单】中【批量设置上游宝贝信息】后，再上传宝贝！";
const char kPublishAbortText[] = "中断传输";

namespace {

const int kPublishLocalState = 1;
const int kPublishFailedState = 14;
// Only the first five rows of an item's picture list are ever sent.
const int kPictureRowsLooked = 5;

// The block of a publish submit: the local item's number (empty for the probe and other
// submits without one) and the category, for the full-category list.
struct CPublishSubmitParam : CTopCallbackParam {
  CString numIid;
  CString catId;
  // Out slot: where a successful reply leaves the new item's number (requests run here only).
  CString* newItemId = nullptr;
  // The submit's sent mark, when one was stored: the local item's number, or a new item's
  // mark number.
  bool marked = false;
  CGoodsNumIID markRow;
  // The mark's title, held until the answer is handled and the outcome settled or left
  // unknown: no twin of the title is sent meanwhile.
  std::unique_ptr<CSameTitleHold> title;
};

CLocalDB* PublishingDb() { return GetServiceHost().LocalDB(); }

bool IsSignalled(HANDLE event) { return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// What an item's picture row names.
enum class PictureSource { LocalFile, OwnPicture, OtherSeller, Other };

PictureSource ClassifyPicture(const CString& path) {
  if (IsLocalFilePath(path)) return PictureSource::LocalFile;
  CString owner, name;
  if (!GetServiceHost().ParseCdnImageUrl(path, owner, name)) return PictureSource::Other;
  return owner == GetServiceHost().SellerUserId() ? PictureSource::OwnPicture
                                                  : PictureSource::OtherSeller;
}

// The row now names the picture at the address and no local file.
CString RowAddressSql(const char* table, const char* numIid, const char* keyColumn,
                      const CString& keyValue, const CString& url) {
  return CString("update ") + table + " set filepath='',url=" + SqlQuote(url) +
         " where num_iid=" + SqlQuote(numIid) + " and " + keyColumn + "=" + SqlQuote(keyValue) +
         ";";
}

// A picture an item's row names: an address as it is, or a local file with the opening
// that judged it (foundation/ChosenPictures.h), which is what goes up.
struct CListPicture {
  CString position;
  CString path;
  std::shared_ptr<CChosenPictureUpload> upload;
};

// The address a row's picture has in the seller's picture space, empty when it has none
// (an upload that failed, or another seller's picture, whose row is deleted).
CString PictureSpaceAddress(CTBService& service, const CListPicture& picture, HANDLE cancel, bool pad,
                            const std::function<void()>& dropRow) {
  const CString& path = picture.path;
  CString url;
  switch (ClassifyPicture(path)) {
    case PictureSource::LocalFile: {
      if (!picture.upload) return CString();
      CString category = GetServiceHost().PictureCategoryId();
      return service.UploadChosenPicture(category, *picture.upload, cancel, pad, url) ? url : CString();
    }
    case PictureSource::OwnPicture:
      return path;
    case PictureSource::OtherSeller:
      dropRow();
      return CString();
    case PictureSource::Other:
      break;
  }
  return CString();
}

}  // namespace

// ---- picture files ---------------------------------------------------------------------------

namespace {

const char kPictureReadFailedText[] = "打开文件出错";

// The reason a file may not be sent as a picture, empty when it may. A path from an imported
// row may name any file: only pictures leave the machine.
CString RefusedPictureReason(const CString& path) {
  if (path.IsEmpty() || !FileExists(path)) return path + "文件不存在";
  if (!GetServiceHost().PictureFileLoads(path)) return path + "不是图片文件";
  return CString();
}

// Sends a file that was found to be a picture; 1 with its address.
int SendPicture(CTBService& service, const char* categoryId, const CString& path, HANDLE cancel, CString& url,
                int cancelPausesOnly = 0) {
  if (service.UploadPicture(categoryId, path, cancel, url, cancelPausesOnly) != 0) return 0;
  return url.IsEmpty() ? 0 : 1;
}

// A local file into the picture space once it is found to be a picture; 1 with its address.
int SendPictureFile(CTBService& service, const char* categoryId, const char* filePath, HANDLE cancel, CString& url,
                    int cancelPausesOnly) {
  url.Empty();
  CString path = filePath ? filePath : "";
  if (CString reason = RefusedPictureReason(path); !reason.IsEmpty()) {
    service.SetLastErrorText(reason);
    return 0;
  }
  return SendPicture(service, categoryId, path, cancel, url, cancelPausesOnly);
}

}  // namespace

int CTBService::UploadPictureFile(const char* categoryId, const char* filePath, HANDLE cancel,
                                  CString& url) {
  return SendPictureFile(*this, categoryId, filePath, cancel, url, 0);
}

int CTBService::UploadPictureFileRetryingUntil(const char* categoryId, const char* filePath, HANDLE stopRetries,
                                               CString& url) {
  return SendPictureFile(*this, categoryId, filePath, stopRetries, url, 1);
}

int CTBService::UploadPaddedPicture(const char* categoryId, const char* filePath, HANDLE cancel,
                                    CString& url) {
  url.Empty();
  CString path = filePath ? filePath : "";
  // A picture that keeps its ratio was read as one: it needs no other look and no copy. A
  // prepared request was made for such a picture only.
  bool square = !path.IsEmpty() &&
                (HasPreparedPicture(categoryId, path) || GetServiceHost().PictureKeepsRatio(path, 1));
  CString reason = square ? CString() : RefusedPictureReason(path);
  // A stopped task sends no further picture.
  if (reason.IsEmpty() && IsSignalled(cancel)) reason = kPublishAbortText;
  if (!reason.IsEmpty()) {
    SetLastErrorText(reason);
    return 0;
  }
  if (square) return SendPicture(*this, categoryId, path, cancel, url);
  CPaddedPictureFile file(path, false);
  if (file.Path().IsEmpty()) {
    SetLastErrorText(CString("生成临时文件错误") + path);
    return 0;
  }
  // A padded copy is looked at as any file.
  return UploadPictureFile(categoryId, file.Path(), cancel, url);
}

int CTBService::UploadChosenPicture(const char* categoryId, const CChosenPictureUpload& picture, HANDLE cancel,
                                    bool pad, CString& url) {
  url.Empty();
  if (picture.Stand() != LocalPictureStand::kTaken) {
    SetLastErrorText(picture.Reason());
    return 0;
  }
  // A prepared request was made for a picture that keeps its ratio only.
  bool prepared = HasPreparedPicture(categoryId, picture);
  CString bytes, reason;
  if (!prepared && !picture.Read(bytes)) reason = CString(kPictureReadFailedText) + picture.Named();
  IServiceHost& host = GetServiceHost();
  const char* data = bytes.GetString();
  size_t size = size_t(bytes.GetLength());
  bool asRead = prepared || (reason.IsEmpty() && (pad ? host.PictureBytesKeepRatio(data, size, 1)
                                                      : host.PictureBytesLoad(data, size)));
  // A path from an imported row may name any file: only pictures leave the machine.
  if (reason.IsEmpty() && !asRead && !host.PictureBytesLoad(data, size)) reason = picture.Named() + "不是图片文件";
  // A stopped task sends no further picture.
  if (pad && reason.IsEmpty() && IsSignalled(cancel)) reason = kPublishAbortText;
  if (!reason.IsEmpty()) {
    ForgetPreparedPicture();
    SetLastErrorText(reason);
    return 0;
  }
  if (asRead) return UploadPictureOf(categoryId, picture, bytes, cancel, url) == 0 && !url.IsEmpty() ? 1 : 0;
  // A picture to pad goes up as a padded copy of the opening judged, made by name.
  const CString& copy = picture.Path();
  if (copy.IsEmpty()) {
    SetLastErrorText(picture.Reason());
    return 0;
  }
  return UploadPaddedPicture(categoryId, copy, cancel, url);
}

namespace {

// The picture a row names, for sending: an address as it is; a local file only when the
// seller chose it (foundation/ChosenPictures.h), sent from the file judged (path empty for a
// file left out, which is logged with the item, or for no picture).
CListPicture RowPicture(const CString& position, const CString& path, const char* numIid) {
  CListPicture p{position, path, nullptr};
  if (!IsLocalFilePath(path)) return p;
  p.upload = std::make_shared<CChosenPictureUpload>(GetServiceHost().UserDataDir(), path, numIid);
  if (p.upload->Stand() != LocalPictureStand::kTaken) p.path.Empty();
  return p;
}

// The rows of an item's picture list that name a picture to send, of the first ones looked
// at; count gets how many were looked at. Every local file is judged and opened here, at the
// start: what goes up when its turn comes is the file judged.
std::vector<CListPicture> ListPictures(CLocalDB& db, const char* table, const char* numIid, int& count) {
  CppSQLite3Table rows = db.UserGetTable(CString("select id,filepath,position,url from ") + table +
                                         " where num_iid=" + SqlQuote(numIid) + " order by position asc;");
  count = std::min(rows.NumRows(), kPictureRowsLooked);
  std::vector<CListPicture> list;
  for (int r = 0; r < count; ++r) {
    rows.SetRow(r);
    CString path = Base64DecodeString(rows.GetStringField(1, ""));
    CString position = rows.GetStringField(2, "");
    if (atoi(position) == 0 || path.IsEmpty()) continue;
    CListPicture p = RowPicture(position, path, numIid);
    if (!p.path.IsEmpty()) list.push_back(p);
  }
  return list;
}

// The list judged while the main picture was on the wire (PrepareFirstItemPicture), kept on
// the thread for the upload of the same item's pictures that follows, so that the prepared
// request is the one of the picture then sent.
struct CJudgedList {
  const CTBService* service = nullptr;
  CString table, numIid;
  int count = 0;
  std::vector<CListPicture> list;
};
thread_local CJudgedList tJudgedList;

std::vector<CListPicture> TakeListPictures(const CTBService& service, CLocalDB& db, const char* table,
                                           const char* numIid, int& count) {
  CJudgedList judged = std::move(tJudgedList);
  tJudgedList = CJudgedList();
  if (judged.service == &service && judged.table == table && judged.numIid == numIid) {
    count = judged.count;
    return std::move(judged.list);
  }
  return ListPictures(db, table, numIid, count);
}

// The first local picture of the list from the index on, null when none.
std::shared_ptr<const CChosenPictureUpload> NextLocalPicture(const std::vector<CListPicture>& list, size_t from) {
  for (size_t i = from; i < list.size(); ++i)
    if (list[i].upload && ClassifyPicture(list[i].path) == PictureSource::LocalFile) return list[i].upload;
  return nullptr;
}

}  // namespace

void CTBService::PrepareFirstItemPicture(int listKind, const char* numIid) {
  CLocalDB* db = PublishingDb();
  if (!db || !SqlIsDecimal(numIid)) return;
  const char* table = listKind <= 15 ? "local_itemimg" : "itemimg";
  CJudgedList judged{this, table, numIid, 0, {}};
  judged.list = ListPictures(*db, table, numIid, judged.count);
  if (auto first = NextLocalPicture(judged.list, 0)) PrepareChosenPictureUpload(GetServiceHost().PictureCategoryId(), first);
  tJudgedList = std::move(judged);
}

int CTBService::UploadItemPictures(int kinds, int listKind, const char* numIid,
                                   CNotifyContext* notify) {
  CLocalDB* db = PublishingDb();
  if (!db || !SqlIsDecimal(numIid)) return 0;
  HANDLE cancel = notify ? notify->m_hCancelEvent : nullptr;
  bool local = listKind <= 15;
  int examined = 0;
  CPictureRowWrites writes;  // the rows in one commit
  struct CForget {
    CTBService& service;
    ~CForget() {
      service.ForgetPreparedPicture();
      tJudgedList = CJudgedList();
    }
  } forget{*this};
  if (kinds & 4) {
    const char* table = local ? "local_itemimg" : "itemimg";
    std::vector<CListPicture> list = TakeListPictures(*this, *db, table, numIid, examined);
    for (size_t i = 0; i < list.size(); ++i) {
      const CString& position = list[i].position;
      // The next local picture's request is made while this one is on the wire.
      std::shared_ptr<const CChosenPictureUpload> next = NextLocalPicture(list, i + 1);
      CWorkWhileWaiting prepare([this, next] {
        if (next) PrepareChosenPictureUpload(GetServiceHost().PictureCategoryId(), next);
      });
      CString url = PictureSpaceAddress(*this, list[i], cancel, true, [&] {
        CPictureRowWrites::Write(CString("delete from ") + table + " where num_iid=" +
                                 SqlQuote(numIid) + " and position=" + SqlQuote(position) + ";");
      });
      if (!url.IsEmpty())
        CPictureRowWrites::Write(RowAddressSql(table, numIid, "position", position, url));
    }
  }
  if (kinds & 8) {
    const char* table = local ? "local_itempropimg" : "itempropimg";
    CppSQLite3Table rows = db->UserGetTable(CString("select id,filepath,position,properties,url from ") +
                                            table + " where num_iid=" + SqlQuote(numIid) + ";");
    for (int r = 0; r < rows.NumRows(); ++r) {
      rows.SetRow(r);
      CString path = Base64DecodeString(rows.GetStringField(1, ""));
      if (path.IsEmpty()) continue;
      ++examined;
      CListPicture picture = RowPicture(CString(), path, numIid);
      if (picture.path.IsEmpty()) continue;
      CString properties = rows.GetStringField(3, "");
      CString url = PictureSpaceAddress(*this, picture, cancel, false, [&] {
        CPictureRowWrites::Write(CString("delete from ") + table + " where num_iid=" +
                                 SqlQuote(numIid) + " and properties=" + SqlQuote(properties) + ";");
      });
      if (!url.IsEmpty())
        CPictureRowWrites::Write(RowAddressSql(table, numIid, "properties", properties, url));
    }
  }
  return examined;
}

// ---- the publish submits -----------------------------------------------------------------------

const char kPublishUnknownCheckedText[] = "结果未知，已在线上核对";

namespace {

const char kPublishUnknownNotOnlineText[] = "结果未知，已在线上核对：线上没有该宝贝，可以再次发布";
const char kPublishUnknownCheckFailedText[] = "结果未知，线上核对失败，再次发布前将先核对：";
const char kPublishUnknownUntoldText[] =
    "结果未知：线上的同名宝贝无法分辨是否本次发布的，未删除、未关联、未记为已发布；再次发布前将先核对";
const char kPublishMarkFailedText[] = "记录发布状态失败，宝贝未发送：";
const char kPublishSettledMeanwhileText[] = "上次的发布刚在启动时核对完，请再运行一次";
const char kPublishHeldReadFailedText[] = "读取店里的同名宝贝失败，宝贝未发送：";

// The row's text for a sent item that the online check could not settle.
CString UnsettledText(int found, const CString& detail) {
  return found == kSentItemUntold ? CString(kPublishUnknownUntoldText) : kPublishUnknownCheckFailedText + detail;
}

// An item of the seller's lists with the title (and outer_id) of a mark.
struct CListedItem {
  CString numIid;
  CString listed;  // list_time, or the modification time when the list has none
  bool matches = true;  // its category and price are what the mark's submit sent
  CString outerId, cid, price;  // as the list shows them, for the marks of the title's twins
  CString created;  // when the platform made it, from its detail; read only for a candidate
};

const char kPublishLookIncompleteText[] = "店里近期改动的同名宝贝太多，无法全部读取";
// A search that reaches past this many pages of a list cannot be read whole: the platform
// serves no item past page_no*page_size 20,000.
constexpr int kLookPageSize = 200;
constexpr int kLookMaxPages = 100;

// The filter of the mark's look: the title as the platform searches it, and only items
// modified since the moment before the send (LookFrom). A new item is listed, so modified,
// after that moment; an item modified earlier can never be taken for it. So the look reads
// what changed around the send, not every item whose title holds the title. The category is
// not filtered: an item of the title in another category listed after the send cannot be
// told from the new one, so the check must see it.
void LookFilter(CItemsListQuery& query, const CPublishSentMark& mark, const CString& from, int page) {
  query.fields = "num_iid,title,outer_id,cid,price,list_time,modified";
  query.q = mark.title;
  query.start_modified = from.IsEmpty() ? nullptr : from.GetString();
  query.page_size = kLookPageSize;
  query.page_no = page;
}

// The in-stock list answers one banner a call, and without one only the items waiting to be
// listed (for_shelved: the seller's own shelves). An item sold out, or taken down by the
// platform, is under a banner of its own; together the three hold every item not on sale.
const char* const kInStockBanners[] = {"for_shelved", "sold_out", "violation_off_shelf"};

// One of the seller's lists (on sale, or one banner of the in-stock list) searched for the
// mark's title, every page up to its total_results; the items of the title and outer_id not
// yet in `seen` go to found. -1 when a page could not be read or the search holds more than
// can be paged.
int ReadMarkedList(CTBService& service, const CPublishSentMark& mark, const char* banner, HANDLE cancel,
                   std::set<CString>& seen, std::vector<CListedItem>& found) {
  const CString from = publishsent::LookFrom(mark.sentTime);
  int read = 0;
  for (int page = 1;; ++page) {
    CString body;
    if (!banner) {
      CItemsOnsaleQuery query;
      LookFilter(query, mark, from, page);
      body = service.MakeItemsOnsaleGetRequest(&query);
    } else {
      CItemsInventoryQuery query;
      LookFilter(query, mark, from, page);
      query.banner = banner;
      body = service.MakeItemsInventoryGetRequest(&query);
    }
    CTopReply reply;
    if (service.PostTopSync(body, cancel, reply.root) != 0) return -1;
    const char* total = reply.root.GetEnumValue("total_results", 15);
    // The first page's total says whether the search can be read whole at all.
    if (total && *total && atoi(total) > kLookPageSize * kLookMaxPages) {
      service.SetLastErrorText(kPublishLookIncompleteText);
      return -1;
    }
    CXMLElement items = reply.root.GetEnum("items", 0, 15);
    int onPage = 0;
    for (tag_XMLElement* c = items.IsValid() ? items.GetFirstChild() : nullptr; c; c = c->nextSib, ++onPage) {
      CXMLElement item(c);
      // The search finds every title holding the text, and outer_ids are not searched.
      if (mark.title != RecordField(item, "title")) continue;
      if (!mark.outerId.IsEmpty() && mark.outerId != RecordField(item, "outer_id")) continue;
      CString number = RecordField(item, "num_iid");
      if (!seen.insert(number).second) continue;
      const char* listed = RecordField(item, "list_time");
      found.push_back({number, *listed ? listed : RecordField(item, "modified"),
                       publishsent::MatchesSent(mark, RecordField(item, "cid"), RecordField(item, "price")),
                       RecordField(item, "outer_id"), RecordField(item, "cid"), RecordField(item, "price")});
    }
    read += onPage;
    // A short page is the last; a reply without a total is paged on until one comes.
    if (onPage < kLookPageSize || (total && *total && read >= atoi(total))) return 0;
    if (page >= kLookMaxPages) {
      service.SetLastErrorText(kPublishLookIncompleteText);
      return -1;
    }
  }
}

// Which of the in-stock list's banners a read of the lists takes.
enum class InStock {
  // Every state an item can be in: the check after an unclear answer, whose copy may have
  // sold out or been taken down by the time it looks.
  EveryBanner,
  // The items waiting to be listed: the look before the send. What it holds matters only for
  // an item the platform made within the clocks' margin before the send (one made earlier is
  // never taken, by its creation time), a new listing, on sale or waiting; one sold out or
  // taken down within those minutes is what the look does not see (publishing/README.md).
  Waiting,
};

// The items of the mark's title and outer_id in the seller's lists: on sale, and in stock
// under the banners asked for. The platform searches the title, every page is read, and the
// on-sale list is read again after the in-stock ones, so that an item put on sale meanwhile
// is seen too. -1 when a list could not be read whole.
int ListMarkedItems(CTBService& service, const CPublishSentMark& mark, HANDLE cancel, std::vector<CListedItem>& found,
                    InStock inStock) {
  if (mark.title.IsEmpty()) return -1;
  std::set<CString> seen;
  if (ReadMarkedList(service, mark, nullptr, cancel, seen, found) != 0) return -1;
  for (const char* banner : kInStockBanners) {
    if (ReadMarkedList(service, mark, banner, cancel, seen, found) != 0) return -1;
    if (inStock == InStock::Waiting) break;
  }
  return ReadMarkedList(service, mark, nullptr, cancel, seen, found);
}

// The details the platform answers for so many items at most in one call.
constexpr size_t kDetailsPerCall = 20;

// When the platform made each item, from the items' details ("created"), 20 a call. An item
// the details do not answer is gone meanwhile and keeps an empty time. -1 when a call failed.
int ReadCreated(CTBService& service, std::vector<CListedItem*>& items, HANDLE cancel) {
  for (size_t from = 0; from < items.size(); from += kDetailsPerCall) {
    CString numbers;
    for (size_t i = from; i < items.size() && i < from + kDetailsPerCall; ++i)
      numbers += (numbers.IsEmpty() ? "" : ",") + items[i]->numIid;
    CTopReply reply;
    if (service.PostTopSync(service.MakeItemsSellerListGetRequest("num_iid,created", numbers), cancel, reply.root) != 0)
      return -1;
    CXMLElement list = reply.root.GetEnum("items", 0, 15);
    for (tag_XMLElement* c = list.IsValid() ? list.GetFirstChild() : nullptr; c; c = c->nextSib) {
      CXMLElement detail(c);
      const CString number = RecordField(detail, "num_iid");
      for (size_t i = from; i < items.size() && i < from + kDetailsPerCall; ++i)
        if (items[i]->numIid == number) items[i]->created = RecordField(detail, "created");
    }
  }
  return 0;
}

// The local item's published state: item_state 8, as a clear success sets it, and the mark
// gone; both on the disk before the row says so, so that a power cut cannot bring the item
// back as never sent.
void RecordPublished(CTBService* service, CLocalDB* db, const CGoodsNumIID& numIid, const CString& itemId,
                     CNotifyContext* notify) {
  CString ini = GetModuleDir() + "tbsystem.ini";
  if (!itemId.IsEmpty() && service && GetPrivateProfileInt("system", "additemanddownload", 0, ini) != 0)
    service->GetItemSeller(GetServiceHost().SellerNick(), itemId, numIid, notify, 0);
  CGoodsInfo local;
  if (db && db->GetItem(numIid, kPublishLocalState, &local) > 0) {
    local.item_state = 8;
    db->UpdateDownloadedItem(&local, kPublishLocalState, notify);
  }
  if (!db) return;
  publishsent::Finish(*db, numIid, itemId);
  db->UserDB().SyncCommitted();
}

void ReportFailed(CLocalDB* db, const CGoodsNumIID& numIid, bool hasItem, CNotifyContext* notify, const char* text) {
  CNotifyContext::SendNotify(notify, WM_UPLOAD_MAIN_PICTURE_TEXT, reinterpret_cast<LPARAM>(kPublishAbortText));
  CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(text));
  if (hasItem && db) db->SetItemError(numIid, kPublishLocalState, text, kPublishFailedState);
}

// The row's end when an item stops before its submit: the failure in words.
void ReportStopped(CLocalDB* db, const CGoodsNumIID& numIid, bool hasItem, CNotifyContext* notify, const char* text) {
  AddRefContext(notify);
  ReportFailed(db, numIid, hasItem, notify, text);
  NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
}

// The row of a marked item that was found online instead of being sent again.
void TellCheckedOnline(CNotifyContext* notify) {
  CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
  CNotifyContext::SendNotify(notify, WM_UPLOAD_RESULT_TEXT, reinterpret_cast<LPARAM>(kPublishUnknownCheckedText));
}

// The mark stored with the platform's clock now; false (the row told, nothing sent) when it
// could not be stored.
bool StoreMark(CLocalDB& db, CPublishSentMark& mark, bool hasItem, CNotifyContext* notify) {
  mark.sentTime = MakeRequestTimestamp();
  mark.waiting = true;
  if (publishsent::Mark(db, mark)) return true;
  ReportStopped(&db, mark.numIid, hasItem, notify, CString(kPublishMarkFailedText) + db.StoreFailureText());
  return false;
}

// The mark of the local item about to be sent: its title and outer_id as the record holds
// them, the category and price as sent. false when the item has no record (nothing to look
// up later).
bool LocalItemMark(CLocalDB& db, const CGoodsNumIID& numIid, const CPublishSentMark& sent, CPublishSentMark& mark) {
  CGoodsInfo item;
  if (db.GetItem(numIid, kPublishLocalState, &item) <= 0) return false;
  mark.numIid = numIid;
  mark.title = item.title;
  mark.outerId = item.outer_id;
  mark.cid = sent.cid;
  mark.price = sent.price;
  return true;
}

// The same, stored; false also when the mark failed (stopped, the row told).
bool MarkLocalItem(CLocalDB& db, const CGoodsNumIID& numIid, const CPublishSentMark& sent, CNotifyContext* notify,
                   CPublishSentMark& mark, bool& stopped) {
  if (!LocalItemMark(db, numIid, sent, mark)) return false;
  stopped = !StoreMark(db, mark, true, notify);
  return !stopped;
}

// The numbers of the items of the mark's title in the shop's lists: 0, or -1 and the failure.
int ReadHeld(CTBService& service, const CPublishSentMark& mark, HANDLE cancel, std::vector<CString>& numbers,
             CString& failure) {
  std::vector<CListedItem> held;
  if (ListMarkedItems(service, mark, cancel, held, InStock::Waiting) != 0) {
    failure = service.GetLastErrorText();
    return -1;
  }
  for (const CListedItem& item : held) numbers.push_back(item.numIid);
  return 0;
}

// What the look read goes into the mark: empty, or why it did not (the lists could not be
// read or the mark not stored), for the item's row.
CString RecordRead(CLocalDB& db, const CPublishSentMark& mark, int read, const std::vector<CString>& numbers,
                   const CString& readFailure) {
  if (read != 0) return kPublishHeldReadFailedText + readFailure;
  if (publishsent::RecordHeld(db, mark, numbers)) return CString();
  return kPublishMarkFailedText + db.StoreFailureText();
}

// false (the mark gone, the row told, nothing sent) when what the look read did not go into
// the mark: an item that was there could later be taken for the new one.
bool StopUnlessRecorded(CLocalDB& db, const CPublishSentMark& mark, const CString& failed, bool hasItem,
                        CNotifyContext* notify) {
  if (failed.IsEmpty()) return true;
  publishsent::Clear(db, mark.numIid);
  ReportStopped(&db, mark.numIid, hasItem, notify, failed);
  return false;
}

// What the look read goes into the mark; false as StopUnlessRecorded.
bool StoreHeld(CLocalDB& db, const CPublishSentMark& mark, int read, const std::vector<CString>& numbers,
               const CString& readFailure, bool hasItem, CNotifyContext* notify) {
  return StopUnlessRecorded(db, mark, RecordRead(db, mark, read, numbers, readFailure), hasItem, notify);
}

// Before the marked submit leaves, what the shop holds of its title goes into the mark;
// false as StoreHeld.
bool RecordHeldBeforeSend(CTBService& service, CLocalDB& db, const CPublishSentMark& mark, bool hasItem,
                          CNotifyContext* notify) {
  std::vector<CString> numbers;
  CString failure;
  int read = ReadHeld(service, mark, notify ? notify->m_hCancelEvent : nullptr, numbers, failure);
  return StoreHeld(db, mark, read, numbers, failure, hasItem, notify);
}

// The look a publish started beside its pictures, taken by its submit: numbers gets what it
// read, which goes into the mark with the submit's leaving write. false as StopUnlessRecorded.
bool TakeLookAhead(CPublishLookAhead& early, CLocalDB& db, const CPublishSentMark& mark, CNotifyContext* notify,
                   std::vector<CString>& numbers) {
  CString failed;
  early.Take(numbers, failed);
  return StopUnlessRecorded(db, mark, failed, true, notify);
}

// Waits for a look taken later (CPublishLookAhead::TakeLater), empties it and hands on what
// it read: numbers, and the failure's text (empty when it read the lists).
CString EndLaterRead(CPublishLookAhead::Read& later, std::vector<CString>& numbers) {
  CString failed;
  later(numbers, failed);
  later = nullptr;
  return failed;
}

// TakeLookAhead for a look taken later.
bool TakeLaterRead(CPublishLookAhead::Read& later, CLocalDB& db, const CPublishSentMark& mark, CNotifyContext* notify,
                   std::vector<CString>& numbers) {
  return StopUnlessRecorded(db, mark, EndLaterRead(later, numbers), true, notify);
}

bool OldItemStored(CLocalDB& db, const CString& numIid) {
  CGoodsNumIID number;
  number.SetFromString(numIid);
  return db.CountItem(number, schemacopy::kOnlineItemState) > 0;
}

// What a submit sets that the shop's lists show besides title and outer_id: the category,
// and the price of the item-parameter XML when no SKU is sent (the SKUs then decide it).
CPublishSentMark SentFields(const char* catId, const CString& schema) {
  CPublishSentMark sent;
  sent.cid = catId ? catId : "";
  if (schema.Find("skuPrice") >= 0 || schema.Find("sku_price") >= 0) return sent;
  int field = schema.Find("<field id=\"price\"");
  int value = field < 0 ? -1 : schema.Find("<value>", field);
  int end = value < 0 ? -1 : schema.Find("</value>", value);
  int next = field < 0 ? -1 : schema.Find("</field>", field);
  if (end > value && (next < 0 || end < next)) sent.price = schema.Mid(value + 7, end - value - 7);
  return sent;
}

// The marked submit takes its title: it waits while a twin of the title is out. A twin sent
// since the look made it stale, so the shop is looked at again. null (the mark gone, the row
// told, nothing sent) when the wait was stopped or the second look failed. later: a look
// beside the pictures not taken yet, taken here (into readBeside) before its mark is dropped
// or looked at again.
std::unique_ptr<CSameTitleHold> TakeTitle(CTBService& service, CLocalDB& db, const CPublishSentMark& mark,
                                          unsigned sendsAtLook, bool hasItem, CNotifyContext* notify,
                                          CPublishLookAhead::Read& later, std::vector<CString>& readBeside) {
  auto hold = std::make_unique<CSameTitleHold>(mark.title, notify ? notify->m_hCancelEvent : nullptr, true);
  const bool stale = hold->Held() && hold->SendsBefore() != sendsAtLook;
  if ((!hold->Held() || stale) && later && !TakeLaterRead(later, db, mark, notify, readBeside)) return nullptr;
  if (!hold->Held()) {
    publishsent::Clear(db, mark.numIid);
    ReportStopped(&db, mark.numIid, hasItem, notify, kPublishAbortText);
    return nullptr;
  }
  if (stale && !RecordHeldBeforeSend(service, db, mark, hasItem, notify)) return nullptr;
  return hold;
}

// A marked submit handed to the service's synced sends: its thread goes on with the next item.
// later, when set: the look beside the pictures, taken there with the mark's leaving write
// before the sync (this thread waits for neither). stop: what ends a submit that may not
// leave (the mark gone, the row told). The body is made now, from the caller's values.
int32_t QueueMarkedSubmit(CTBService& service, const CTopRequest& r, const CString& body, CPublishSubmitParam* p,
                          CLocalDB* db, const CPublishSentMark& mark, CPublishLookAhead::Read later,
                          const std::function<void(CPublishSubmitParam*, const CString&)>& stop) {
  CNotifyContext* notify = r.notify;
  AddRefContext(notify);
  auto read = std::make_shared<CPublishLookAhead::Read>(std::move(later));
  std::function<bool()> prepare;
  if (*read) {
    prepare = [db, mark, notify, read, p, stop] {
      std::vector<CString> numbers;
      CString failed = EndLaterRead(*read, numbers);
      if (failed.IsEmpty() && !publishsent::SetLeaving(*db, mark, &numbers))
        failed = CString(kPublishMarkFailedText) + db->StoreFailureText();
      if (failed.IsEmpty()) return true;
      stop(p, failed);
      NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
      return false;
    };
  }
  service.QueueSyncedSend(prepare, [&service, r, body, p, stop, notify, read, db](bool synced) {
    std::vector<CString> unused;
    if (*read) EndLaterRead(*read, unused);  // stopped before its leaving: the read ends before the mark goes
    if (synced)
      service.SendTopRequest(r, [&body] { return body; }, p, CTBService::OnItemPublishSubmit);
    else
      stop(p, CString(kPublishMarkFailedText) + db->StoreFailureText());
    NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
  });
  return 192;  // queued, as the transport says of a post it queued
}

int32_t SendPublishSubmit(CTBService& service, const char* numIid, const char* catId, const CString& schema,
                          CNotifyContext* notify, int runHere,
                          const std::function<CString()>& build, CString* newItemId = nullptr,
                          CPublishSentMark* newItem = nullptr) {
  const CPublishSentMark sent = SentFields(catId, schema);
  CGoodsNumIID number;
  number.SetFromString(numIid ? numIid : "");
  bool hasItem = numIid && *numIid;
  CLocalDB* db = PublishingDb();
  CPublishSentMark mark;
  bool marked = false, stopped = false, looked = false;
  unsigned sendsAtLook = 0;
  std::vector<CString> readBeside;  // what a look beside the pictures read
  CPublishLookAhead::Read later;     // that look, when a queued submit takes it behind its sync
  if (hasItem && db) {
    if (CPublishLookAhead* early = CPublishLookAhead::OfThisThread(number)) {
      // The publish settled the item before its pictures went up, stored the mark and read
      // the lists meanwhile; what they hold goes into the mark as the submit leaves.
      mark = early->Mark();
      mark.cid = sent.cid;
      mark.price = sent.price;
      sendsAtLook = early->SendsAtLook();
      marked = looked = true;
      if (runHere)
        stopped = !TakeLookAhead(*early, *db, mark, notify, readBeside);
      else
        later = early->TakeLater();
    } else {
      // A submit of this item whose outcome is unknown is settled first: never a second copy.
      int settled = service.SettlePublishSent(number, notify);
      if (settled != 0) return settled > 0 ? 1 : int32_t(TOP_E_FAILED);
      marked = MarkLocalItem(*db, number, sent, notify, mark, stopped);
    }
  } else if (newItem && db) {
    newItem->cid = sent.cid;
    newItem->price = sent.price;
    marked = StoreMark(*db, *newItem, false, notify);
    stopped = !marked;
    mark = *newItem;
  }
  // The mark is stored before the lists are read, so that an item another submit makes
  // meanwhile is either in the lists or added to the mark.
  std::unique_ptr<CSameTitleHold> title;
  if (marked && !stopped) {
    if (!looked) sendsAtLook = CSameTitleSends::Instance().LookStamp(mark.title);
    if ((!looked && !RecordHeldBeforeSend(service, *db, mark, hasItem, notify)) ||
        !(title = TakeTitle(service, *db, mark, sendsAtLook, hasItem, notify, later, readBeside)))
      stopped = true;
    // From here on the submit may reach the platform: the mark no longer says it waits.
    if (!stopped && !later && !publishsent::SetLeaving(*db, mark, looked ? &readBeside : nullptr)) {
      publishsent::Clear(*db, mark.numIid);
      ReportStopped(db, mark.numIid, hasItem, notify, CString(kPublishMarkFailedText) + db->StoreFailureText());
      stopped = true;
    }
    if (!stopped && newItem) newItem->waiting = false;
  }
  if (stopped) return int32_t(TOP_E_FAILED);
  auto* p = new CPublishSubmitParam;
  p->newItemId = newItemId;
  p->numIid = numIid ? numIid : "";
  p->catId = catId ? catId : "";
  p->num_iid.SetFromString(p->numIid);
  p->marked = marked;
  p->markRow = mark.numIid;
  p->title = std::move(title);
  CTopRequest r;
  r.notify = notify;
  r.gateway = kGatewayTop;
  r.mode = kPostWholeTransfers;
  r.runHere = runHere;
  r.doneMessage = WM_UPLOAD_STEP_FINISHED;
  if (!marked) return service.SendTopRequest(r, build, p, CTBService::OnItemPublishSubmit);
  // The mark, its held items and its leaving are on the disk before the submit leaves: a power
  // cut while it is out must not bring the item back as never sent.
  auto stop = [db, hasItem, notify, markRow = mark.numIid](CPublishSubmitParam* param, const CString& why) {
    delete param;  // with the title it held
    publishsent::Clear(*db, markRow);
    ReportStopped(db, markRow, hasItem, notify, why);
  };
  if (runHere) {
    if (db->UserDB().SyncCommitted()) return service.SendTopRequest(r, build, p, CTBService::OnItemPublishSubmit);
    stop(p, CString(kPublishMarkFailedText) + db->StoreFailureText());
    return int32_t(TOP_E_FAILED);
  }
  // Queued, the sync waits on a thread of its own and is shared with the submits queued beside
  // this one.
  return QueueMarkedSubmit(service, r, build(), p, db, mark, std::move(later), stop);
}

}  // namespace

namespace {

// Whether the listed item could be the new item of a twin's mark (same title, its submit
// left, its item not known): made and listed after the twin's send, not held by it, showing
// what it sent.
bool CouldBeTwins(const CListedItem& item, const std::vector<CPublishSentMark>& twins) {
  for (const CPublishSentMark& twin : twins) {
    if (!twin.outerId.IsEmpty() && twin.outerId != item.outerId) continue;
    if (item.numIid == twin.source || publishsent::HeldBefore(twin, item.numIid)) continue;
    if (!publishsent::ListedAfter(item.listed, twin.sentTime)) continue;
    if (!publishsent::MadeAfter(item.created, twin.sentTime)) continue;
    if (publishsent::MatchesSent(twin, item.cid, item.price)) return true;
  }
  return false;
}

}  // namespace

int CTBService::FindSentItemOnline(const CPublishSentMark& mark, HANDLE cancel, CString& itemId) {
  itemId.Empty();
  // A mark whose submit never left has nothing online.
  if (mark.waiting) return 0;
  std::vector<CListedItem> listed;
  if (ListMarkedItems(*this, mark, cancel, listed, InStock::EveryBanner) != 0) return -1;
  CLocalDB* db = PublishingDb();
  std::set<CString> claimed = db ? publishsent::ClaimedByOthers(*db, mark.numIid) : std::set<CString>();
  std::vector<CListedItem*> left;
  for (CListedItem& item : listed) {
    // A renewed item or a prototype has the title of what was made from it.
    if (item.numIid.IsEmpty() || item.numIid == mark.source) continue;
    if (!publishsent::ListedAfter(item.listed, mark.sentTime)) continue;
    if (publishsent::HeldBefore(mark, item.numIid) || claimed.count(item.numIid)) continue;
    left.push_back(&item);
  }
  if (left.empty()) return 0;
  // An item listed after the send may be an older one put on sale again: only one the
  // platform made after the send can be the new one.
  if (ReadCreated(*this, left, cancel) != 0) return -1;
  std::set<CString> candidates;
  // An item that could be the new one but does not show what was sent, or an older one put on
  // sale since the send that does: neither is taken, and beside either the check cannot say
  // that nothing was made (the seller may have put the older one on sale in the copy's place).
  bool unlike = false;
  for (const CListedItem* item : left) {
    if (!publishsent::MadeAfter(item->created, mark.sentTime))
      unlike = unlike || item->matches;
    else if (item->matches)
      candidates.insert(item->numIid);
    else
      unlike = true;
  }
  if (candidates.empty() && !unlike) return 0;
  // A twin of the title whose outcome is unsettled (its answer lost, a run killed with it out)
  // may have made the one item left: whichever mark is checked first, neither takes it.
  bool twins = false;
  if (candidates.size() == 1 && mark.looked && db) {
    const std::vector<CPublishSentMark> unsettled = publishsent::UnsettledTwins(*db, mark);
    for (const CListedItem& item : listed)
      if (item.numIid == *candidates.begin()) twins = CouldBeTwins(item, unsettled);
  }
  if (candidates.size() != 1 || !mark.looked || twins) {
    SetLastErrorText(kPublishUnknownUntoldText);
    return kSentItemUntold;
  }
  itemId = *candidates.begin();
  return 1;
}

namespace {

// The check of a mark left from before, once no twin of its title is out: its copy could be
// taken for this mark's. The mark is read again once the title is held: the start's settling
// may have settled it meanwhile (gone: 0, or 1 when its local item was recorded published).
// -1 (a failed check) when the wait was stopped.
int CheckMarkOnline(CTBService& service, const CPublishSentMark& mark, HANDLE cancel, CString& itemId) {
  CSameTitleHold title(mark.title, cancel, false);
  if (!title.Held()) {
    service.SetLastErrorText(kPublishAbortText);
    return -1;
  }
  CLocalDB* db = PublishingDb();
  CPublishSentMark now;
  if (db && !publishsent::Find(*db, mark.numIid, now)) {
    itemId.Empty();
    // A new item's mark settled meanwhile may have been finished (a renewal's old item
    // deleted): what the run would send is read again at its next run.
    if (mark.kind != kSentLocalItem) {
      service.SetLastErrorText(kPublishSettledMeanwhileText);
      return -1;
    }
    CGoodsInfo item;
    return db->GetItem(mark.numIid, kPublishLocalState, &item) > 0 && item.item_state == 8 ? 1 : 0;
  }
  return service.FindSentItemOnline(db ? now : mark, cancel, itemId);
}

}  // namespace

bool CTBService::SyncUserDatabase() {
  CLocalDB* db = PublishingDb();
  return db && db->UserDB().SyncCommitted();
}

int CTBService::SettlePublishSent(const CGoodsNumIID& numIid, CNotifyContext* notify) {
  CLocalDB* db = PublishingDb();
  CPublishSentMark mark;
  if (!db || !publishsent::Find(*db, numIid, mark)) return 0;
  CString itemId;
  int found = CheckMarkOnline(*this, mark, notify ? notify->m_hCancelEvent : nullptr, itemId);
  if (found == 0) {
    publishsent::Clear(*db, numIid);
    return 0;
  }
  AddRefContext(notify);
  if (found > 0) {
    RecordPublished(this, db, numIid, itemId, notify);
    TellCheckedOnline(notify);
  } else {
    ReportFailed(db, numIid, true, notify, UnsettledText(found, GetLastErrorText()));
  }
  NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
  return found > 0 ? 1 : -1;
}

int CTBService::SettleNewItemSent(CPublishSentMark& mark, CNotifyContext* notify) {
  CLocalDB* db = PublishingDb();
  CPublishSentMark stored;
  if (!db || !publishsent::FindNewItem(*db, mark.kind, mark.source, mark.title, stored)) return 0;
  if (stored.itemId.IsEmpty()) {
    int found = CheckMarkOnline(*this, stored, notify ? notify->m_hCancelEvent : nullptr, stored.itemId);
    if (found == 0) {
      publishsent::Clear(*db, stored.numIid);
      return 0;
    }
    if (found < 0) {
      ReportStopped(db, stored.numIid, false, notify, UnsettledText(found, GetLastErrorText()));
      return -1;
    }
    publishsent::SetItemId(*db, stored.numIid, stored.itemId);
  }
  mark = stored;
  // The row says the task's success, as for a clear answer: the new item is online.
  AddRefContext(notify);
  CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
  NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
  return 1;
}

void CTBService::FinishNewItemSent(const CPublishSentMark& mark) {
  if (CLocalDB* db = PublishingDb(); db && mark.numIid.GetValue() < 0) publishsent::Finish(*db, mark.numIid, mark.itemId);
}

int CTBService::ItemInShop(const CString& itemId, HANDLE cancel) {
  if (itemId.IsEmpty()) {
    SetLastErrorText("新宝贝的编号未知");
    return -1;
  }
  CXMLElement reply;
  if (PostTopSync(MakeItemSellerGetRequest("num_iid,approve_status", nullptr, itemId), cancel, reply) != 0) {
    const CString reason = GetLastErrorText();
    return reason.Find("isv.item-not-exist") >= 0 || SaysItemDeleted(reason) ? 0 : -1;
  }
  const char* status = reply.GetEnumValue("approve_status", 15);
  if (status && (strcmp(status, "onsale") == 0 || strcmp(status, "instock") == 0)) return 1;
  SetLastErrorText("淘宝返回的宝贝状态无法识别");
  return -1;
}

namespace {

// A renewal that stopped before its old item's delete: the row and the program log say why
// the renewed item is still in the shop.
void TellRenewalStopped(const CPublishSentMark& mark, CNotifyContext* notify, const CString& text,
                        const char* result) {
  CProgramLog::Error("翻新重生宝贝 %s：%s", mark.source.GetString(), text.GetString());
  CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(text.GetString()));
  CNotifyContext::SendNotify(notify, WM_UPLOAD_RESULT_TEXT, reinterpret_cast<LPARAM>(result));
}

}  // namespace

int CTBService::CompleteRenewal(const CPublishSentMark& mark, CNotifyContext* notify, int runHere, CString* said,
                                HANDLE cancel) {
  CString text;
  int done = 1;
  CLocalDB* db = PublishingDb();
  if (db && !OldItemStored(*db, mark.source)) {
    // Deleted by an earlier run, whose reply removed the record.
    FinishNewItemSent(mark);
    text = "新宝贝 " + mark.itemId + " 已在线上，旧宝贝已删除";
  } else if (int inShop = ItemInShop(mark.itemId, cancel ? cancel : notify ? notify->m_hCancelEvent : nullptr);
             inShop == 0) {
    // The seller (or the platform) removed the copy: the renewed item is the only listing
    // left, with its sales. The mark goes: nothing of the renewal stands any more.
    if (db) publishsent::Clear(*db, mark.numIid);
    text = "新宝贝 " + mark.itemId + " 已不在店里（已被删除），旧宝贝 " + mark.source + " 保留，没有删除；需要时可再次翻新";
    TellRenewalStopped(mark, notify, text, "旧宝贝保留");
    done = 0;
  } else if (inShop < 0) {
    text = "无法核对新宝贝 " + mark.itemId + " 是否还在店里，旧宝贝暂不删除，再次翻新时先核对：" + GetLastErrorText();
    TellRenewalStopped(mark, notify, text, "旧宝贝未删除");
    done = -1;
  } else {
    // The delete's reply removes the old record, and says a refusal in this row; until then
    // the mark stays, so that no retry makes another copy.
    DeleteRenewedItem(mark.source, mark.itemId, notify, runHere);
    if (db && !OldItemStored(*db, mark.source)) {
      FinishNewItemSent(mark);
      text = "新宝贝 " + mark.itemId + " 已在线上，旧宝贝已删除";
    } else if (runHere) {
      text = "新宝贝 " + mark.itemId + " 已发布，旧宝贝删除失败：" + GetLastErrorText();
      done = -1;
    } else {
      text = "新宝贝 " + mark.itemId + " 已在线上，已发出旧宝贝的删除";
    }
  }
  if (said) *said = text;
  return done;
}

namespace {

const char kSettleCancelledText[] = "已取消核对，其余宝贝再次发布前将先核对";

// The context the settling's own calls go with (a renewal's delete, a found item's download):
// it carries the settling's cancel, so the exit's stop cuts a call on the wire instead of
// waiting out its time-out, and what the call did not settle stays for the next start. The
// context holds a duplicate of the event: a queued call may outlive the settling's own handle.
// Null without a cancel. The caller releases its reference.
CNotifyContext* NewSettlingCallsContext(HANDLE cancel) {
  const HANDLE kThisProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
  HANDLE own = nullptr;
  if (!cancel || !DuplicateHandle(kThisProcess, cancel, kThisProcess, &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  auto* context = new CNotifyContext;
  context->m_hCancelEvent = own;
  context->m_bOwnsCancelEvent = 1;
  AddRefContext(context);
  return context;
}

// The item a line of the start's settling names.
CString MarkedItemText(const CPublishSentMark& mark) {
  return mark.kind == kSentRenewal   ? "翻新重生宝贝 " + mark.source
         : mark.kind == kSentFission ? "裂变宝贝 " + mark.source + " " + mark.title
                                     : "宝贝 " + mark.numIid.ToString() + " " + mark.title;
}

// What the start's settling says of one mark.
CString SettledText(const CPublishSentMark& mark, int found, const CString& detail) {
  CString what = MarkedItemText(mark);
  if (mark.waiting) return what + "：上次未发送，无需核对";
  if (found > 0) return what + "：已在线上核对，宝贝已发布 " + mark.itemId;
  if (found == 0) return what + "：线上没有该宝贝，可以再次发布";
  return what + "：" + UnsettledText(found, detail);
}

}  // namespace

int CTBService::SettleSentMarks(HANDLE cancel, const std::function<void(const CString&)>& progress) {
  CLocalDB* db = PublishingDb();
  if (!db) return 0;
  auto say = [&](const CString& text) {
    if (progress) progress(text);
  };
  // The marks as they stood at the call: one stored later is this run's own submit's.
  CppSQLite3Table t = db->UserGetTable("select num_iid,senttime,title from publishsent order by num_iid;");
  int settled = 0;
  CNotifyContext* calls = NewSettlingCallsContext(cancel);
  for (int r = 0; r < t.NumRows(); ++r) {
    t.SetRow(r);
    if (IsSignalled(cancel)) {
      say(kSettleCancelledText);
      break;
    }
    CGoodsNumIID numIid;
    numIid.SetFromString(t.GetStringField(0, ""));
    const CString sentTime = t.GetStringField(1, "");
    CPublishSentMark mark;
    int found = 1;
    {
      CSameTitleHold title(t.GetStringField(2, ""), cancel, false);
      if (!title.Held()) {
        say(kSettleCancelledText);
        break;
      }
      if (!publishsent::Find(*db, numIid, mark) || mark.sentTime != sentTime) continue;
      // A new item already known online waits for what follows it: the renewal's delete, or
      // the fission run again. A mark whose submit never left has nothing online.
      if (mark.kind == kSentLocalItem || mark.itemId.IsEmpty()) {
        found = FindSentItemOnline(mark, cancel, mark.itemId);
        settled += found >= 0;
        // A renewal found online has its line once its old item is dealt with.
        if (mark.kind != kSentRenewal || found <= 0) say(SettledText(mark, found, GetLastErrorText()));
      } else if (mark.kind == kSentFission) {
        say(MarkedItemText(mark) + "：新宝贝 " + mark.itemId + " 已在线上，再次上传该裂变标题时只添加图片");
      }
      if (found == 0) publishsent::Clear(*db, numIid);
      if (found <= 0) continue;
      if (mark.kind == kSentLocalItem) {
        RecordPublished(this, db, numIid, mark.itemId, calls);
        continue;
      }
      publishsent::SetItemId(*db, numIid, mark.itemId);
    }
    if (mark.kind == kSentRenewal) {
      CString done;
      CompleteRenewal(mark, calls, 1, &done);
      say(MarkedItemText(mark) + "：" + done);
    }
  }
  NotifyAndReleaseContext(calls, 0);
  return settled;
}

int32_t CTBService::SubmitPublishDistribute(const CPublishSubmitParams& params, const char* numIid,
                                            CNotifyContext* notify, int runHere) {
  return SendPublishSubmit(*this, numIid, params.cat_id, params.schema, notify, runHere, [&] {
    return MakePublishDistributeSubmitRequest(params.market, params.cat_id, params.spu_id,
                                              params.barcode, params.schema,
                                              params.source_item_info);
  });
}

std::unique_ptr<CPublishLookAhead> CTBService::StartPublishLook(const CGoodsNumIID& numIid, const CGoodsInfo& item,
                                                                CNotifyContext* notify) {
  CLocalDB* db = PublishingDb();
  if (!db) return nullptr;
  // The item as the publish read it is what its submit sends.
  CPublishSentMark mark;
  mark.numIid = numIid;
  mark.title = item.title;
  mark.outerId = item.outer_id;
  mark.cid = item.cid;
  mark.sentTime = MakeRequestTimestamp();
  mark.waiting = true;
  // Taken before the look's thread reads anything: a twin sent from now on makes the read stale.
  const unsigned sendsAtLook = CSameTitleSends::Instance().LookStamp(mark.title);
  HANDLE cancel = notify ? notify->m_hCancelEvent : nullptr;
  return std::make_unique<CPublishLookAhead>(
      mark, sendsAtLook,
      [this, db, mark, cancel](std::vector<CString>& numbers, CString& failure) {
        // The mark is stored on the look's thread too, before its lists are read (an item
        // another submit makes meanwhile is then in the lists or added to the mark): the
        // publishing thread goes on with the pictures without waiting for that commit. A mark
        // that could not be stored stops the submit when it takes the look. What was read
        // goes into the mark with the submit's leaving write (SetLeaving), one commit fewer.
        CPublishSentMark stored = mark;
        if (!publishsent::Mark(*db, stored)) {
          failure = kPublishMarkFailedText + db->StoreFailureText();
          return -1;
        }
        CString readFailure;
        if (ReadHeld(*this, mark, cancel, numbers, readFailure) == 0) return 0;
        failure = kPublishHeldReadFailedText + readFailure;
        return -1;
      },
      [db, numIid] { publishsent::Clear(*db, numIid); });
}

int32_t CTBService::SubmitPublishDistributeForNewItem(const CPublishSubmitParams& params,
                                                      CPublishSentMark& newItem, CNotifyContext* notify,
                                                      CString& newItemId) {
  newItemId.Empty();
  return SendPublishSubmit(*this, nullptr, params.cat_id, params.schema, notify, 1, [&] {
    return MakePublishDistributeSubmitRequest(params.market, params.cat_id, params.spu_id,
                                              params.barcode, params.schema,
                                              params.source_item_info);
  }, &newItemId, &newItem);
}

int32_t CTBService::SubmitPublish(const CPublishSubmitParams& params, const char* numIid,
                                  CNotifyContext* notify, int runHere) {
  return SendPublishSubmit(*this, numIid, params.cat_id, params.schema, notify, runHere, [&] {
    return MakePublishSubmitRequest(params.market, params.cat_id, params.spu_id, params.barcode,
                                    params.schema);
  });
}

// A clear answer settles the item; a broken one, or the platform's own time-out or system
// error, leaves its outcome unknown: a cut reply naming the new item's whole id is a success,
// anything else is looked up online.
int32_t CTBService::OnItemPublishSubmit(DWORD code, tag_XMLElement* root, void* user,
                                        const char* errorText) {
  static constexpr CTopReplyRoute kSubmitRoute{0, WM_UPLOAD_STEP_FINISHED};
  int32_t result = code ? int32_t(code) : 1;
  CString cutItemId = code ? publishsent::ItemIdOfCutReply(CTBHttp::PartialReply()) : CString();
  bool unknown = code && CTBHttp::IsUnclearOutcome(code, errorText) && cutItemId.IsEmpty();
  if (!cutItemId.IsEmpty()) result = 1;
  RunTopReply<CPublishSubmitParam>(code, root, user, errorText, kSubmitRoute,
                                   [&](CPublishSubmitParam& p, const CTopReply& reply) {
    CTBService* service = p.m_service;
    CLocalDB* db = PublishingDb();
    bool hasItem = !p.numIid.IsEmpty();
    CString itemId = cutItemId;
    if (unknown && (hasItem || p.marked) && db && service) {
      CPublishSentMark mark;
      int found = p.marked && publishsent::Find(*db, p.markRow, mark)
                      ? service->FindSentItemOnline(mark, p.m_notify ? p.m_notify->m_hCancelEvent : nullptr, itemId)
                      : 0;
      if (found <= 0) {
        CString text = found == 0 ? CString(kPublishUnknownNotOnlineText) : UnsettledText(found, reply.errorText);
        if (found == 0 && p.marked) publishsent::Clear(*db, p.markRow);
        ReportFailed(db, p.num_iid, hasItem, p.m_notify, text);
        result = int32_t(TOP_E_FAILED);
        return;
      }
      result = 1;
    } else if (!reply.Succeeded() && cutItemId.IsEmpty()) {
      if (service) {
        service->RecordPublishRefusal(reply.code, reply.errorText, p.catId);
        if (reply.code == TOP_E_NEEDS_VERIFICATION) service->SetVerified(0);
      }
      // The platform answered: nothing was made, the mark goes.
      if (p.marked && db && !unknown) publishsent::Clear(*db, p.markRow);
      ReportFailed(db, p.num_iid, hasItem, p.m_notify, reply.errorText);
      return;
    }
    if (itemId.IsEmpty()) {
      const char* id = reply.root ? reply.root.GetEnumValue("item_id", 15) : nullptr;
      itemId = id ? id : "";
    }
    if (p.newItemId) *p.newItemId = itemId;
    if (hasItem)
      RecordPublished(service, db, p.num_iid, itemId, p.m_notify);
    else if (p.marked && db && publishsent::SetItemId(*db, p.markRow, itemId))
      db->UserDB().SyncCommitted();  // the caller's follow-up ends the mark
    CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
    // A local item's row says its record was settled online; a new item's says the task's
    // success.
    if (unknown && hasItem)
      CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_RESULT_TEXT,
                                 reinterpret_cast<LPARAM>(kPublishUnknownCheckedText));
  });
  return user ? result : 0;
}
