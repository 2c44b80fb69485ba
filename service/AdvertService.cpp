#include "service/AdvertService.h"

#include "foundation/TextList.h"
#include "service/ServiceHost.h"
#include "service/ShellOpen.h"

void CAdvertService::SetLinks(const char* links) {
  m_links.RemoveAll();
  SplitString(';', links ? links : "", m_links);
}

void CAdvertService::SetTexts(const char* texts) {
  m_texts.RemoveAll();
  SplitString(';', texts ? texts : "", m_texts);
}

int CAdvertService::ShowNext() {
  if (m_texts.IsEmpty()) return 0;
  if (m_next >= m_texts.GetSize()) {
    if (!m_loop) return 0;
    m_next = 0;
  }
  const CString& text = m_texts[m_next];
  GetServiceHost().SetStatusPaneText(ID_NOTICE_STATUS_PANE, text.IsEmpty() ? "" : text.Mid(1).GetString());
  if (text.Left(1) == "1" && m_next < m_links.GetSize()) ShellOpen(m_links[m_next]);
  ++m_next;
  return 1;
}
