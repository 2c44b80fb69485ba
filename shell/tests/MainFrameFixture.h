#pragma once
// What the main-window tests share: a main frame whose tray the test decides, over an
// application without the marketplace whose message boxes are answered and kept, and helpers
// that ask who handles a command, what its update says and what the goods frame was sent.
// Pictures for review are written when MERCHORA_PNG_DIR is set.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportFrame.h"
#include "itemlists/ItemListMessages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinThread.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"
#include "tests/support/TestWaits.h"

namespace mainframetest {
// Each test file gets its own copy: the files of one test program are compiled in several
// batches.
namespace {

// A main frame whose tray the test decides (offscreen there is none) and that counts the
// version notices it asks for.
class TestMainFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  bool tray = true;
  int versionAsks = 0;

 protected:
  BOOL HasTray() const override { return tray; }
  void AskVersionNotice() override { ++versionAsks; }
};

// The state a command-update request leaves.
struct UpdateProbe : CCmdUI {
  int enabled = -1, checked = -1;
  void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
  void SetCheck(int nCheck) override { checked = nCheck; }
};

class MainFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    AfxInitRichEdit2();
  }
  void SetUp() override {
    app.SetSeller("演示卖家", "2200001", "C");
    app.m_supportQQGroup = "12345678";
    app.m_supportEmail = "support@example.com";
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT type) {
      boxes.push_back(caption + "|" + text);
      boxTypes.push_back(type);
      return answer;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    UiSetPopupMenuHook(nullptr);
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  TestMainFrame* Open() {
    frame = new TestMainFrame(app);  // deletes itself with its window
    app.SetMainFrame(frame);
    EXPECT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    hwnd = frame->GetSafeHwnd();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    shop = frame->GetShopFrame();
    EXPECT_NE(shop, nullptr);
    goods = shop ? shop->GetGoodsFrame() : nullptr;
    return frame;
  }
  bool Gone() { return UiPumpUntil([&] { return !::IsWindow(hwnd); }, kEventWaitMs); }
  // Who would handle the command: the shop frame, the main frame, or nobody.
  CCmdTarget* Handler(UINT id) {
    AFX_CMDHANDLERINFO info{nullptr};
    return frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info) ? info.pTarget : nullptr;
  }
  UpdateProbe Update(UINT id) {
    UpdateProbe probe;
    probe.m_nID = id;
    probe.DoUpdate(frame, TRUE);
    return probe;
  }
  bool Sent(UINT message, WPARAM wParam) {
    for (auto& m : g_goodsMessages)
      if (m.first == message && m.second == wParam) return true;
    return false;
  }
  // From now on the goods frame's messages 0x3332 and 0x3337 are kept in g_goodsMessages.
  void WatchGoodsFrame() {
    g_goodsMessages.clear();
    g_goodsProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(goods->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GoodsSpyProc)));
  }
  static LRESULT GoodsSpyProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GOODS_OPENDETAIL || message == WM_GOODS_RELOAD_VIEWS) g_goodsMessages.push_back({message, wParam});
    return CallWindowProc(g_goodsProc, h, message, wParam, lParam);
  }
  static inline std::vector<std::pair<UINT, WPARAM>> g_goodsMessages;
  static inline WNDPROC g_goodsProc = nullptr;
  CString CurrentTabCaption() {
    CXTPTabManagerItem* tab = goods->GetReportFrame()->GetTabControl().GetSelectedItem();
    return tab ? tab->GetCaption() : CString();
  }

  CMerchoraApp app;
  TestMainFrame* frame = nullptr;
  CShopManageFrame* shop = nullptr;
  CGoodsFrame* goods = nullptr;
  HWND hwnd = nullptr;
  std::vector<CString> boxes;
  std::vector<UINT> boxTypes;
  int answer = IDYES;
};

}  // namespace
}  // namespace mainframetest
