// A list view on a user-interface thread of its own (AfxBeginThread), under a procedure put in
// front of the list's (CallWindowProc), filled row by row by a worker's messages: the rows
// reach the face, custom drawing and label editing run on the list's thread, and the GUI
// thread never waits for it.
#include <gtest/gtest.h>

#include <QtWidgets/QTableView>

#include <atomic>
#include <mutex>
#include <set>

#include "platform/kernel/Thread.h"
#include "platform/ui/Face.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinThread.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace list_thread_test {

namespace {

constexpr int kRows = 300;
std::atomic<HWND> g_page{nullptr}, g_list{nullptr};
std::atomic<DWORD> g_listThread{0};
std::atomic<int> g_inserts{0};
WNDPROC g_listProc = nullptr;
std::mutex g_drawMutex;
std::set<DWORD> g_drawThreads;

// The procedure put in front of the list's: counts the rows asked for, passes everything on.
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LVM_INSERTITEM) ++g_inserts;
  return CallWindowProc(g_listProc, hwnd, message, wParam, lParam);
}

class UploadPage : public CWnd {
 public:
  CListCtrl list;
  void PostNcDestroy() override { delete this; }  // the thread's window goes with the thread
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code == NM_CUSTOMDRAW) {
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
      {
        std::lock_guard<std::mutex> lock(g_drawMutex);
        g_drawThreads.insert(GetCurrentThreadId());
      }
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) *result = CDRF_NOTIFYITEMDRAW;
      else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec % 2) {
        cd->clrText = RGB(200, 0, 0);  // failed rows in red
        *result = CDRF_NEWFONT;
      } else {
        *result = CDRF_DODEFAULT;
      }
      return TRUE;
    }
    if (hdr->code == LVN_ENDLABELEDIT) {
      *result = reinterpret_cast<NMLVDISPINFO*>(lParam)->item.pszText ? TRUE : FALSE;
      return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
  }
};

class ListThread : public CWinThread {
 public:
  BOOL InitInstance() override {
    auto* page = new UploadPage;
    if (!page->CreateEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "上传结果",
                        WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 120, 420, 300, nullptr, nullptr))
      return FALSE;
    page->list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_EDITLABELS, CRect(6, 6, 400, 260), page, 4001);
    page->list.InsertColumn(0, "宝贝标题", LVCFMT_LEFT, 200);
    page->list.InsertColumn(1, "结果", LVCFMT_LEFT, 160);
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(page->list.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    m_pMainWnd = page;
    g_listThread = GetCurrentThreadId();
    g_list = page->list.m_hWnd;
    g_page = page->m_hWnd;
    return TRUE;
  }
  DECLARE_DYNCREATE(ListThread)
};
IMPLEMENT_DYNCREATE(ListThread, CWinThread)

UINT FillRows(LPVOID) {
  HWND list = g_list.load();
  for (int r = 0; r < kRows; ++r) {
    CString title, result;
    title.Format("宝贝 %03d", r);
    result = r % 2 ? "上传失败" : "上传成功";
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = r;
    item.pszText = title.GetBuffer();
    item.lParam = 1000 + r;
    ::SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    LVITEM sub{};
    sub.iSubItem = 1;
    sub.pszText = result.GetBuffer();
    ::SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&sub));
  }
  return 0;
}

CString TextOf(HWND list, int row) {
  char buffer[64] = {};
  LVITEM item{};
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

TEST(ListThreadTest, AWorkerFillsTheListOnItsThreadWhereItDrawsAndEdits) {
  Watchdog dog;
  UiTestInitialize();
  ASSERT_NE(AfxBeginThread(RUNTIME_CLASS(ListThread)), nullptr);
  ASSERT_TRUE(UiPumpUntil([] { return g_page.load() != nullptr; }, kEventWaitMs));
  AfxBeginThread(FillRows, nullptr);
  HWND list = g_list.load();
  auto rowsShown = [list] {
    UiRef w = UiFind(list);
    auto* view = w ? static_cast<QTableView*>(w->face.data()) : nullptr;
    return view ? view->model()->rowCount() : -1;
  };
  ASSERT_TRUE(UiPumpUntil([&] { return rowsShown() == kRows; }, kEventWaitMs));
  EXPECT_EQ(g_inserts.load(), kRows);
  EXPECT_EQ(TextOf(list, kRows - 1), "宝贝 299");

  // The parent's drawing ran on the list's thread only.
  ASSERT_TRUE(UiPumpUntil([] {
    std::lock_guard<std::mutex> lock(g_drawMutex);
    return !g_drawThreads.empty();
  }, kEventWaitMs));
  {
    std::lock_guard<std::mutex> lock(g_drawMutex);
    EXPECT_EQ(g_drawThreads, std::set<DWORD>{g_listThread.load()});
  }

  // A label edited from the GUI thread: the editor belongs to the list's thread.
  auto edit = reinterpret_cast<HWND>(::SendMessage(list, LVM_EDITLABEL, 5, 0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetWindowThreadProcessId(edit, nullptr), g_listThread.load());
  EXPECT_EQ(reinterpret_cast<HWND>(::SendMessage(list, LVM_GETEDITCONTROL, 0, 0)), edit);
  ::SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("宝贝 005 改"));
  ::PostMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return !::IsWindow(edit); }, kEventWaitMs));
  EXPECT_EQ(TextOf(list, 5), "宝贝 005 改");

  UiPumpFor(50);
  UiTestSavePng(g_page.load(), "list_on_ui_thread");
  ::PostMessage(g_page.load(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(UiPumpUntil([] { return !::IsWindow(g_page.load()); }, kEventWaitMs));
}

}  // namespace

}  // namespace list_thread_test
