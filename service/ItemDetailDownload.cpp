// The item detail downloads: whole items fetched twenty to a request and written into the
// local store (the storing path through the store's upsert, the queued path with the
// caller's choice of insertion), the single-item read, and the downloads of an item's
// pictures into their local files with their digests.
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "platform/kernel/Kernel.h"
#include "store/LocalDB.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"

#include <cstring>

namespace {

const char kFullFields[] =
    "iid,detail_url,num_iid,title,nick,type,cid,seller_cids,props,desc,desc_module_info,"
    "wireless_desc,pic_url,num,valid_thru,list_time,delist_time,stuff_status,location,price,"
    "post_fee,express_fee,ems_fee,has_discount,freight_payer,has_invoice,has_warranty,"
    "has_showcase,modified,increment,input_pids,input_str,auto_repost,approve_status,"
    "postage_id,product_id,auction_point,property_alias,item_img,prop_img,sku,outer_id,"
    "global_stock_type,global_stock_country,sell_promise,sell_point,barcode,newprepay,"
    "violation,item_weight,item_size,sub_stock,after_sale_id,props_name,cpv_memo,"
    "sold_quantity";
const char kBaseFields[] =
    "iid,detail_url,num_iid,title,nick,type,cid,seller_cids,props,pic_url,num,valid_thru,"
    "list_time,delist_time,stuff_status,location,price,post_fee,express_fee,ems_fee,"
    "has_discount,freight_payer,has_invoice,has_warranty,has_showcase,modified,increment,"
    "input_pids,input_str,auto_repost,approve_status,postage_id,product_id,auction_point,"
    "property_alias,item_img,prop_img,sku,outer_id,global_stock_type,global_stock_country,"
    "sell_promise,sell_point,barcode,newprepay,violation,item_weight,item_size,sub_stock,"
    "after_sale_id,props_name,cpv_memo,sold_quantity";
const char kDescFields[] = ",desc,wireless_desc";

// The detail callbacks report to the task row themselves (a failed group item by item).
constexpr CTopReplyRoute kDetailRoute{0, WM_TASK_FINISHED};

CString BaseFields(int withDesc) {
  CString fields = kBaseFields;
  if (withDesc) fields += kDescFields;
  return fields;
}

void ItemDone(CNotifyContext* notify, int failed) {
  CNotifyContext::SendNotify(notify, WM_TASK_ITEM_DONE, LPARAM(failed ? 1 : 0));
}

// Groups of twenty numbers, comma-joined in the given order; each group is handed on at once.
template <class Send>
void SendInGroups(const CStringArray& numIids, Send send) {
  CString group;
  int count = 0;
  for (int i = 0; i < numIids.GetSize(); ++i) {
    if (count) group += ",";
    group += numIids[i];
    if (++count == 20) {
      send(group, count);
      group.Empty();
      count = 0;
    }
  }
  if (count) send(group, count);
}

int CountNumbers(const char* text) {
  if (!text || !*text) return 0;
  int n = 1;
  for (const char* p = text; *p; ++p) n += *p == ',';
  return n;
}

std::shared_ptr<CItemsDownloadRun> RunOrNew(std::shared_ptr<CItemsDownloadRun> run) {
  return run ? run : std::make_shared<CItemsDownloadRun>();
}

CItemsDetailQueuedRequest* NewQueuedRequest(const char* numIids, int itemState, int insertNew, int previousState,
                                            int withDesc, int pictureMode, int runHere,
                                            std::shared_ptr<CItemsDownloadRun> run) {
  auto* r = new CItemsDetailQueuedRequest;
  r->run = RunOrNew(std::move(run));
  r->item_state = itemState;
  r->insert_new = insertNew;
  r->previous_state = previousState;
  r->with_desc = withDesc;
  r->picture_mode = pictureMode;
  r->run_here = runHere;
  r->count = CountNumbers(numIids);
  r->SetText(numIids);
  return r;
}

// One item stored by `store` and counted by the run; false when the download has stopped.
template <class Store>
bool StoreCounted(CItemsDownloadRun& run, CNotifyContext* notify, Store store) {
  CSQLite3DBEx::ResetLastFailure();
  return run.CountStore(notify, store());
}

// The items of a detail reply, each handed to `store`; an item that cannot be stored counts
// as failed and the group goes on, unless the disk is full. A request that failed, or a
// reply without "items", fails every item of the group. Once the run has stopped (a full
// disk here or in another group) nothing more is stored or reported.
template <class Store>
void StoreDetailReply(const CTopReply& reply, CNotifyContext* notify, int count, CItemsDownloadRun& run,
                      Store store) {
  if (run.Stopped()) return;
  CXMLElement items = reply.Succeeded() ? reply.root.GetEnum("items", 0, 15) : nullptr;
  if (!items.IsValid()) {
    // A request that failed after its retries puts its reason, in words, on the row; one
    // ended by a stop says nothing.
    HANDLE cancel = notify ? notify->m_hCancelEvent : nullptr;
    if (!reply.Succeeded() && !(cancel && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0))
      CNotifyContext::SendNotify(notify, WM_TASK_ERROR, reinterpret_cast<LPARAM>(reply.errorText));
    for (int i = 0; i < count; ++i) ItemDone(notify, 1);
    return;
  }
  for (tag_XMLElement* c = items.GetFirstChild(); c && !run.Stopped(); c = c->nextSib)
    if (!StoreCounted(run, notify, [&] { return store(c); })) return;
}

int32_t OnItemsSellerList(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsDetailRequest>(code, root, userData, errorText, kDetailRoute,
                                          [](CItemsDetailRequest& r, const CTopReply& reply) {
                                            StoreDetailReply(reply, r.m_notify, r.count, *r.run,
                                                             [&](tag_XMLElement* item) {
                                              return r.m_service->StoreDownloadedItem(item, r.item_state,
                                                                                      r.picture_mode, r.m_notify);
                                            });
                                          });
}

int32_t OnItemsSellerListQueued(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsDetailQueuedRequest>(
      code, root, userData, errorText, kDetailRoute, [](CItemsDetailQueuedRequest& r, const CTopReply& reply) {
        StoreDetailReply(reply, r.m_notify, r.count, *r.run,
                         [&](tag_XMLElement* item) { return r.m_service->StoreQueuedItem(item, r); });
      });
}

// A single item of "taobao.item.seller.get": its "item" element, as one item of a group.
int32_t OnItemSellerAndSave(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsDetailRequest>(code, root, userData, errorText, kDetailRoute,
                                          [](CItemsDetailRequest& r, const CTopReply& reply) {
                                            tag_XMLElement* item =
                                                reply.Succeeded() ? reply.root.GetEnum("item", 0, 15) : nullptr;
                                            StoreCounted(*r.run, r.m_notify, [&] {
                                              return item && r.m_service->StoreDownloadedItem(
                                                                 item, r.item_state, r.picture_mode, r.m_notify);
                                            });
                                          });
}

int32_t OnItemSellerQueued(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsDetailQueuedRequest>(code, root, userData, errorText, kDetailRoute,
                                                [](CItemsDetailQueuedRequest& r, const CTopReply& reply) {
                                                  tag_XMLElement* item =
                                                      reply.Succeeded() ? reply.root.GetEnum("item", 0, 15) : nullptr;
                                                  StoreCounted(*r.run, r.m_notify, [&] {
                                                    return item && r.m_service->StoreQueuedItem(item, r);
                                                  });
                                                });
}

CTopRequest DetailRequest(CNotifyContext* notify, int runHere) {
  CTopRequest request;
  request.notify = notify;
  request.gateway = kGatewayTop;
  request.mode = kPostFirstPool;
  request.taskSlot = 1;
  request.runHere = runHere;
  return request;
}

// The digest of a downloaded file, only when the transfer put the file in place.
CString DigestOfDownload(int32_t code, HttpTransferData* data, const CString& file) {
  if (code != 0 || !data || file.IsEmpty()) return CString();
  return GetFileMD5String(file);
}

constexpr CTopReplyRoute kPictureRoute{0, WM_TASK_FINISHED};

// The picture callbacks: a digest is stored only for a file the transfer delivered whole
// (an HTTP error or an empty body leaves the file and the digest as they were).
int32_t OnItemPictureDownloaded(int32_t code, HttpTransferData* data, void* userData) {
  auto* r = static_cast<CItemPictureRequest*>(userData);
  if (!r) return 0;
  CString md5 = DigestOfDownload(code, data, r->local_file);
  CLocalDB* db = GetServiceHost().LocalDB();
  bool stored = !md5.IsEmpty() && db && db->SetItemPicMd5(r->Text(), r->item_state, md5) >= 0;
  CNotifyContext::SendNotify(r->m_notify, WM_TASK_PICTURE_DONE, LPARAM(stored ? 0 : 1));
  topcallroad::EndReply(r, kPictureRoute);
  return 0;
}

int32_t OnItemExtraPictureDownloaded(int32_t code, HttpTransferData* data, void* userData) {
  auto* r = static_cast<CItemExtraPictureRequest*>(userData);
  if (!r) return 0;
  CString md5 = DigestOfDownload(code, data, r->local_file);
  CLocalDB* db = GetServiceHost().LocalDB();
  bool stored = !md5.IsEmpty() && db &&
                db->SetItemImagePicMd5(r->Text(), r->item_state, r->kind, r->picture_id, md5) >= 0;
  CNotifyContext::SendNotify(r->m_notify, WM_TASK_PICTURE_DONE, LPARAM(stored ? 0 : 1));
  topcallroad::EndReply(r, kPictureRoute);
  return 0;
}

}  // namespace

