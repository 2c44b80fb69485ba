#include "publishing/UploadTaskSlots.h"

#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "platform/base/Profile.h"
#include "platform/kernel/HandleDuplicate.h"
#include "platform/kernel/Kernel.h"

namespace {

const HANDLE kThisProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

}  // namespace

HANDLE CreateTaskSemaphore() {
  CString ini = GetModuleDir() + "tbsystem.ini";
  LONG slots = LONG(int(GetPrivateProfileInt("system", "tasknum", 16, ini)));
  if (slots < 1) slots = 1;  // a semaphore without slots would stall every task
  return CreateSemaphore(nullptr, slots, slots, nullptr);
}

int WaitForTaskSlot(HANDLE stopEvent, HANDLE semaphore) {
  while (WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0) {
    if (WaitForSingleObject(semaphore, 1000) != WAIT_OBJECT_0) continue;
    // A slot freed during the wait after a stop starts nothing more.
    if (WaitForSingleObject(stopEvent, 0) != WAIT_OBJECT_0) return 1;
    ReleaseSemaphore(semaphore, 1, nullptr);
    break;
  }
  return 0;
}

CNotifyContext* NewTaskRowContext(HWND window, int index, DWORD taskKind, HANDLE stopEvent) {
  HANDLE cancel = nullptr;
  if (!DuplicateHandle(kThisProcess, stopEvent, kThisProcess, &cancel, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  auto* context = new CNotifyContext;
  context->m_hNotifyWnd = window;
  context->m_wParam = DWORD(index);
  context->m_lParam = taskKind;
  context->m_hCancelEvent = cancel;
  context->m_bOwnsCancelEvent = 1;
  AddRefContext(context);
  return context;
}
