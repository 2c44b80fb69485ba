// The worker's body of the fission task: every staged row of plugliebianitemstmp becomes a new
// item made from the prototype with the row's title. The row's number is a staging id, not an
// item of this store, so nothing local is marked by the replies.
#include "publishing/UploadTaskFrame.h"

#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "publishing/PublishingHost.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "store/LocalDB.h"

int CUploadTaskFrame::RunFissionTasks() {
  IPublishingHost& host = GetPublishingHost();
  CLocalDB* db = host.LocalDB();
  CTBService* service = host.Service();
  if (!db || !service) return 0;
  // The same rows, in the same order, as the report was filled with.
  CppSQLite3Table rows = db->UserGetTable("select id,num_iid,title from plugliebianitemstmp order by id ASC;");
  for (int i = 0; i < rows.NumRows(); ++i) {
    if (!WaitForFreeSlot()) break;
    CNotifyContext* ctx = NewItemContext(i);
    if (!ctx) break;
    rows.SetRow(i);
    CString prototype = rows.GetStringField(1, "");
    CString title = Base64DecodeString(rows.GetStringField(2, ""));
    service->PublishFissionItem(prototype, title, ctx);
    NotifyAndReleaseContext(ctx, WM_UPLOAD_STEP_FINISHED);
  }
  return 0;
}