int DeriveItemState(const CString& approveStatus, const CString& listTime) {
  if (approveStatus == "onsale") return 8192;
  if (listTime.IsEmpty()) return 512;
  // Measured against the marketplace's clock: a list time that has passed is no schedule.
  CString platformNow = GetFutureTimeString(CTransportContext::Get().serverTimeOffset.load());
  return CompareTimeStrings(listTime, platformNow) > 0 ? 256 : 128;
}

// ---- storing one item ------------------------------------------------------------------------

bool CTBService::StoreDownloadedItem(tag_XMLElement* element, int itemState, int pictureMode,
                                     CNotifyContext* notify) {
  CGoodsInfo goods;
  if (!ParseItemXml(pictureMode == 2 ? 1 : 0, element, &goods, notify)) return false;
  goods.item_state = itemState == 0x1000000 ? DeriveItemState(goods.approve_status, goods.list_time) : itemState;
  CLocalDB* db = GetServiceHost().LocalDB();
  if (!db || db->SaveDownloadedItem(&goods, 1, notify) < 0) return false;
  if (CheckCategory(goods.cid) == 0) FetchCategorySchemaIfNeeded(goods.cid, goods.product_id);
  return true;
}

// A new item that is stored already came in earlier: another group or download carried it
// between the page's judgement and this store. The same version of an item stored as the marketplace has it (淘宝同步,
// 淘宝(更新), 淘宝(新增)) keeps its state; a newer version, or one written over a local state,
// is 淘宝(更新).
namespace {

int RepeatEditState(CLocalDB& db, const CGoodsInfo& goods) {
  CGoodsInfo stored;
  if (db.GetItem(goods.num_iid, goods.item_state, &stored) != 1 || stored.modified != goods.modified) return 2;
  return stored.edit_state >= 1 && stored.edit_state <= 3 ? stored.edit_state : 2;
}

}  // namespace

