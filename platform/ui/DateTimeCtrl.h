// The date and time picker ("SysDateTimePick32") and MFC's CDateTimeCtrl. The time is kept on
// the owner's side; DTN_DATETIMECHANGE reaches the parent only when the seller changes it.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/Wnd.h"

#define DATETIMEPICK_CLASS "SysDateTimePick32"

#define DTS_SHORTDATEFORMAT 0x0000
#define DTS_UPDOWN 0x0001
#define DTS_SHOWNONE 0x0002
#define DTS_LONGDATEFORMAT 0x0004
#define DTS_TIMEFORMAT 0x0009

#define DTM_FIRST 0x1000
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)

#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1

#define DTN_FIRST (0U - 760U)
#define DTN_DATETIMECHANGE (DTN_FIRST + 1)

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;  // GDT_VALID or GDT_NONE
  SYSTEMTIME st;
};
typedef NMDATETIMECHANGE* LPNMDATETIMECHANGE;

// Called by AfxUiInitialize: the class of the picker.
void UiRegisterDateTimeClass();

class CDateTimeCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(DATETIMEPICK_CLASS, "", style, rect, parent, id);
  }
  // GDT_VALID with the time, GDT_NONE when the picker (DTS_SHOWNONE) holds no time.
  DWORD GetTime(LPSYSTEMTIME time) const {
    return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
  }
  // NULL: no time (DTS_SHOWNONE only).
  BOOL SetTime(const SYSTEMTIME* time = nullptr) {
    return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time)));
  }
};
