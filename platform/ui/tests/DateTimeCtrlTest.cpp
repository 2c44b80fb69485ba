// The date picker: the program's SetTime is silent, the seller's change is told once with
// the new time, and "no time" exists only with DTS_SHOWNONE.
#include <gtest/gtest.h>

#include <QtWidgets/QDateTimeEdit>

#include <vector>

#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestWaits.h"

namespace date_time_ctrl_test {

namespace {

std::vector<NMDATETIMECHANGE> g_changes;
WNDPROC g_previous = nullptr;

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == DTN_DATETIMECHANGE)
    g_changes.push_back(*reinterpret_cast<NMDATETIMECHANGE*>(lParam));
  return CallWindowProc(g_previous, hwnd, message, wParam, lParam);
}

void Drain() {
  UiFlushFaceCalls();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

TEST(DateTimeCtrl, OnlyTheSellersChangeIsToldAndNoneNeedsItsStyle) {
  Watchdog dog;
  UiTestInitialize();
  HWND parent = CreateWindowEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "日期",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 320, 120, nullptr, nullptr, nullptr, nullptr);
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ParentProc)));
  CDateTimeCtrl date, time;
  ASSERT_TRUE(date.Create(WS_CHILD | WS_VISIBLE | DTS_LONGDATEFORMAT | DTS_SHOWNONE, CRect(10, 10, 200, 34),
                          CWnd::FromHandle(parent), 11));
  ASSERT_TRUE(time.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(10, 44, 200, 68), CWnd::FromHandle(parent), 12));
  SYSTEMTIME now{};
  EXPECT_EQ(time.GetTime(&now), static_cast<DWORD>(GDT_VALID));
  EXPECT_GE(now.wYear, 2024);

  SYSTEMTIME t{2026, 12, 0, 14, 9, 30, 5, 0};
  ASSERT_TRUE(date.SetTime(&t));
  ASSERT_TRUE(time.SetTime(&t));
  Drain();
  EXPECT_TRUE(g_changes.empty());
  SYSTEMTIME back{};
  EXPECT_EQ(date.GetTime(&back), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(back.wDay, 14);
  EXPECT_EQ(back.wDayOfWeek, 1);  // a Monday
  auto* dateFace = static_cast<QDateTimeEdit*>(UiFind(date.m_hWnd)->face.data());
  EXPECT_EQ(dateFace->text(), QStringLiteral("2026年12月14日"));
  EXPECT_EQ(static_cast<QDateTimeEdit*>(UiFind(time.m_hWnd)->face.data())->text(), QStringLiteral("9:30:05"));
  UiTestSavePng(parent, "date_pickers");

  // The seller picks the next day.
  dateFace->setDate(QDate(2026, 12, 15));
  ASSERT_TRUE(UiPumpUntil([] {
    Drain();
    return !g_changes.empty();
  }, kEventWaitMs));
  ASSERT_EQ(g_changes.size(), 1u);
  EXPECT_EQ(g_changes[0].dwFlags, static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(g_changes[0].st.wDay, 15);
  EXPECT_EQ(g_changes[0].nmhdr.idFrom, 11u);
  EXPECT_EQ(date.GetTime(&back), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(back.wDay, 15);

  EXPECT_TRUE(date.SetTime(nullptr));
  EXPECT_EQ(date.GetTime(&back), static_cast<DWORD>(GDT_NONE));
  EXPECT_FALSE(time.SetTime(nullptr));  // no DTS_SHOWNONE
  SYSTEMTIME bad{2026, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_FALSE(time.SetTime(&bad));
  EXPECT_EQ(time.GetTime(&back), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(back.wMinute, 30);
  DestroyWindow(parent);
}

// The picker holds the marketplace's wall clock, whatever the machine's zone: 2:30 on 14 March
// 2027 does not exist in New York (its clocks go from 2:00 to 3:00), yet a list time then is
// taken and kept as set.
TEST(DateTimeCtrl, ATimeInsideTheMachinesChangeOfClocksStaysAsSet) {
  MachineZone machine("America/New_York");
  UiTestInitialize();
  HWND parent = CreateWindowEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "日期",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 320, 120, nullptr, nullptr, nullptr, nullptr);
  CDateTimeCtrl date, time;
  ASSERT_TRUE(date.Create(WS_CHILD | WS_VISIBLE | DTS_LONGDATEFORMAT, CRect(10, 10, 200, 34), CWnd::FromHandle(parent), 11));
  ASSERT_TRUE(time.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(10, 44, 200, 68), CWnd::FromHandle(parent), 12));
  for (SYSTEMTIME t : {SYSTEMTIME{2027, 3, 0, 14, 2, 30, 0, 0}, SYSTEMTIME{2027, 11, 0, 7, 1, 30, 0, 0}}) {
    SCOPED_TRACE(t.wMonth);
    for (CDateTimeCtrl* picker : {&date, &time}) {
      ASSERT_TRUE(picker->SetTime(&t));
      Drain();
      SYSTEMTIME back{};
      ASSERT_EQ(picker->GetTime(&back), static_cast<DWORD>(GDT_VALID));
      EXPECT_EQ(back.wDay, t.wDay);
      EXPECT_EQ(back.wHour, t.wHour);
      EXPECT_EQ(back.wMinute, 30);
    }
  }
  DestroyWindow(parent);
}

// A form showing one record after another gives the picker the time it holds already, and
// then the face is left alone; a time the seller or "no time" replaced meanwhile is shown again.
TEST(DateTimeCtrl, TheSameTimeGivenAgainStaysShown) {
  Watchdog dog;
  UiTestInitialize();
  HWND parent = CreateWindowEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "日期",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 320, 120, nullptr, nullptr, nullptr, nullptr);
  CDateTimeCtrl date;
  ASSERT_TRUE(date.Create(WS_CHILD | WS_VISIBLE | DTS_LONGDATEFORMAT | DTS_SHOWNONE, CRect(10, 10, 200, 34),
                          CWnd::FromHandle(parent), 11));
  auto* face = static_cast<QDateTimeEdit*>(UiFind(date.m_hWnd)->face.data());
  const SYSTEMTIME t{2026, 12, 0, 14, 9, 30, 5, 0};
  const QString shown = QStringLiteral("2026年12月14日");
  ASSERT_TRUE(date.SetTime(&t));
  ASSERT_TRUE(date.SetTime(&t));
  Drain();
  EXPECT_EQ(face->text(), shown);

  face->setDate(QDate(2026, 12, 20));  // the seller's pick
  ASSERT_TRUE(UiPumpUntil([&] {
    Drain();
    SYSTEMTIME now{};
    return date.GetTime(&now) == GDT_VALID && now.wDay == 20;
  }, kEventWaitMs));
  ASSERT_TRUE(date.SetTime(&t));
  Drain();
  EXPECT_EQ(face->text(), shown);

  ASSERT_TRUE(date.SetTime(nullptr));
  ASSERT_TRUE(date.SetTime(&t));
  Drain();
  SYSTEMTIME back{};
  EXPECT_EQ(date.GetTime(&back), static_cast<DWORD>(GDT_VALID));
  EXPECT_EQ(back.wDay, 14);
  EXPECT_EQ(face->text(), shown);
  DestroyWindow(parent);
}

}  // namespace

}  // namespace date_time_ctrl_test
