// The date and time picker over a QDateTimeEdit. The program's SetTime is shown without a
// notification; the seller's change is written into the owner's state by the GUI side and
// told to the parent by the picker's own thread.
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QDateTimeEdit>

#include "platform/base/SystemTime.h"
#include "platform/ui/ControlFaces.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/FaceInternal.h"

namespace {

struct DateTimeState : ControlState {
  SYSTEMTIME time{};
  bool none = false;
};

DateTimeState& DtState(UiWindow* w) { return UiControlState<DateTimeState>(w); }

// The picker's state is the program's local wall-clock fields (the marketplace's zone,
// platform/base/SystemTime.h), judged and kept as they are: Qt's UTC has no gaps or repeated
// hours, where the machine's own zone would move or refuse a time inside its change of clocks.
QDateTime ToQt(const SYSTEMTIME& t) {
  return QDateTime(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond), Qt::UTC);
}

// What the face shows: the same fields. The edit keeps Qt's local time (Qt::LocalTime), as an edit in UTC
// that is on screen leaves the time of day as it was when its date changes.
QDateTime FaceTime(const SYSTEMTIME& t) {
  return QDateTime(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond));
}

SYSTEMTIME FromQt(const QDateTime& d) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(d.date().year());
  t.wMonth = static_cast<WORD>(d.date().month());
  t.wDay = static_cast<WORD>(d.date().day());
  t.wDayOfWeek = static_cast<WORD>(d.date().dayOfWeek() % 7);
  t.wHour = static_cast<WORD>(d.time().hour());
  t.wMinute = static_cast<WORD>(d.time().minute());
  t.wSecond = static_cast<WORD>(d.time().second());
  return t;
}

// The fields the picker shows (the day of the week follows from the date).
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

bool Valid(const SYSTEMTIME& t) { return ToQt(t).isValid() && t.wYear >= 1601 && t.wYear <= 30827; }

// The formats the Chinese desktop shows.
QString FormatFor(LONG style) {
  if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) return QStringLiteral("H:mm:ss");
  if (style & DTS_LONGDATEFORMAT) return QStringLiteral("yyyy'年'M'月'd'日'");
  return QStringLiteral("yyyy/M/d");
}

void Notify(HWND hwnd) {
  UiRef w = UiFind(hwnd);
  if (!w) return;
  NMDATETIMECHANGE nm{};
  nm.nmhdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), DTN_DATETIMECHANGE};
  {
    std::lock_guard<std::mutex> lock(w->m);
    nm.dwFlags = DtState(w.get()).none ? GDT_NONE : GDT_VALID;
    nm.st = DtState(w.get()).time;
  }
  if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

LRESULT DateTimeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  UiRef w = UiFind(hwnd);
  if (!w) return UiDefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: {
      // A new picker holds the time of its creation, as Windows' does.
      std::lock_guard<std::mutex> lock(w->m);
      if (DtState(w.get()).time.wYear == 0) GetLocalTime(&DtState(w.get()).time);
      break;
    }
    case DTM_GETSYSTEMTIME: {
      auto* t = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!t) return GDT_ERROR;
      std::lock_guard<std::mutex> lock(w->m);
      if (DtState(w.get()).none) return GDT_NONE;
      *t = DtState(w.get()).time;
      return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
      auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
      bool none = wParam == GDT_NONE;
      if (none && !(UiStyleOf(hwnd) & DTS_SHOWNONE)) return FALSE;
      if (!none && (!t || !Valid(*t))) return FALSE;
      QDateTime shown;
      {
        std::lock_guard<std::mutex> lock(w->m);
        DateTimeState& s = DtState(w.get());
        // The same time again (a form showing the next record): the face shows it already.
        const bool same = s.none == none && (none || SameTime(s.time, *t));
        s.none = none;
        if (!same) {
          if (!none) s.time = FromQt(ToQt(*t));  // the day of the week filled in
          shown = FaceTime(s.time);
        }
      }
      UiPostFace(w, [shown, none](QWidget* face) {
        auto* e = static_cast<QDateTimeEdit*>(face);
        QSignalBlocker block(e);
        if (shown.isValid()) e->setDateTime(shown);
        e->setEnabled(!none || e->isEnabled());
      });
      return TRUE;
    }
    case UIM_CONTROLEVENT:
      if (static_cast<UINT>(wParam) == DTN_DATETIMECHANGE) Notify(hwnd);
      return 0;
    default: break;
  }
  return UiDefWindowProc(hwnd, message, wParam, lParam);
}

QWidget* MakeDateTimeFace(UiWindow* w, QWidget* parent, LONG style) {
  HWND hwnd = w->hwnd;
  auto* e = new QDateTimeEdit(parent);
  e->setDisplayFormat(FormatFor(style));
  e->setCalendarPopup(!(style & DTS_UPDOWN) && (style & DTS_TIMEFORMAT) != DTS_TIMEFORMAT);
  {
    std::lock_guard<std::mutex> lock(w->m);
    DateTimeState& s = DtState(w);
    QSignalBlocker block(e);
    SYSTEMTIME shown = s.time;
    if (!shown.wYear) GetLocalTime(&shown);
    e->setDateTime(FaceTime(shown));
  }
  QObject::connect(e, &QDateTimeEdit::dateTimeChanged, [hwnd](const QDateTime& now) {
    SYSTEMTIME t = FromQt(now);
    UiUserChanged(hwnd, DTN_DATETIMECHANGE, [t](UiWindow* rec) {
      DtState(rec).time = t;
      DtState(rec).none = false;
    });
  });
  return e;
}

}  // namespace

void UiRegisterDateTimeClass() { UiRegisterFaceFactory(DATETIMEPICK_CLASS, DateTimeProc, MakeDateTimeFace); }
