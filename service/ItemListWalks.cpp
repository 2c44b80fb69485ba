// The item-list walks: each pages through the marketplace's item list of one item state,
// newest modification first, moving a time window ("end_modified") instead of asking for
// deep pages, and does its own work with every listed item: the detail walk fetches it in
// full, the comparing walk judges it against the stored row, the list-only walk stores its
// list-level fields, the delete, delist-all and list-all walks change it on the marketplace.
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char kDetailWalkFields[] = "num_iid,iid,modified";
const char kStateWalkFields[] = "num_iid,iid,modified,approve_status,list_time,delist_time,pic_url,has_showcase";
// The warehouse list carries a blank before "modified"; both are sent as they are.
const char kListOnlyOnsaleFields[] =
    "approve_status,num_iid,title,nick,type,cid,pic_url,num,props,valid_thru,list_time,price,has_discount,"
    "has_invoice,has_warranty,has_showcase,modified,delist_time,postage_id,seller_cids,outer_id,sold_quantity";
const char kListOnlyInventoryFields[] =
    "approve_status,num_iid,title,nick,type,cid,pic_url,num,props,valid_thru,list_time,price,has_discount,"
    "has_invoice,has_warranty,has_showcase, modified,delist_time,postage_id,seller_cids,outer_id,sold_quantity";
const char kListOnlyColumns[] =
    "item_state,title,nick,type,cid,seller_cids,props,pic_path,num,valid_thru,list_time,delist_time,price,"
    "has_discount,has_invoice,has_warranty,has_showcase,modified,approve_status,postage_id,outer_id";
const char kShelfWalkFields[] = "num_iid,iid,modified";
const char kListAllFields[] = "num_iid,modified,num";

// The walks report a failed page themselves (a busy page is asked again without a message
// while the walk's patience lasts).
constexpr CTopReplyRoute kWalkRoute{0, WM_TASK_FINISHED};

// A page the marketplace answers busy is asked again this often at most: some shops'
// warehouse pages are answered busy every time, and the walk must end.
constexpr int kBusyPageRepeats = 5;
// The longest pause before a busy page is asked again, whatever a call-limit reply names.
constexpr DWORD kLongestBusyPauseMs = 60000;

// Which keys of the filter a walk sends.
enum { kWindowOnly = 0, kAllFilterKeys = 1 };

const char* BannerOf(int itemState) {
  switch (itemState) {
    case 32: return "unsold";
    case 64: return "partly_sold";
    case 128: return "off_shelf";
    case 256: return "regular_shelved";
    case 512: return "never_on_shelf";
    case 1024: return "sold_out";
    case 2048: return "violation_off_shelf";
    default: return nullptr;
  }
}

bool IsBusy(DWORD code) { return code == TOP_E_PLATFORM || code == TOP_E_CALL_LIMIT; }

// The wait a call-limit reply names ("This ban will last for 12 more seconds"), 0 when none.
DWORD NamedBanMs(const char* errorText) {
  const char* at = errorText ? strstr(errorText, "will last for ") : nullptr;
  if (!at) return 0;
  unsigned long seconds = strtoul(at + strlen("will last for "), nullptr, 10);
  return seconds >= kLongestBusyPauseMs / 1000 ? kLongestBusyPauseMs : DWORD(seconds * 1000);
}

// A busy reply of the page: true after a pause when the page may be asked again (the pause
// grows with each busy reply in a row, unless the reply names its own wait); false when the
// walk has asked often enough, or its task was cancelled during the pause, and must end with
// the reply's text.
bool PauseBeforeAskingAgain(CItemsPageContext& c, const CTopReply& reply) {
  if (!IsBusy(reply.code)) return false;
  if (++c.filter.busy_replies > kBusyPageRepeats) return false;
  DWORD pause = NamedBanMs(reply.errorText);
  if (pause == 0) {
    DWORD step = DWORD(std::max(0, CTransportContext::Get().netSleepTime.load()));
    pause = std::min<DWORD>(kLongestBusyPauseMs, step * DWORD(c.filter.busy_replies));
  }
  HANDLE cancel = c.m_notify ? c.m_notify->m_hCancelEvent : nullptr;
  if (cancel) return WaitForSingleObject(cancel, pause) == WAIT_TIMEOUT;
  Sleep(pause);
  return true;
}

void Notify(CNotifyContext* notify, UINT message, LPARAM lParam) {
  CNotifyContext::SendNotify(notify, message, lParam);
}

