#include "service/SameTitleSends.h"

#include "platform/kernel/Kernel.h"

#include <chrono>

namespace {

// How often a waiting submit looks at its cancel event (a stopped task ends its wait).
constexpr auto kCancelLook = std::chrono::milliseconds(50);

bool IsSignalled(HANDLE event) { return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

}  // namespace

CSameTitleSends& CSameTitleSends::Instance() {
  static CSameTitleSends sends;
  return sends;
}

unsigned CSameTitleSends::Sends(const CString& title) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_titles.find(title.GetString());
  return it == m_titles.end() ? 0 : it->second.sends;
}

unsigned CSameTitleSends::LookStamp(const CString& title) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_titles.find(title.GetString());
  if (it == m_titles.end()) return 0;
  return it->second.out ? kOutDuringLook : it->second.sends;
}

bool CSameTitleSends::Enter(const CString& title, HANDLE cancel, bool send, unsigned& sendsBefore) {
  std::unique_lock<std::mutex> lock(m_mutex);
  Title& t = m_titles[title.GetString()];
  while (t.out) {
    if (IsSignalled(cancel)) return false;
    m_left.wait_for(lock, kCancelLook);
  }
  t.out = true;
  sendsBefore = t.sends;
  if (send) ++t.sends;
  return true;
}

void CSameTitleSends::Leave(const CString& title) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_titles.find(title.GetString());
    if (it == m_titles.end()) return;
    it->second.out = false;
  }
  m_left.notify_all();
}

CSameTitleHold::CSameTitleHold(const CString& title, HANDLE cancel, bool send) : m_title(title) {
  m_held = CSameTitleSends::Instance().Enter(title, cancel, send, m_sendsBefore);
}

CSameTitleHold::~CSameTitleHold() {
  if (m_held) CSameTitleSends::Instance().Leave(m_title);
}