bool CTBService::StoreQueuedItem(tag_XMLElement* element, const CItemsDetailQueuedRequest& r) {
  CGoodsInfo goods;
  if (!ParseItemXml(r.picture_mode == 2 ? 1 : 0, element, &goods, r.m_notify)) return false;
  goods.item_state =
      r.item_state == 0x1000000 ? DeriveItemState(goods.approve_status, goods.list_time) : r.item_state;
  CLocalDB* db = GetServiceHost().LocalDB();
  if (!db) return false;
  if (!r.insert_new) {
    goods.edit_state = 2;
    return db->UpdateDownloadedItem(&goods, r.previous_state, r.m_notify) >= 0;
  }
  // The lock covers the count and the insert, so two groups carrying the same new item
  // cannot both insert it.
  LockService();
  if (db->CountItem(goods.num_iid, 16) > 0) {
    UnlockService();
    goods.edit_state = RepeatEditState(*db, goods);
    return db->UpdateDownloadedItem(&goods, r.previous_state, r.m_notify) >= 0;
  }
  goods.edit_state = 3;
  goods.delivery_type = 100;
  goods.delivery_time.Empty();
  int rc = db->InsertDownloadedItem(&goods, r.m_notify);
  UnlockService();
  if (rc < 0) return false;
  if (r.picture_mode > 0)
    DownloadItemPicture(goods.pic_path, goods.num_iid.ToString(), goods.item_state, r.m_notify, 1);
  if (CheckCategory(goods.cid) == 0) FetchCategorySchemaIfNeeded(goods.cid, goods.product_id);
  return true;
}