const char* NullIfEmpty(const CString& text) { return text.IsEmpty() ? nullptr : text.GetString(); }

template <class Context>
Context* NewPage(int itemState, int pageNo, const CItemsDownloadFilter* filter, int reportTotal, int pageSize) {
  auto* c = new Context;
  c->item_state = itemState;
  c->page_no = pageNo;
  if (filter) c->filter = *filter;
  if (!c->filter.run) c->filter.run = std::make_shared<CItemsDownloadRun>();
  c->report_total = reportTotal;
  c->page_size = pageSize;
  return c;
}

// Paging steps 1 to 3: reads the total T of a successful reply; false when the walk of this
// state ends because neither the reply nor an earlier one gave a total.
bool ReadTotal(CItemsPageContext& c, const CTopReply& reply, int& total) {
  const char* text = RecordField(reply.root, "total_results");
  total = text && *text ? atoi(text) : 0;
  if (total != 0)
    c.filter.total_results = total;
  else if (c.filter.total_results == 0)
    return false;
  if (c.page_no == 1 && c.report_total) Notify(c.m_notify, WM_TASK_TOTAL, LPARAM(total));
  return true;
}

// The items of a page in reply order.
template <class Visit>
int ForEachListedItem(const CTopReply& reply, Visit visit) {
  CXMLElement items = RecordChild(reply.root, "items");
  int n = 0;
  for (tag_XMLElement* c = items.GetFirstChild(); c; c = c->nextSib) {
    if (!c->name || strcmp(c->name, "item") != 0) continue;
    visit(CXMLElement(c));
    ++n;
  }
  return n;
}

// What follows a page.
struct CNextPage {
  bool send = false;
  int page_no = 1;
  int report_total = 0;
};

// Paging steps 5 and 6 on the context's filter. An empty page of a window already read
// (page_no above 1) ends the walk: a window holding more than a page of items of its end
// time and nothing older would otherwise restart itself for ever.
CNextPage PageOn(CItemsPageContext& c, int total, int itemCount, const CString& lastModified) {
  CNextPage next;
  if (itemCount == 0) {
    if (c.page_no > 1) return next;
    c.filter.use_modified_window = 1;
    c.filter.end_modified = c.filter.last_modified;
    c.filter.total_results = 0;
    next.send = true;
    return next;
  }
  c.filter.last_modified = lastModified;
  if (total <= c.page_size) return next;
  next.send = true;
  if (c.filter.end_modified == c.filter.last_modified) {
    next.page_no = c.page_no + 1;
    next.report_total = 1;
  } else {
    c.filter.use_modified_window = 1;
    c.filter.end_modified = c.filter.last_modified;
  }
  return next;
}

CString Value(const CXMLElement& item, const char* name) { return CString(RecordField(item, name)); }

// ---- the detail walk ---------------------------------------------------------------------------

int32_t OnItemsListPage(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsListPageContext>(code, root, userData, errorText, kWalkRoute,
                                            [](CItemsListPageContext& c, const CTopReply& reply) {
    CTBService& s = *c.m_service;
    CItemsDownloadRun& run = *c.filter.run;
    // A stopped download asks and says nothing more: the row has its reason.
    if (run.Stopped()) return;
    if (!reply.Succeeded()) {
      if (PauseBeforeAskingAgain(c, reply))
        s.GetItemsList(c.item_state, c.page_no, &c.filter, c.m_notify, 0);
      else
        Notify(c.m_notify, WM_TASK_ERROR, reinterpret_cast<LPARAM>(reply.errorText));
      return;
    }
    c.filter.busy_replies = 0;
    int total = 0;
    if (!ReadTotal(c, reply, total)) return;
    CStringArray numbers;
    CString last;
    int n = ForEachListedItem(reply, [&](const CXMLElement& item) {
      CString number = Value(item, "num_iid");
      if (run.Claim(number)) numbers.Add(number);
      last = Value(item, "modified");
    });
    if (numbers.GetSize() && !run.Stopped())
      s.GetItemsDetailBatched(numbers, c.item_state, c.filter.picture_mode, c.m_notify, c.filter.run);
    CNextPage next = PageOn(c, total, n, last);
    if (next.send && !run.Stopped())
      s.GetItemsList(c.item_state, next.page_no, &c.filter, c.m_notify, next.report_total);
  });
}

