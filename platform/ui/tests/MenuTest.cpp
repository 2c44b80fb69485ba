// Menus: resources, items and their states, stale handles, callers' buffers; popup menus
// picked, cancelled and returning their command (through the test hook and through the real
// menu), on the GUI thread and on another user-interface thread.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace menu_test {

namespace {

constexpr UINT kMenuId = 7500;
constexpr UINT kEdit = 7501, kCopy = 7502, kList = 7503, kThumbs = 7504, kByTitle = 7505, kByPrice = 7506;

const MenuTemplateItem kItems[] = {
    {MF_POPUP, 0, "宝贝"},
    {MF_STRING, kEdit, "编辑宝贝"},
    {MF_STRING, kCopy, "复制宝贝"},
    {MF_STRING | MF_GRAYED, kList, "上架宝贝"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_CHECKED, kThumbs, "显示缩略图"},
    {MF_POPUP, 0, "排序"},
    {MF_STRING, kByTitle, "按标题"},
    {MF_STRING, kByPrice, "按价格"},
    {MF_END, 0, nullptr},
    {MF_END, 0, nullptr},
};
const MenuTemplate kMenu = {kMenuId, kItems, 11};
REGISTER_MENU_TEMPLATE(kMenu);

class OwnerFrame : public CFrameWnd {
 public:
  std::atomic<UINT> command{0};
  std::atomic<int> initPopups{0};
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    command = LOWORD(wParam);
    return CFrameWnd::OnCommand(wParam, lParam);
  }
  void OnInitMenuPopup(CMenu* menu, UINT index, BOOL sys) {
    ++initPopups;
    CFrameWnd::OnInitMenuPopup(menu, index, sys);
  }
  void OnEdit() {}
  void OnCopy() {}
  void OnList() {}
  void OnByTitle() {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OwnerFrame, CFrameWnd)
  ON_WM_INITMENUPOPUP()
  ON_COMMAND(kEdit, OnEdit)
  ON_COMMAND(kCopy, OnCopy)
  ON_COMMAND(kList, OnList)
  ON_COMMAND(kByTitle, OnByTitle)
END_MESSAGE_MAP()

class MenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    frame = new OwnerFrame;
    ASSERT_TRUE(frame->Create(nullptr, "菜单", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    ASSERT_TRUE(menu.LoadMenu(kMenuId));
  }
  void TearDown() override {
    UiSetPopupMenuHook(nullptr);
    if (frame) frame->DestroyWindow();
  }
  bool CommandArrives(UINT id) {
    return UiPumpUntil([&] { return frame->command == id; }, kEventWaitMs);
  }
  OwnerFrame* frame = nullptr;
  CMenu menu;
};

TEST_F(MenuTest, ResourceItemsStatesAndStaleHandles) {
  Watchdog dog;
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetMenuItemCount(), 6u);
  EXPECT_EQ(popup->GetMenuItemID(3), 0u);                       // separator
  EXPECT_EQ(popup->GetMenuItemID(5), static_cast<UINT>(-1));    // submenu
  EXPECT_EQ(popup->GetSubMenu(5)->GetMenuItemID(1), kByPrice);  // found by position in the submenu
  EXPECT_EQ(menu.GetMenuState(kByPrice, MF_BYCOMMAND), 0u);     // found by command from the top
  EXPECT_EQ(popup->EnableMenuItem(kList, MF_ENABLED), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(popup->CheckMenuItem(kThumbs, MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(popup->EnableMenuItem(9999, MF_GRAYED), static_cast<UINT>(-1));
  CMenu built;
  ASSERT_TRUE(built.CreatePopupMenu());
  EXPECT_TRUE(built.AppendMenu(MF_STRING, kEdit, "编辑宝贝"));
  EXPECT_TRUE(built.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR));
  EXPECT_TRUE(built.InsertMenu(kEdit, MF_BYCOMMAND | MF_STRING, kCopy, "复制宝贝"));
  EXPECT_EQ(built.GetMenuItemID(1), kCopy);
  HMENU stale = built.Detach();
  EXPECT_TRUE(DestroyMenu(stale));
  EXPECT_FALSE(IsMenu(stale));
  EXPECT_FALSE(AppendMenu(stale, MF_STRING, 1, "x"));
  EXPECT_EQ(GetMenuItemCount(stale), -1);
  EXPECT_FALSE(TrackPopupMenu(stale, 0, 0, 0, 0, frame->m_hWnd, nullptr));
}

TEST_F(MenuTest, MenuStringStaysInsideTheCallersBuffer) {
  Watchdog dog;
  char buffer[8];
  std::memset(buffer, 'x', sizeof(buffer));
  // "编辑宝贝" is 8 bytes: 5 fit without splitting a character -> 4 bytes and the zero.
  EXPECT_EQ(GetMenuString(menu, kEdit, buffer, 6, MF_BYCOMMAND), 4);
  EXPECT_STREQ(buffer, "编辑");
  EXPECT_EQ(buffer[6], 'x');
  EXPECT_EQ(GetMenuString(menu, kEdit, nullptr, 0, MF_BYCOMMAND), 8);
  CString text;
  menu.GetSubMenu(0)->GetMenuString(kThumbs, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "显示缩略图");
}

TEST_F(MenuTest, HookPicksCancelsAndReturnsTheCommand) {
  Watchdog dog;
  HMENU popup = GetSubMenu(menu, 0);
  HMENU seen = nullptr;
  UiSetPopupMenuHook([&](HMENU m, HWND owner) -> UINT {
    seen = m;
    EXPECT_EQ(owner, frame->m_hWnd);
    // The owner's update came first: an item that no one handles is greyed now.
    EXPECT_EQ(GetMenuState(m, kThumbs, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    return kCopy;
  });
  EXPECT_TRUE(TrackPopupMenu(popup, TPM_RIGHTBUTTON, 200, 150, 0, frame->m_hWnd, nullptr));
  EXPECT_EQ(seen, popup);
  EXPECT_GE(frame->initPopups.load(), 2);  // the menu and its submenu
  EXPECT_TRUE(CommandArrives(kCopy));

  frame->command = 0;
  UiSetPopupMenuHook([](HMENU, HWND) -> UINT { return 0; });
  EXPECT_TRUE(TrackPopupMenu(popup, 0, 200, 150, 0, frame->m_hWnd, nullptr));
  UiPumpFor(QuietMs(30));
  EXPECT_EQ(frame->command, 0u);

  UiSetPopupMenuHook([](HMENU, HWND) -> UINT { return kEdit; });
  EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 200, 150, 0, frame->m_hWnd, nullptr), static_cast<BOOL>(kEdit));
  UiPumpFor(QuietMs(30));
  EXPECT_EQ(frame->command, 0u);  // returned, not sent
}

TEST_F(MenuTest, RealMenuOpensModallyAndTakesAPick) {
  Watchdog dog;
  // A person picks "复制宝贝" in the open menu.
  QMenu* opened = nullptr;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) opened = m;
    }
    if (!opened) return;
    for (QAction* a : opened->actions()) {
      if (a->data().toUInt() == kCopy) a->trigger();
    }
    opened->hide();
  });
  EXPECT_EQ(TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, 100, 100, 0, frame->m_hWnd, nullptr),
            static_cast<BOOL>(kCopy));
  EXPECT_NE(opened, nullptr);
}

TEST_F(MenuTest, MenuOfAnotherThreadsWindowRunsOnThatThread) {
  Watchdog dog;
  std::atomic<UINT> picked{0};
  std::atomic<bool> done{false};
  std::atomic<bool> wrongThread{false};
  std::thread t([&] {
    auto* owner = new OwnerFrame;
    owner->Create(nullptr, "线程", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100));
    DWORD self = GetCurrentThreadId();
    UiSetPopupMenuHook([&, self](HMENU, HWND) -> UINT {
      wrongThread = GetCurrentThreadId() != self;
      return kByTitle;
    });
    picked = static_cast<UINT>(TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, 10, 10, 0, owner->m_hWnd, nullptr));
    // A thread may not open a menu for a window it does not own.
    if (TrackPopupMenu(GetSubMenu(menu, 0), 0, 10, 10, 0, frame->m_hWnd, nullptr)) wrongThread = true;
    owner->DestroyWindow();
    done = true;
  });
  EXPECT_TRUE(UiPumpUntil([&] { return done.load(); }, kEventWaitMs));
  t.join();
  EXPECT_EQ(picked.load(), kByTitle);
  EXPECT_FALSE(wrongThread);
}

}  // namespace

}  // namespace menu_test
