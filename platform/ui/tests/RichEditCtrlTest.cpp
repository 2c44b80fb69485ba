// The rich edit as the service log uses it: default character format, appended lines, line
// indexes, the text limit, select-all and clear, and EN_CHANGE.
#include <gtest/gtest.h>

#include <QtWidgets/QPlainTextEdit>

#include <cstring>

#include "platform/ui/Face.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace rich_edit_ctrl_test {

namespace {

int g_changes = 0;
WNDPROC g_previous = nullptr;

LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) ++g_changes;
  return CallWindowProc(g_previous, hwnd, message, wParam, lParam);
}

void Append(CRichEditCtrl& log, LPCSTR line) {
  long end = log.GetTextLength();
  log.SetSel(end, end);
  log.ReplaceSel(line);
}

TEST(RichEditCtrl, TheLogAppendsCountsLinesKeepsItsLimitAndClears) {
  Watchdog dog;
  UiTestInitialize();
  HWND parent = CreateWindowEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "服务日志",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 420, 200, nullptr, nullptr, nullptr, nullptr);
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ParentProc)));
  CRichEditCtrl log;
  ASSERT_TRUE(log.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP,
                         CRect(4, 4, 400, 160), CWnd::FromHandle(parent), 1000));
  CHARFORMAT cf{};
  cf.cbSize = sizeof(cf);
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD;
  cf.yHeight = 180;
  cf.bCharSet = GB2312_CHARSET;
  strcpy(cf.szFaceName, "宋体");
  ASSERT_TRUE(log.SetDefaultCharFormat(cf));
  log.SetReadOnly(TRUE);
  log.SetEventMask(ENM_CHANGE);
  EXPECT_EQ(log.GetEventMask(), static_cast<DWORD>(ENM_CHANGE));

  g_changes = 0;
  Append(log, "[12:00:01] 开始上传宝贝\r\n");
  Append(log, "[12:00:02] 上传成功：1 个\r\n");
  Append(log, "[12:00:03] 完成");
  EXPECT_EQ(g_changes, 3);
  EXPECT_EQ(log.GetLineCount(), 3);
  EXPECT_EQ(log.LineIndex(1), static_cast<int>(QStringLiteral("[12:00:01] 开始上传宝贝\n").size()));
  EXPECT_EQ(log.LineIndex(5), -1);
  CHARFORMAT back{};
  log.GetDefaultCharFormat(back);
  EXPECT_EQ(back.yHeight, 180);
  EXPECT_STREQ(back.szFaceName, "宋体");
  UiFlushFaceCalls();
  auto* face = qobject_cast<QPlainTextEdit*>(UiFind(log.m_hWnd)->face.data());
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->font().pointSizeF(), 9.0);
  EXPECT_TRUE(face->isReadOnly());
  EXPECT_TRUE(face->toPlainText().endsWith(QStringLiteral("完成")));
  UiTestSavePng(parent, "rich_edit_log");

  // Select all and WM_CLEAR empty the log; the limit (in characters) cuts what is appended.
  log.SetSel(0, -1);
  log.Clear();
  EXPECT_EQ(log.GetTextLength(), 0);
  UiFlushFaceCalls();
  EXPECT_TRUE(face->toPlainText().isEmpty());
  log.LimitText(6);
  Append(log, "上传宝贝");
  Append(log, "成功了");
  char text[64] = {};
  GetWindowText(log.m_hWnd, text, sizeof(text));
  EXPECT_STREQ(text, "上传宝贝成功");
  DestroyWindow(parent);
}

// A rich edit tells EN_CHANGE only with ENM_CHANGE in its event mask, for the program's
// changes and the seller's typing alike; it starts with no mask.
TEST(RichEditCtrl, ChangesAreToldOnlyWithTheEventMask) {
  Watchdog dog;
  UiTestInitialize();
  HWND parent = CreateWindowEx(0, AfxRegisterWndClass(0), "日志", WS_POPUP | WS_VISIBLE, 0, 0, 300, 120, nullptr,
                               nullptr, nullptr, nullptr);
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ParentProc)));
  CRichEditCtrl log;
  ASSERT_TRUE(log.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 120), CWnd::FromHandle(parent), 1001));
  EXPECT_EQ(log.GetEventMask(), static_cast<DWORD>(ENM_NONE));
  for (DWORD mask : {static_cast<DWORD>(ENM_NONE), static_cast<DWORD>(ENM_UPDATE), static_cast<DWORD>(ENM_CHANGE)}) {
    log.SetEventMask(mask);
    g_changes = 0;
    int told = mask & ENM_CHANGE ? 1 : 0;
    Append(log, "一行\r\n");
    log.SetWindowText("重写");
    EXPECT_EQ(g_changes, 2 * told) << "mask " << mask;
    UiFlushFaceCalls();
    qobject_cast<QPlainTextEdit*>(UiFind(log.m_hWnd)->face.data())->insertPlainText(QStringLiteral("打字"));
    if (told) ASSERT_TRUE(UiPumpUntil([] { return g_changes == 3; }, kEventWaitMs));
    UiPumpFor(QuietMs(30));
    EXPECT_EQ(g_changes, 3 * told) << "mask " << mask;
  }
  DestroyWindow(parent);
}

}  // namespace

}  // namespace rich_edit_ctrl_test