// ---- the comparing walk ------------------------------------------------------------------------

// One listed item judged against the store: new items and items whose modification moved go
// to the lists for the detail download, list-level changes are written in place, unchanged
// items are counted.
void JudgeListedItem(CItemsStatePageContext& c, const CXMLElement& item, CStringArray& fresh,
                     CStringArray& changed) {
  CTBService& s = *c.m_service;
  CLocalDB* db = GetServiceHost().LocalDB();
  CString number = Value(item, "num_iid"), modified = Value(item, "modified");
  CString approve = Value(item, "approve_status"), listTime = Value(item, "list_time");
  CString delistTime = Value(item, "delist_time"), showcase = Value(item, "has_showcase");
  CString picUrl = Value(item, "pic_url");
  CGoodsNumIID numIid;
  numIid.SetFromString(number);
  int state = c.item_state, editState = 0;
  int flags = db ? db->GetItemChangeFlags(state, numIid, nullptr, modified, approve, listTime, delistTime, showcase,
                                          picUrl, editState)
                 : 0;
  if (flags == 0) {
    if (c.options & 1) fresh.Add(number);
    return;
  }
  if (editState == 8 && !(c.options & 0x20)) {
    Notify(c.m_notify, WM_TASK_ITEM_DONE, 0);
    return;
  }
  if (flags == 0x100) {
    if (c.options & 4) {
      changed.Add(number);
      return;
    }
    Notify(c.m_notify, WM_TASK_ITEM_DONE, 0);
    if (c.filter.mark_synced == 1) {
      // The number goes into the statement as the decimal of the parsed value only.
      CString sql = "update items set edit_dt='" + GetNowTimeString() + "',edit_state=1 where num_iid=" +
                    numIid.ToString() + ";";
      db->UserExecDML(sql);
    }
    return;
  }
  bool picture = (flags & 0x20) != 0;
  if (flags & 1) {
    if (picture) s.DownloadItemPicture(picUrl, number, state, c.m_notify, 1);
    changed.Add(number);
    return;
  }
  CGoodsInfo goods;
  bool stored = true;
  CSQLite3DBEx::ResetLastFailure();
  if (db->GetItem(numIid, state, &goods) > 0) {
    goods.approve_status = approve;
    goods.list_time = listTime;
    goods.delist_time = delistTime;
    goods.has_showcase = showcase;
    goods.modified = modified;
    goods.item_state = c.item_state;
    goods.edit_state = c.filter.mark_synced == 1 ? 1 : 2;
    // The digest belongs to the picture download, which stores it from another thread: the
    // row read above must not carry the old one back (an empty digest leaves the column).
    goods.pic_md5.Empty();
    stored = db->UpdateDownloadedItem(&goods, state, c.m_notify) >= 0;
  }
  // Asked for after the write, as the store does, so the new digest is the last one written.
  if (stored && picture) s.DownloadItemPicture(picUrl, number, state, c.m_notify, 1);
  c.filter.run->CountStore(c.m_notify, stored);
}

int32_t OnItemsStatePage(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsStatePageContext>(code, root, userData, errorText, kWalkRoute,
                                             [](CItemsStatePageContext& c, const CTopReply& reply) {
    CTBService& s = *c.m_service;
    CItemsDownloadRun& run = *c.filter.run;
    if (run.Stopped()) return;
    if (!reply.Succeeded()) {
      if (PauseBeforeAskingAgain(c, reply))
        s.RefreshItemStates(c.item_state, c.options, c.page_no, &c.filter, c.m_notify, 1);
      else
        Notify(c.m_notify, WM_TASK_ERROR, reinterpret_cast<LPARAM>(reply.errorText));
      return;
    }
    c.filter.busy_replies = 0;
    int total = 0;
    if (!ReadTotal(c, reply, total)) return;
    CStringArray fresh, changed;
    CString last;
    int n = ForEachListedItem(reply, [&](const CXMLElement& item) {
      if (!run.Stopped() && run.Claim(Value(item, "num_iid"))) JudgeListedItem(c, item, fresh, changed);
      last = Value(item, "modified");
    });
    if (fresh.GetSize() && !run.Stopped())
      s.GetItemsDetailBatchedQueued(fresh, c.item_state, 1, 0, 1, c.filter.picture_mode, c.m_notify, c.filter.run);
    if (changed.GetSize() && !run.Stopped())
      s.GetItemsDetailBatchedQueued(changed, c.item_state, 0, 0x1000000, 1, c.filter.picture_mode, c.m_notify,
                                    c.filter.run);
    CNextPage next = PageOn(c, total, n, last);
    if (next.send && !run.Stopped())
      s.RefreshItemStates(c.item_state, c.options, next.page_no, &c.filter, c.m_notify, next.report_total);
  });
}

