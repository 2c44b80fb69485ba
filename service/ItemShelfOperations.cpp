// Listing, delisting and deleting an online item: one request each, whose reply brings the
// local copy of the item in line with the marketplace and reports the outcome as one upload
// step (12848 or 12856, released with 12854). The list-time services pass a context whose
// enabled flag is 0: the record is then left alone and the outcome goes out as 12932.
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "platform/base/FileApi.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "transport/TopResponse.h"

#include <cstring>

namespace {

constexpr CTopReplyRoute kShelfRoute{0, WM_UPLOAD_STEP_FINISHED};
const char kItemIsDeleted[] = "isv.item-is-delete:invalid-numIid-or-iid";
const char kNotANumberText[] = "宝贝编号不正确";
const char kNoPermissionText[] =
    "您没有登陆权限，或未通过认证或已被处罚，请去检查自己的权限问题并核实；修正后请重新登录软件！";

bool IsDecimalNumber(const char* text) {
  if (!text || !*text) return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// The item number goes into statements and a file path: anything but decimal digits is
// refused before a request is made (12856, then the release with 12854).
bool RefuseBadNumber(const char* numIid, CNotifyContext* notify) {
  if (IsDecimalNumber(numIid)) return false;
  AddRefContext(notify);
  CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(kNotANumberText));
  NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
  return true;
}

CTopRequest ShelfRequest(CNotifyContext* notify, int runHere) {
  CTopRequest request;
  request.notify = notify;
  request.gateway = kGatewayTop;
  request.mode = kPostFirstPool;
  request.runHere = runHere;
  request.doneMessage = WM_UPLOAD_STEP_FINISHED;
  return request;
}

// Success: result 0 and the reply's "result" text "success"; a result 0 with another text
// fails with an empty reason.
bool ReplySucceeded(const CTopReply& reply) {
  if (!reply.Succeeded()) return false;
  const char* result = reply.root.GetChildValue("result", 15);
  return result && strcmp(result, "success") == 0;
}

bool RecordsFollow(CNotifyContext* notify) { return !notify || notify->m_bEnabled != 0; }

CGoodsNumIID NumberOf(const CTopCallbackParam& p) {
  CGoodsNumIID n;
  n.SetFromString(p.Text());
  return n;
}

// The list and delist replies: `apply` changes the read record on success.
template <class Apply>
void FinishShelfChange(CTopCallbackParam& p, const CTopReply& reply, int readState, Apply apply) {
  bool ok = ReplySucceeded(reply);
  const char* reason = reply.Succeeded() ? "" : reply.errorText;
  // For a caller that ran the call here and must tell a deleted item from other failures.
  if (p.m_service) p.m_service->SetLastErrorText(reason);
  CLocalDB* db = GetServiceHost().LocalDB();
  CGoodsNumIID numIid = NumberOf(p);
  if (ok && RecordsFollow(p.m_notify) && db) {
    CGoodsInfo goods;
    if (db->GetItem(numIid, readState, &goods) > 0) {
      int previous = goods.item_state;
      apply(goods);
      goods.edit_state = 1;
      db->UpdateDownloadedItem(&goods, previous, p.m_notify);
    }
  }
  if (!RecordsFollow(p.m_notify)) CNotifyContext::SendNotify(p.m_notify, WM_TASK_ITEM_DONE, ok ? 0 : 1);
  if (ok) {
    CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
    return;
  }
  CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reason));
  if (db && RecordsFollow(p.m_notify)) db->SetItemError(numIid, readState, reason, 14);
}

// What a list or delist run here returns: 1 when the marketplace said "success", else the
// failure code (0x80000000 for a reply without that text).
int32_t ShelfResult(bool succeeded, int32_t code) {
  if (succeeded) return 1;
  return code != 0 ? code : int32_t(TOP_E_FAILED);
}

int32_t OnItemUpshelf(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  bool ok = false;
  int32_t r = RunTopReply<CTopCallbackParam>(code, root, userData, errorText, kShelfRoute,
                                             [&ok](CTopCallbackParam& p, const CTopReply& reply) {
                                               ok = ReplySucceeded(reply);
                                               FinishShelfChange(p, reply, 16, [](CGoodsInfo& g) {
                                                 g.item_state = 8192;
                                                 g.modified = GetNowTimeString();
                                                 g.approve_status = "onsale";
                                               });
                                             });
  return ShelfResult(ok, r);
}

int32_t OnItemDownshelf(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  bool ok = false;
  int32_t r = RunTopReply<CTopCallbackParam>(code, root, userData, errorText, kShelfRoute,
                                             [&ok](CTopCallbackParam& p, const CTopReply& reply) {
                                               ok = ReplySucceeded(reply);
                                               FinishShelfChange(p, reply, 8192, [](CGoodsInfo& g) {
                                                 CString now = GetNowTimeString();
                                                 g.item_state = 128;
                                                 g.modified = now;
                                                 g.delist_time = now;
                                                 g.list_time.Empty();
                                                 g.approve_status = "instock";
                                               });
                                             });
  return ShelfResult(ok, r);
}

