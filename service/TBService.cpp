#include "service/TBService.h"

#include "service/CallEffects.h"

#include "foundation/FileUtil.h"
#include "foundation/ProgramLog.h"
#include "platform/base/Profile.h"
#include "platform/kernel/Kernel.h"
#include "service/ServiceHost.h"
#include "transport/TopResponse.h"

namespace {

// The failure text of the calling thread (see GetLastErrorText).
thread_local CString tLastErrorText;

}  // namespace

CTBService::CTBService() : CTBSafeHttp() { ConstructService(); }

CTBService::CTBService(const CTBHttpSettings& settings) : CTBSafeHttp(settings) {
  ConstructService();
}

// [system] tasknum bounds the item downloads in flight; below 1 the semaphore cannot be
// made and the downloads run without a bound (the pools still bound the transfers).
void CTBService::ConstructService() {
  RegisterCallEffects();
  m_nVerified = 0;
  CString ini = GetModuleDir() + "tbsystem.ini";
  LONG tasks = LONG(int(GetPrivateProfileInt("system", "tasknum", 32, ini)));
  m_hTaskSemaphore = CreateSemaphore(nullptr, tasks, tasks, nullptr);
  m_softVersion = CSoftVersionSettings::FromIni(ini);
}

// Every thread that can call into the service ends here, before any member or base goes: the
// service's worker first (its jobs queue requests), then the pools and the transfer engine
// (their callbacks and progress reports reach this object). Both stops are idempotent, so a
// program that already called StopService loses nothing.
CTBService::~CTBService() {
  CWorkThread::Stop();
  StopService();
  if (m_hTaskSemaphore) CloseHandle(m_hTaskSemaphore);
  m_hTaskSemaphore = nullptr;
}

// A submit still waiting for its sync is not sent: its mark goes and its row says so.
void CTBService::StopService() {
  m_syncedSends.Stop();
  StopPools();
}

void CTBService::LockService() { m_serviceLock.lock(); }
void CTBService::UnlockService() { m_serviceLock.unlock(); }

int CTBService::WaitTaskSlot(HANDLE cancelEvent) {
  while (true) {
    if (cancelEvent && WaitForSingleObject(cancelEvent, 0) == WAIT_OBJECT_0) return 0;
    if (!m_hTaskSemaphore) return 1;
    if (WaitForSingleObject(m_hTaskSemaphore, 1000) != WAIT_TIMEOUT) return 1;
  }
}

void CTBService::ReleaseTaskSlot() {
  if (m_hTaskSemaphore) ReleaseSemaphore(m_hTaskSemaphore, 1, nullptr);
}

CString CTBService::GetLastErrorText() const { return tLastErrorText; }
void CTBService::SetLastErrorText(const char* text) { tLastErrorText = text ? text : ""; }

// ---- the call road --------------------------------------------------------------------------

int32_t CTBService::SendTopRequest(const CTopRequest& request,
                                   const std::function<CString()>& build,
                                   CTopCallbackParam* param, HttpReplyCallback callback) {
  HANDLE cancel = request.notify ? request.notify->m_hCancelEvent : nullptr;
  int slot = 0;
  if (request.taskSlot) {
    if (!WaitTaskSlot(cancel)) {
      delete param;
      return int32_t(TOP_E_FAILED);
    }
    slot = m_hTaskSemaphore ? 1 : 0;
  }
  AddRefContext(request.notify);
  CString body = build ? build() : CString();
  if (body.IsEmpty()) {
    if (slot) ReleaseTaskSlot();
    delete param;
    NotifyAndReleaseContext(request.notify, request.doneMessage);
    return int32_t(TOP_E_FAILED);
  }
  // A callback frame without a block could not release the reference taken above.
  if (!param) param = new CTopCallbackParam;
  param->m_service = this;
  param->m_notify = request.notify;
  param->m_taskSlot = slot;
  return PostInMode(request, body, callback, param);
}

int32_t CTBService::PostInMode(const CTopRequest& r, const CString& body,
                               HttpReplyCallback callback, void* userData) {
  HANDLE cancel = r.notify ? r.notify->m_hCancelEvent : nullptr;
  switch (r.mode) {
    case kPostSecondPool:
      return PostAsyncSecondPool(r.gateway, body, callback, userData, cancel, r.runHere);
    case kPostWholeTransfers:
      return PostAsyncWholeTransfers(r.gateway, body, callback, userData, cancel, r.runHere);
    case kPostSerial:
      return PostAsyncSerial(r.gateway, body, callback, userData, cancel, r.runHere);
    case kPostMultipart:
      return PostMultipartAsync(r.gateway, body, body.GetLength(), callback, userData, cancel,
                                r.runHere);
    case kPostFirstPool:
    default:
      return PostAsync(r.gateway, body, callback, userData, cancel, r.runHere);
  }
}

// ---- response buffers -----------------------------------------------------------------------

CResponseBuffer* CTBService::AcquireResponseBuffer() { return GetResponseBufferList().Create(); }

void CTBService::ReleaseResponseBuffer(CResponseBuffer* slot) {
  if (slot) GetResponseBufferList().Remove(slot->GetId());
}

// ---- the platform verification --------------------------------------------------------------

int CTBService::CheckPlatformVerification(CNotifyContext* notify) {
  return ::CheckPlatformVerification(*this, notify);
}

CString CTBService::SellerNick() { return GetServiceHost().SellerNick(); }
CString CTBService::ShopType() { return GetServiceHost().ShopType(); }
CWnd* CTBService::MainFrame() { return GetServiceHost().MainFrame(); }
CString CTBService::VerificationPageHost() { return GetServiceHost().VerificationPageHost(); }

// The two verification refusals raise their blocker and take the verified state back.
CProbeSubmitResult CTBService::SubmitPublishDistribute(const CPublishSubmitParams& params,
                                                       CNotifyContext* notify) {
  CProbeSubmitResult r =
      SubmitPublishDistributeHere(*this, params, notify ? notify->m_hCancelEvent : nullptr);
  if (r.code == TOP_E_NEEDS_VERIFICATION) {
    m_bNeedsVerification = 1;
    SetVerified(0);
  } else if (r.code == TOP_E_BLOCKED) {
    m_bVerificationLimit = 1;
    SetVerified(0);
  }
  return r;
}

// ---- what the store asks of the service -----------------------------------------------------

int CTBService::GetPublishSchema(const char* cid, int market, const char* spuId) {
  return GetPublishSchema(cid, market, spuId, nullptr, 1);
}

int CTBService::GetPublishProps(int market, const char* cid, const char* schema, const char* pid,
                                const char* vid, const char* parentFieldId) {
  return GetPublishProps(market, cid, nullptr, schema, pid, vid, parentFieldId, nullptr, 1);
}