// ---- the walks of the other commands -----------------------------------------------------------

// The frame of the list-only, delete, delist-all and list-all walks: a busy page is asked
// again (report 0), another failure fails the page (12932 with 1, and 12936 with the text
// when `errorRow` or when the page stayed busy), each listed item goes to `perItem` once, and
// `resend` asks for what follows; nothing more once the run has stopped.
template <class PerItem, class Resend>
void RunWalkPage(CItemsPageContext& c, const CTopReply& reply, bool errorRow, PerItem perItem, Resend resend) {
  CItemsDownloadRun& run = *c.filter.run;
  if (run.Stopped()) return;
  if (!reply.Succeeded()) {
    if (PauseBeforeAskingAgain(c, reply)) {
      resend(c.page_no, 0);
      return;
    }
    Notify(c.m_notify, WM_TASK_ITEM_DONE, 1);
    if (errorRow || IsBusy(reply.code)) Notify(c.m_notify, WM_TASK_ERROR, reinterpret_cast<LPARAM>(reply.errorText));
    return;
  }
  c.filter.busy_replies = 0;
  int total = 0;
  if (!ReadTotal(c, reply, total)) return;
  CString last;
  int n = ForEachListedItem(reply, [&](const CXMLElement& item) {
    if (!run.Stopped() && run.Claim(Value(item, "num_iid"))) perItem(item);
    last = Value(item, "modified");
  });
  CNextPage next = PageOn(c, total, n, last);
  if (next.send && !run.Stopped()) resend(next.page_no, next.report_total);
}

// The list-level fields of a listed item.
void FillListedItem(const CXMLElement& item, CGoodsInfo& g) {
  g.num_iid.SetFromString(Value(item, "num_iid"));
  g.title = Value(item, "title");
  g.nick = Value(item, "nick");
  g.type = Value(item, "type");
  g.cid = Value(item, "cid");
  g.seller_cids = Value(item, "seller_cids");
  g.props = Value(item, "props");
  g.pic_path = Value(item, "pic_url");
  g.num = atoi(Value(item, "num"));
  g.valid_thru = Value(item, "valid_thru");
  g.list_time = Value(item, "list_time");
  g.delist_time = Value(item, "delist_time");
  g.price = Value(item, "price");
  g.has_discount = Value(item, "has_discount");
  g.has_invoice = Value(item, "has_invoice");
  g.has_warranty = Value(item, "has_warranty");
  g.has_showcase = Value(item, "has_showcase");
  g.modified = Value(item, "modified");
  g.approve_status = Value(item, "approve_status");
  g.postage_id = Value(item, "postage_id");
  g.outer_id = Value(item, "outer_id");
  g.sold_quantity = atoi(Value(item, "sold_quantity"));
}

void StoreListedItem(CItemsPageContext& c, const CXMLElement& item) {
  CTBService& s = *c.m_service;
  CLocalDB* db = GetServiceHost().LocalDB();
  CGoodsInfo goods;
  FillListedItem(item, goods);
  goods.item_state = c.item_state;
  goods.sku_num = 0;
  goods.delivery_type = 100;
  goods.delivery_time.Empty();
  bool stored = false;
  CSQLite3DBEx::ResetLastFailure();
  if (db) {
    s.LockService();
    if (db->CountItem(goods.num_iid, 16) > 0) {
      s.UnlockService();
      goods.edit_state = 2;
      stored = db->UpdateItemColumnsAndNotify(kListOnlyColumns, 16, &goods, 0) >= 0;
    } else {
      goods.edit_state = 3;
      stored = db->InsertDownloadedItem(&goods, c.m_notify) >= 0;
      s.UnlockService();
    }
  }
  // Counted as stored only when it was; a full disk stops the walk.
  c.filter.run->CountStore(c.m_notify, stored);
}

