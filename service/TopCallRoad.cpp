/*
 * Implements the part of the reply frame that does not depend on the block's type, and the
 * callbacks that need no body. RunTopReply calls BeginReply before the body and EndReply after it;
 * EndReply deletes the block, so nothing may use param afterwards.
 */
#include "service/TopCallRoad.h"

#include "service/TBService.h"

#include <cstring>

CTopCallbackParam::~CTopCallbackParam() { delete[] m_text; }

void CTopCallbackParam::SetText(const char* text) {
  // Clearing the pointer right after the delete keeps the destructor from freeing the old copy
  // again when text is null or the allocation throws.
  delete[] m_text;
  m_text = nullptr;
  if (!text) return;
  size_t n = strlen(text);
  m_text = new char[n + 1];
  // n + 1 takes the terminator along: "123" needs 4 bytes.
  memcpy(m_text, text, n + 1);
}

namespace topcallroad {

bool BeginReply(CTopCallbackParam* param, DWORD code, tag_XMLElement* root,
                const char* errorText, const CTopReplyRoute& route) {
  if (!param) {
    // Nobody to report to; the tree is still ours to free.
    FreeXmlNodePtr(root);
    return false;
  }
  // Zeroing the flag before the release lets a block give its slot back only once.
  if (param->m_taskSlot && param->m_service) {
    param->m_taskSlot = 0;
    param->m_service->ReleaseTaskSlot();
  }
  if (code != 0 && route.failureMessage)
    CNotifyContext::SendNotify(param->m_notify, route.failureMessage,
                               reinterpret_cast<LPARAM>(errorText ? errorText : ""));
  return true;
}

void EndReply(CTopCallbackParam* param, const CTopReplyRoute& route) {
  NotifyAndReleaseContext(param->m_notify, route.doneMessage);
  delete param;
}

}  // namespace topcallroad

int32_t OnTopReplyReleaseOnly(DWORD code, tag_XMLElement* root, void* userData,
                              const char* errorText) {
  // Failure message 0 makes BeginReply skip the failure notice, so a failed call reports the done
  // message alone.
  static constexpr CTopReplyRoute kReleaseOnly{0, WM_TASK_FINISHED};
  return RunTopReply<CTopCallbackParam>(code, root, userData, errorText, kReleaseOnly,
                                        [](CTopCallbackParam&, const CTopReply&) {});
}

int32_t OnReplyIgnoredFreeParam(DWORD code, tag_XMLElement* root, void* userData,
                                const char* errorText) {
  return OnTopReplyReleaseOnly(code, root, userData, errorText);
}

int32_t OnReplyIgnored(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return OnTopReplyReleaseOnly(code, root, userData, errorText);
}