// A deleted item (or one the marketplace no longer knows) loses its rows and main picture.
void RemoveLocalItem(const char* numIid, CNotifyContext* notify) {
  CString picture = GetServiceHost().MakePicturePath(4096, numIid, 0);
  if (!picture.IsEmpty()) DeleteFile(picture);
  if (CLocalDB* db = GetServiceHost().LocalDB()) {
    CString sql;
    sql.Format(
        "begin transaction; delete from items where num_iid='%s'; delete from itemimg where num_iid='%s'; delete "
        "from itempropimg where num_iid='%s'; delete from item_sku where num_iid='%s'; commit;",
        numIid, numIid, numIid, numIid);
    db->UserExecDML(sql);
  }
  CNotifyContext::SendNotify(notify, WM_TASK_ITEM_DONE, 0);
}

// A renewal's delete: the copy that the renewed item's delete rests on.
struct CRenewalDeleteParam : CTopCallbackParam {
  CString copy;
};

// What a renewal's row and the log say when its old item stays because the delete was refused.
void TellRenewalDeleteRefused(const CRenewalDeleteParam& p, const char* reason) {
  CString text;
  text.Format("新宝贝 %s 已发布，旧宝贝 %s 删除失败：%s；再次翻新该宝贝时只删除旧宝贝", p.copy.GetString(),
              p.Text(), reason && *reason ? reason : "淘宝没有返回删除成功");
  CProgramLog::Error("翻新重生宝贝：%s", text.GetString());
  CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(text.GetString()));
  CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_RESULT_TEXT, reinterpret_cast<LPARAM>("旧宝贝未删除"));
}

int32_t OnItemOperateDelete(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return RunTopReply<CTopCallbackParam>(code, root, userData, errorText, kShelfRoute,
                                        [](CTopCallbackParam& p, const CTopReply& reply) {
    bool ok = ReplySucceeded(reply);
    bool gone = !reply.Succeeded() && CTBService::SaysItemDeleted(reply.errorText);
    const char* reason = reply.Succeeded() ? "" : reply.errorText;
    // For a caller that ran the call here and must say why the item stayed.
    if (p.m_service) p.m_service->SetLastErrorText(ok || gone ? "" : reason);
    if (ok || gone) RemoveLocalItem(p.Text(), p.m_notify);
    if (ok) {
      CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
      return;
    }
    const auto* renewal = dynamic_cast<const CRenewalDeleteParam*>(&p);
    // A renewal's old item already gone is what the renewal wanted; any other delete of a
    // gone item still reports failure, with its reason for the delete task.
    if (gone && renewal) return;
    if (renewal)
      TellRenewalDeleteRefused(*renewal, reason);
    // Otherwise only the upload task that deletes online items shows the reason.
    else if (p.m_notify && p.m_notify->m_lParam == 8)
      CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reason));
    if (CLocalDB* db = GetServiceHost().LocalDB()) db->SetItemError(NumberOf(p), 8192, reason, 14);
  });
}

template <class Build>
int32_t SendShelfRequest(CTBService& s, const char* numIid, CNotifyContext* notify, int runHere, Build build,
                         HttpReplyCallback callback, CTopCallbackParam* p = new CTopCallbackParam) {
  p->SetText(numIid);
  p->num_iid.SetFromString(numIid);
  return s.SendTopRequest(ShelfRequest(notify, runHere), build, p, callback);
}

}  // namespace

int32_t CTBService::DeleteItem(const char* numIid, CNotifyContext* notify, int runHere) {
  if (RefuseBadNumber(numIid, notify)) return int32_t(TOP_E_FAILED);
  CString id = numIid;
  return SendShelfRequest(*this, numIid, notify, runHere, [&] { return MakeOperateDeleteRequest(id); },
                          OnItemOperateDelete);
}

int32_t CTBService::DeleteRenewedItem(const char* numIid, const CString& copy, CNotifyContext* notify, int runHere) {
  if (RefuseBadNumber(numIid, notify)) return int32_t(TOP_E_FAILED);
  CString id = numIid;
  auto* p = new CRenewalDeleteParam;
  p->copy = copy;
  return SendShelfRequest(*this, numIid, notify, runHere, [&] { return MakeOperateDeleteRequest(id); },
                          OnItemOperateDelete, p);
}

bool CTBService::SaysItemDeleted(const char* errorText) {
  return errorText && strstr(errorText, kItemIsDeleted) != nullptr;
}

int32_t CTBService::ListItem(const char* numIid, CNotifyContext* notify, int runHere) {
  SetLastErrorText("");
  if (m_bNoPermission.load()) {
    AddRefContext(notify);
    CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(kNoPermissionText));
    NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
    return 0;
  }
  if (RefuseBadNumber(numIid, notify)) return int32_t(TOP_E_FAILED);
  CString id = numIid;
  CGoodsNumIID n;
  n.SetFromString(numIid);
  CLocalDB* db = GetServiceHost().LocalDB();
  int quantity = db ? db->GetItemQuantity(n, 16) : 0;
  return SendShelfRequest(*this, numIid, notify, runHere, [&] { return MakeOperateUpshelfRequest(id, quantity); },
                          OnItemUpshelf);
}

int32_t CTBService::DelistItem(const char* numIid, CNotifyContext* notify, int runHere) {
  SetLastErrorText("");
  if (RefuseBadNumber(numIid, notify)) return int32_t(TOP_E_FAILED);
  CString id = numIid;
  return SendShelfRequest(*this, numIid, notify, runHere, [&] { return MakeOperateDownshelfRequest(id); },
                          OnItemDownshelf);
}
