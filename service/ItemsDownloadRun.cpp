#include "service/ItemsDownloadRun.h"

#include "foundation/NotifyContext.h"
#include "foundation/ProgramLog.h"
#include "platform/kernel/Kernel.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "store/LocalDB.h"

bool CItemsDownloadRun::Claim(const char* numIid) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_claimed.insert(numIid ? numIid : "").second;
}

bool CItemsDownloadRun::CountStore(CNotifyContext* notify, bool stored) {
  if (stored) {
    CNotifyContext::SendNotify(notify, WM_TASK_ITEM_DONE, 0);
    return !Stopped();
  }
  if (!CSQLite3DBEx::IsOutOfSpace(CSQLite3DBEx::LastFailureCode())) {
    if (Stopped()) return false;
    CNotifyContext::SendNotify(notify, WM_TASK_ITEM_DONE, 1);
    return true;
  }
  // Stores on other threads meet the same full disk: the first one speaks for the run.
  if (m_stopped.exchange(true)) return false;
  CNotifyContext::SendNotify(notify, WM_TASK_ITEM_DONE, 1);
  if (HANDLE cancel = notify ? notify->m_hCancelEvent : nullptr) SetEvent(cancel);
  if (CLocalDB* db = GetServiceHost().LocalDB()) {
    CString text = db->StoreFailureText();
    CProgramLog::Error("下载宝贝：%s", text.GetString());
    CNotifyContext::SendNotify(notify, WM_TASK_ERROR, reinterpret_cast<LPARAM>(text.GetString()));
  }
  return false;
}
