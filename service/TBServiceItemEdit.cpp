// The edit submits of items already on the marketplace and their replies: a success stamps
// the online record as updated (edit_state 2) and tells the task window; a failure, a
// success without the item's number included, marks the record failed (edit_state 14).
#include "service/TBService.h"

#include "foundation/TimeText.h"
#include "service/ServiceHost.h"
#include "store/LocalDB.h"
#include "transport/TopResponse.h"

namespace {

const int kOnlineItemState = 16;
// The state the edit replies mark a failure under: it names the same online items table.
const int kEditFailureItemState = 8192;
const int kUpdatedEditState = 2;
const int kFailedEditState = 14;

// Tells the shared reply body which callback it serves. The kind follows the callback, not the
// request that was built: SubmitItemEditFast keeps FastUpdate even when it sends the plain submit
// request.
enum class EditReply { Submit, FastUpdate };

int32_t SendItemEdit(CTBService& service, const char* numIid, CNotifyContext* notify, int runHere,
                     const std::function<CString()>& build, HttpReplyCallback callback) {
  // Handed to SendTopRequest and not deleted here. The number is kept as text, where null becomes
  // empty, and in num_iid, which the failure branch of the reply uses.
  auto* p = new CTopCallbackParam;
  p->SetText(numIid ? numIid : "");
  p->num_iid.SetFromString(numIid);
  CTopRequest r{.notify = notify, .runHere = runHere, .doneMessage = WM_UPLOAD_STEP_FINISHED};
  return service.SendTopRequest(r, build, p, callback);
}

// The online record of the number the reply names, stamped as updated.
void StoreEditedItem(const char* itemId, CNotifyContext* notify) {
  CLocalDB* db = GetServiceHost().LocalDB();
  CGoodsNumIID numIid;
  numIid.SetFromString(itemId);
  CGoodsInfo item;
  // Without a database or a stored record the edit still counts as a success; only the stamp and
  // the notice below are skipped.
  if (!db || db->GetItem(numIid, kOnlineItemState, &item) <= 0) return;
  item.modified = GetNowTimeString();
  item.edit_state = kUpdatedEditState;
  // Written back under the record's own item_state; kOnlineItemState served only for the lookup.
  db->UpdateDownloadedItem(&item, item.item_state, notify);
  CNotifyContext::SendNotify(notify, WM_TASK_ITEM_DONE, 0);
}

int32_t OnItemEditReply(DWORD code, tag_XMLElement* root, void* userData, const char* errorText, EditReply kind) {
  static constexpr CTopReplyRoute kEditRoute{0, WM_UPLOAD_STEP_FINISHED};
  // Starts as the reply's code and becomes 1 once the reply names an item: code 0 with item_id
  // "123" returns 1, code 0 with an empty item_id stays 0.
  int32_t result = int32_t(code);
  RunTopReply<CTopCallbackParam>(
      code, root, userData, errorText, kEditRoute, [&](CTopCallbackParam& p, const CTopReply& reply) {
        const char* itemId = reply.Succeeded() && reply.root ? reply.root.GetEnumValue("item_id", 15) : nullptr;
        bool succeeded = itemId && *itemId;
        if (succeeded) {
          StoreEditedItem(itemId, p.m_notify);
          result = 1;
        }
        // Only the Submit kind tells a context whose m_bEnabled is 0 how the edit ended: 0 for
        // success, 1 for failure.
        if (kind == EditReply::Submit && p.m_notify && p.m_notify->m_bEnabled == 0)
          CNotifyContext::SendNotify(p.m_notify, WM_TASK_ITEM_DONE, succeeded ? 0 : 1);
        if (succeeded) {
          CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
          return;
        }
        CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reply.errorText));
        // The failure is filed under the number that was sent, because a failed reply need not
        // name one; a success is stored under the number the reply gives.
        if (CLocalDB* db = GetServiceHost().LocalDB())
          db->SetItemError(p.num_iid, kEditFailureItemState, reply.errorText, kFailedEditState);
      });
  return userData ? result : 0;
}

}  // namespace

int32_t CTBService::SubmitItemEdit(const char* numIid, const char* catId, const char* spuId, const char* itemParam,
                                   CNotifyContext* notify, int runHere) {
  return SendItemEdit(
      *this, numIid, notify, runHere, [&] { return MakeEditSubmitRequest(numIid, itemParam, catId, spuId); },
      OnItemEditSubmit);
}

int32_t CTBService::SubmitItemEditFast(const char* numIid, const char* catId, const char* spuId, const char* itemParam,
                                       CNotifyContext* notify, int runHere) {
  // Read once before sending. Both requests take the same arguments, and the reply goes to
  // OnItemEditFastUpdate whichever is built.
  bool fast = GetServiceHost().UseEditFastUpdate() != 0;
  return SendItemEdit(
      *this, numIid, notify, runHere,
      [&] {
        return fast ? MakeEditFastUpdateRequest(numIid, itemParam, catId, spuId)
                    : MakeEditSubmitRequest(numIid, itemParam, catId, spuId);
      },
      OnItemEditFastUpdate);
}

int32_t CTBService::OnItemEditSubmit(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return OnItemEditReply(code, root, userData, errorText, EditReply::Submit);
}

int32_t CTBService::OnItemEditFastUpdate(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return OnItemEditReply(code, root, userData, errorText, EditReply::FastUpdate);
}

// Blocks until the marketplace answers and returns 0 or the failing code. The local record keeps
// its old title, since nothing here writes to the database.
int32_t CTBService::UpdateItemTitleSync(const char* numIid, const char* title) {
  CString body = MakeItemUpdateTitleRequest(numIid, title);
  if (body.IsEmpty()) return int32_t(TOP_E_FAILED);
  tag_XMLElement* root = nullptr;
  CString errorText;
  DWORD code = PostSyncRetry(kGatewayTop, body, body.GetLength(), nullptr, &root, errorText);
  CXMLElement reply(root);
  // Set before the code is tested, so that a tree that came with an error is freed on the early
  // return too.
  reply.SetDestroyFlag(1);
  if (code != 0) {
    SetLastErrorText(errorText);
    return int32_t(code);
  }
  // The reply names the item's page; nothing keeps it.
  (void)reply.GetEnumValue("url", 15);
  return 0;
}
