#pragma once
// Rotating notices for the main frame's first status pane: a list of texts with a list of
// links beside them, shown one after the other by the frame's notice timer. A text's first
// character is a flag ("1": also open the link of the same index); the rest is shown.
// User-interface thread only.

#include "platform/base/Collections.h"
#include "platform/base/String.h"

#include <cstdint>

// The status pane the notices go to.
#define ID_NOTICE_STATUS_PANE 33067

class CAdvertService {
 public:
  // Each empties its list and fills it by splitting the text at ";".
  void SetLinks(const char* links);
  void SetTexts(const char* texts);
  // Shows the next notice: 1 when one was shown, 0 when none is left (with the loop flag
  // set the notices start again from the first).
  int ShowNext();

  int32_t NoticeInterval() const { return m_interval; }
  void SetNoticeLoop(int32_t loop) { m_loop = loop; }

 private:
  CStringArray m_links;
  CStringArray m_texts;
  int32_t m_next = 0;
  int32_t m_interval = 1200;  // seconds
  int32_t m_loop = 0;
};