// ---- the storing path ------------------------------------------------------------------------

int CTBService::GetItemsDetailBatched(const CStringArray& numIids, int itemState, int pictureMode,
                                      CNotifyContext* notify, std::shared_ptr<CItemsDownloadRun> run) {
  run = RunOrNew(std::move(run));
  SendInGroups(numIids,
               [&](const CString& group, int) { GetItemsSellerList(group, itemState, pictureMode, notify, run); });
  return 0;
}

int32_t CTBService::GetItemsSellerList(const char* numIids, int itemState, int pictureMode,
                                       CNotifyContext* notify, std::shared_ptr<CItemsDownloadRun> run) {
  auto* r = new CItemsDetailRequest;
  r->run = RunOrNew(std::move(run));
  r->item_state = itemState;
  r->picture_mode = pictureMode;
  r->count = CountNumbers(numIids);
  CString numbers = numIids ? numIids : "";
  return SendTopRequest(DetailRequest(notify, 0),
                        [&] { return MakeItemsSellerListGetRequest(kFullFields, numbers); }, r,
                        OnItemsSellerList);
}

// ---- the queued path -------------------------------------------------------------------------

int CTBService::GetItemsDetailBatchedQueued(const CStringArray& numIids, int itemState, int insertNew,
                                            int previousState, int withDesc, int pictureMode,
                                            CNotifyContext* notify, std::shared_ptr<CItemsDownloadRun> run) {
  run = RunOrNew(std::move(run));
  SendInGroups(numIids, [&](const CString& group, int) {
    GetItemsSellerListQueued(group, itemState, insertNew, previousState, withDesc, pictureMode, notify, 0, run);
  });
  return 0;
}

int32_t CTBService::GetItemsSellerListQueued(const char* numIids, int itemState, int insertNew,
                                             int previousState, int withDesc, int pictureMode,
                                             CNotifyContext* notify, int runHere,
                                             std::shared_ptr<CItemsDownloadRun> run) {
  auto* r = NewQueuedRequest(numIids, itemState, insertNew, previousState, withDesc, pictureMode, runHere,
                             std::move(run));
  CString fields = BaseFields(withDesc);
  CString numbers = numIids ? numIids : "";
  return SendTopRequest(DetailRequest(notify, runHere),
                        [&] { return MakeItemsSellerListGetRequest(fields, numbers); }, r,
                        OnItemsSellerListQueued);
}

// ---- single items ----------------------------------------------------------------------------

int32_t CTBService::GetItemDetail(CGoodsNumIID numIid, CGoodsInfo* goods, HANDLE cancel) {
  CXMLElement reply;
  int32_t code = PostTopSync(MakeItemSellerGetRequest(kFullFields, nullptr, numIid.ToString()), cancel, reply);
  if (code != 0) return code;
  tag_XMLElement* item = reply.GetEnum("item", 0, 15);
  if (!item || !ParseItemXml(1, item, goods, nullptr)) return int32_t(TOP_E_FAILED);
  return 0;
}

