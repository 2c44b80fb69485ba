#include "autoservices/AutoServiceCycles.h"

#include "autoservices/AutoServiceFrame.h"
#include "foundation/NotifyContext.h"

CNotifyContext* NewServiceCycleContext(CAutoServiceFrame& frame) {
  auto* context = new CNotifyContext;
  context->m_hOwnerWnd = frame.GetSafeHwnd();
  context->m_hCancelEvent = frame.GetStopEvent();
  context->m_bEnabled = 0;
  AddRefContext(context);
  return context;
}

void OnServiceCycleDone(CAutoServiceFrame& frame, ULONGLONG delay) {
  if (ServiceStopSet(frame)) return;
  frame.AppendLog("任务执行完成，即将开始下一轮");
  frame.SetServiceTimer(delay);
}

bool ServiceStopSet(CAutoServiceFrame& frame, long long waitMs) { return EventSetWithin(frame.GetStopEvent(), waitMs); }

bool EventSetWithin(HANDLE event, long long waitMs) {
  // Waits longer than a DWORD holds are cut to the longest finite wait.
  DWORD wait = waitMs <= 0 ? 0 : waitMs >= 0xFFFFFFFELL ? 0xFFFFFFFEu : static_cast<DWORD>(waitMs);
  return WaitForSingleObject(event, wait) == WAIT_OBJECT_0;
}