int32_t OnItemListOnlyPage(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsListPageContext>(code, root, userData, errorText, kWalkRoute,
                                            [](CItemsListPageContext& c, const CTopReply& reply) {
    RunWalkPage(
        c, reply, false, [&](const CXMLElement& item) { StoreListedItem(c, item); },
        [&](int pageNo, int report) {
          c.m_service->DownloadItemListOnly(c.item_state, pageNo, &c.filter, c.m_notify, report);
        });
  });
}

int32_t OnOnlineItemsForDeletePage(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsListPageContext>(code, root, userData, errorText, kWalkRoute,
                                            [](CItemsListPageContext& c, const CTopReply& reply) {
    int here = GetServiceHost().SynchRemoveItem() ? 1 : 0;
    RunWalkPage(
        c, reply, false,
        [&](const CXMLElement& item) { c.m_service->DeleteItem(Value(item, "num_iid"), c.m_notify, here); },
        [&](int pageNo, int) {
          c.m_service->ListOnlineItemsForDelete(c.item_state, pageNo, &c.filter, c.m_notify, 0);
        });
  });
}

int32_t OnDelistAllPage(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsShelfPageContext>(code, root, userData, errorText, kWalkRoute,
                                             [](CItemsShelfPageContext& c, const CTopReply& reply) {
    RunWalkPage(
        c, reply, true,
        [&](const CXMLElement& item) { c.m_service->DelistItem(Value(item, "num_iid"), c.m_notify, 1); },
        [&](int pageNo, int) {
          c.filter.use_modified_window = 1;
          c.m_service->DelistAllOnsale(pageNo, &c.filter, c.m_notify, 0);
        });
  });
}

int32_t OnListAllPage(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CItemsShelfPageContext>(code, root, userData, errorText, kWalkRoute,
                                             [](CItemsShelfPageContext& c, const CTopReply& reply) {
    RunWalkPage(
        c, reply, true,
        [&](const CXMLElement& item) { c.m_service->ListItem(Value(item, "num_iid"), c.m_notify, 1); },
        [&](int pageNo, int) {
          c.filter.use_modified_window = 1;
          c.m_service->ListAllInventory(pageNo, &c.filter, c.m_notify, 0);
        });
  });
}

}  // namespace

// ---- the senders -------------------------------------------------------------------------------

int32_t CTBService::SendItemsPage(CItemsPageContext* c, const char* fields, int onsale, const char* banner,
                                  int filterKeys, int taskSlot, TopPostMode mode, HttpReplyCallback callback) {
  CTopRequest request;
  request.notify = c->m_notify;
  c->m_notify = nullptr;
  request.gateway = kGatewayTop;
  request.mode = mode;
  request.taskSlot = taskSlot;
  return SendTopRequest(
      request,
      [&]() -> CString {
        // A state below 16 is a local one: refused, the row gets its 12934 at once.
        if (c->item_state < 16) return CString();
        const CItemsDownloadFilter& f = c->filter;
        bool window = f.use_modified_window != 0;
        bool keys = filterKeys == kAllFilterKeys;
        auto fill = [&](CItemsListQuery& q) {
          q.fields = fields;
          q.q = keys ? NullIfEmpty(f.q) : nullptr;
          q.cid = keys ? NullIfEmpty(f.cid) : nullptr;
          q.seller_cids = keys ? NullIfEmpty(f.seller_cids) : nullptr;
          q.order_by = "modified:desc";
          q.page_size = c->page_size;
          q.page_no = c->page_no;
          q.start_modified = window ? NullIfEmpty(f.start_modified) : nullptr;
          q.end_modified = window ? NullIfEmpty(f.end_modified) : nullptr;
        };
        if (onsale) {
          CItemsOnsaleQuery q;
          fill(q);
          return MakeItemsOnsaleGetRequest(&q);
        }
        CItemsInventoryQuery q;
        fill(q);
        q.banner = banner;
        return MakeItemsInventoryGetRequest(&q);
      },
      c, callback);
}

int32_t CTBService::GetItemsList(int itemState, int pageNo, const CItemsDownloadFilter* filter,
                                 CNotifyContext* notify, int reportTotal) {
  auto* c = NewPage<CItemsListPageContext>(itemState, pageNo, filter, reportTotal, GetServiceHost().ItemsPageSize());
  c->m_notify = notify;
  return SendItemsPage(c, kDetailWalkFields, itemState >= 4096, BannerOf(itemState), kAllFilterKeys, 1,
                       kPostSecondPool, OnItemsListPage);
}