int32_t CTBService::GetItemSellerAndSave(const char* numIid, int itemState, int pictureMode,
                                         CNotifyContext* notify) {
  auto* r = new CItemsDetailRequest;
  r->run = RunOrNew(nullptr);
  r->item_state = itemState;
  r->picture_mode = pictureMode;
  r->count = 1;
  CString number = numIid ? numIid : "";
  CTopRequest request = DetailRequest(notify, 0);
  request.taskSlot = 0;
  return SendTopRequest(request, [&] { return MakeItemSellerGetRequest(kFullFields, nullptr, number); }, r,
                        OnItemSellerAndSave);
}

int32_t CTBService::GetItemSellerQueued(const char* numIid, int itemState, int insertNew, int previousState,
                                        int withDesc, int pictureMode, CNotifyContext* notify) {
  auto* r = NewQueuedRequest(numIid, itemState, insertNew, previousState, withDesc, pictureMode, 0, nullptr);
  CString fields = BaseFields(withDesc);
  CString number = numIid ? numIid : "";
  CTopRequest request = DetailRequest(notify, 0);
  request.taskSlot = 0;
  return SendTopRequest(request, [&] { return MakeItemSellerGetRequest(fields, nullptr, number); }, r,
                        OnItemSellerQueued);
}

int32_t CTBService::PostTopSync(const CString& body, HANDLE cancel, CXMLElement& reply) {
  if (body.IsEmpty()) return int32_t(TOP_E_FAILED);
  tag_XMLElement* root = nullptr;
  CString errorText;
  DWORD code = PostSyncRetry(kGatewayTop, body, body.GetLength(), cancel, &root, errorText);
  if (code != 0) {
    FreeXmlNodePtr(root);
    SetLastErrorText(errorText);
    return int32_t(code);
  }
  reply = root;
  reply.SetDestroyFlag(1);
  return 0;
}

// ---- pictures --------------------------------------------------------------------------------

namespace {

// An item's picture address is never only the marketplace's: a custom CSV import stores its
// cells as pic_path, a picture-link file names any address, and the marketplace keeps what an
// edit sent. So every item picture is fetched as an outside address: the open web only,
// whatever the text spells (the marketplace's own pictures are there).
constexpr int kItemPictureIsOutsideAddress = 1;

}  // namespace

int CTBService::DownloadItemPicture(const char* url, const char* numIid, int itemState, CNotifyContext* notify,
                                    int queued) {
  AddRefContext(notify);
  auto* r = new CItemPictureRequest;
  r->m_service = this;
  r->m_notify = notify;
  r->SetText(numIid);
  r->item_state = itemState;
  CGoodsNumIID number;
  number.SetFromString(numIid);
  r->local_file = IsDigitText(numIid) ? GetServiceHost().MakePicturePathByNumIid(itemState, number) : CString();
  if (!url || !*url || r->local_file.IsEmpty()) {
    // Nowhere to fetch from or to put it: a failed download, reported as one.
    OnItemPictureDownloaded(int32_t(TOP_E_FAILED), nullptr, r);
    return int(TOP_E_FAILED);
  }
  CString file = r->local_file;
  return DownloadFile(url, file, OnItemPictureDownloaded, r, notify ? notify->m_hCancelEvent : nullptr,
                      queued ? 0 : 1, kItemPictureIsOutsideAddress);
}

int32_t CTBService::DownloadItemExtraPicture(const char* url, const char* numIid, int kind, const char* id,
                                             CNotifyContext* notify) {
  AddRefContext(notify);
  auto* r = new CItemExtraPictureRequest;
  r->m_service = this;
  r->m_notify = notify;
  r->SetText(numIid);
  r->kind = kind;
  r->picture_id = id ? id : "";
  r->local_file = GetServiceHost().MakePropPicturePath(16, numIid, kind, id);
  if (!url || !*url || r->local_file.IsEmpty()) {
    OnItemExtraPictureDownloaded(int32_t(TOP_E_FAILED), nullptr, r);
    return int32_t(TOP_E_FAILED);
  }
  CString file = r->local_file;
  return DownloadFile(url, file, OnItemExtraPictureDownloaded, r, notify ? notify->m_hCancelEvent : nullptr, 1,
                      kItemPictureIsOutsideAddress);
}