int32_t CTBService::RefreshItemStates(int itemState, int options, int pageNo, const CItemsDownloadFilter* filter,
                                      CNotifyContext* notify, int reportTotal) {
  auto* c = NewPage<CItemsStatePageContext>(itemState, pageNo, filter, reportTotal, GetServiceHost().ItemsPageSize());
  c->options = options;
  c->m_notify = notify;
  return SendItemsPage(c, kStateWalkFields, itemState >= 4096, BannerOf(itemState), kAllFilterKeys, 1,
                       kPostSecondPool, OnItemsStatePage);
}

int32_t CTBService::DownloadItemListOnly(int itemState, int pageNo, const CItemsDownloadFilter* filter,
                                         CNotifyContext* notify, int reportTotal) {
  auto* c = NewPage<CItemsListPageContext>(itemState, pageNo, filter, reportTotal,
                                           GetServiceHost().ShortItemsPageSize());
  c->m_notify = notify;
  bool onsale = itemState >= 4096;
  return SendItemsPage(c, onsale ? kListOnlyOnsaleFields : kListOnlyInventoryFields, onsale, BannerOf(itemState),
                       kAllFilterKeys, 1, kPostFirstPool, OnItemListOnlyPage);
}

int32_t CTBService::ListOnlineItemsForDelete(int itemState, int pageNo, const CItemsDownloadFilter* filter,
                                             CNotifyContext* notify, int reportTotal) {
  auto* c = NewPage<CItemsListPageContext>(itemState, pageNo, filter, reportTotal, GetServiceHost().ItemsPageSize());
  c->m_notify = notify;
  return SendItemsPage(c, kShelfWalkFields, itemState >= 4096, BannerOf(itemState), kAllFilterKeys, 0,
                       kPostSecondPool, OnOnlineItemsForDeletePage);
}

int32_t CTBService::DelistAllOnsale(int pageNo, const CItemsDownloadFilter* filter, CNotifyContext* notify,
                                    int reportTotal) {
  auto* c = NewPage<CItemsShelfPageContext>(8192, pageNo, filter, reportTotal, GetServiceHost().ItemsPageSize());
  c->m_notify = notify;
  return SendItemsPage(c, kShelfWalkFields, 1, nullptr, kWindowOnly, 0, kPostSecondPool, OnDelistAllPage);
}

int32_t CTBService::ListAllInventory(int pageNo, const CItemsDownloadFilter* filter, CNotifyContext* notify,
                                     int reportTotal) {
  auto* c = NewPage<CItemsShelfPageContext>(4080, pageNo, filter, reportTotal, GetServiceHost().ItemsPageSize());
  c->m_notify = notify;
  return SendItemsPage(c, kListAllFields, 0, "for_shelved", kWindowOnly, 0, kPostSecondPool, OnListAllPage);
}

// ---- ticked items ------------------------------------------------------------------------------

int CTBService::DownloadSelectedItems(const CArray<CGoodsNumIID>& numIids, int full, CNotifyContext* notify) {
  AddRefContext(notify);
  if (numIids.GetSize() > 0) {
    // The total counts the zeros that are skipped below.
    Notify(notify, WM_TASK_TOTAL, LPARAM(numIids.GetSize()));
    CStringArray numbers;
    for (int i = 0; i < numIids.GetSize(); ++i)
      if (numIids[i].GetValue() != 0) numbers.Add(numIids[i].ToString());
    if (full)
      GetItemsDetailBatched(numbers, 0x1000000, 2, notify);
    else
      GetItemsDetailBatchedQueued(numbers, 0x1000000, 0, 0, 1, 2, notify);
  }
  NotifyAndReleaseContext(notify, WM_TASK_FINISHED);
  return 0;
}

// ---- the synchronous list ------------------------------------------------------------------

int32_t CTBService::GetOnsaleItemsSync(const CItemsOnsaleQuery& query, CArray<CGoodsInfo*>& items, int& totalResults,
                                       HANDLE cancel) {
  CTopReply reply;
  int32_t code = PostTopSync(MakeItemsOnsaleGetRequest(&query), cancel, reply.root);
  if (code != 0) return code;
  const char* total = RecordField(reply.root, "total_results");
  totalResults = total ? atoi(total) : 0;
  ForEachListedItem(reply, [&](const CXMLElement& item) {
    auto* goods = new CGoodsInfo;
    FillListedItem(item, *goods);
    items.Add(goods);
  });
  return 0;
}
