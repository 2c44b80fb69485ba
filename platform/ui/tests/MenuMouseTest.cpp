// Drop-down menus of a toolbar under the mouse and the keys as the window system delivers
// them: Qt's test input goes through the top-level windows, the open popup and its grab as a
// person's does. A quick click on the button (released before the menu is up) or a slow one
// (released over the open menu) opens one menu; a move highlights an item and a click picks
// it; a choice by keys closes the menu and leaves nothing of it on the screen. The frame lives
// on the GUI thread and on a thread of its own.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CommandBars.h"
#include "platform/ui/Face.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace menu_mouse_test {

namespace {

constexpr UINT kMenuButton = 7601, kList = 7602, kDelist = 7603;

class MenuFrame : public CXTPFrameWnd {
 public:
  CXTPToolBar* bar = nullptr;
  CXTPControl* button = nullptr;
  std::atomic<UINT> command{0};
  std::atomic<int> commands{0};

  int OnCreate(LPCREATESTRUCT cs) {
    if (CXTPFrameWnd::OnCreate(cs) == -1 || !InitCommandBars()) return -1;
    bar = GetCommandBars()->Add("报表操作工具栏", xtpBarTop);
    if (!bar) return -1;
    button = bar->GetControls()->Add(xtpControlPopup, kMenuButton, "出售中宝贝操作菜单  ");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kList, "上架宝贝");
    menu.AppendMenu(MF_STRING, kDelist, "下架宝贝");
    button->SetCommandBar(&menu);
    RecalcLayout();
    return 0;
  }
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    if (nCode == CN_COMMAND && (nID == kList || nID == kDelist || nID == kMenuButton)) {
      if (!pInfo) {
        command = nID;
        ++commands;
      }
      return TRUE;
    }
    return CXTPFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MenuFrame, CXTPFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

// What a person does, step by step, run from the GUI thread's event loop whichever loop runs
// it then: a step that opens a menu of the GUI thread's window waits in the menu's loop (Qt's
// test input runs the events), and the next steps run from there. A step answers false to be
// tried again at the next tick. The next tick is armed before a step runs, so the events a
// step's input runs may run the steps after it: a step reads nothing after its own input (on
// a loaded machine the click after a move could close the menu before the move's step looked
// at it); what is read is a step of its own.
class Person {
 public:
  void Then(std::function<bool()> step) { m_steps.push_back(std::move(step)); }
  void Start() { Tick(); }
  bool Done() const { return m_next >= m_steps.size(); }
  size_t Step() const { return m_next; }

 private:
  void Tick() {
    QTimer::singleShot(5, &m_context, [this] {
      if (Done()) return;
      size_t step = m_next++;  // taken before it runs: a step waiting in a loop runs once
      Tick();
      if (!m_steps[step]()) m_next = std::min(m_next, step);
    });
  }
  std::vector<std::function<bool()>> m_steps;
  size_t m_next = 0;
  QObject m_context;  // pending ticks go with the person
};

QMenu* OpenMenu() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu && menu->isVisible() ? menu : nullptr;
}

QAction* ActionOf(QMenu* menu, UINT id) {
  for (QAction* a : menu->actions()) {
    if (a->data().toUInt() == id) return a;
  }
  return nullptr;
}

// A point of the menu's item in the menu's own window.
QPoint ItemPoint(QMenu* menu, UINT id) {
  QAction* action = ActionOf(menu, id);
  return action ? menu->actionGeometry(action).center() : QPoint();
}

struct Way {
  bool ownThread;   // the frame lives on a user-interface thread of its own
  bool slowClick;   // the button is released only once the menu is up
};

// Menus shown on the screen.
int MenusShown() {
  int shown = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) shown += qobject_cast<QMenu*>(w) && w->isVisible();
  return shown;
}

class MenuMouseTest : public ::testing::TestWithParam<Way> {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    auto make = [this] {
      frame = new MenuFrame;
      made = frame->Create(nullptr, "宝贝管理", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(300, 200, 1000, 600)) != FALSE;
      ready = true;
    };
    if (GetParam().ownThread) worker = std::make_unique<UiTestThread>(make, [this] {
      if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    });
    else make();
    ASSERT_TRUE(UiPumpUntil([this] { return ready.load(); }, kEventWaitMs));
    ASSERT_TRUE(made);
    UiPumpFor(50);
    UiFlushFaceCalls();
    top = UiFind(frame->m_hWnd)->face->windowHandle();
    ASSERT_NE(top, nullptr);
    // The button's middle, in the frame window's coordinates.
    CPoint middle = frame->button->GetRect().CenterPoint();
    ::ClientToScreen(frame->bar->m_hWnd, &middle);
    buttonPoint = top->mapFromGlobal(QPoint(middle.x, middle.y));
  }
  void TearDown() override {
    if (worker) worker.reset();
    else if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  // The press on the button opens the menu; the release comes at once or once the menu is
  // up. Either way one menu opens.
  void ClickButton(Person& person) {
    person.Then([this] {
      // A quick click's press and release both come before anything runs.
      if (GetParam().slowClick) QTest::mousePress(top, Qt::LeftButton, Qt::NoModifier, buttonPoint);
      else QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, buttonPoint);
      return true;
    });
    person.Then([this] { return (menu = OpenMenu()) != nullptr; });
    person.Then([this] {
      if (GetParam().slowClick) QTest::mouseRelease(top, Qt::LeftButton, Qt::NoModifier, buttonPoint);
      return true;
    });
    // Time for a second menu to come up, were the release taken for another click.
    Wait(person, 10);
    person.Then([this] {
      menusOpen = MenusShown();
      return true;
    });
  }
  // Runs what the person does; a moment after the last step notes the menus still shown and
  // closes them, so that a menu left open cannot hold the test.
  bool Finish(Person& person) {
    Wait(person, 20);
    person.Then([this] {
      menusLeft = MenusShown();
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(w)) w->hide();
      }
      return true;
    });
    person.Start();
    return UiPumpUntil([&] { return person.Done() && frame->commands > 0; }, kEventWaitMs);
  }
  static void Wait(Person& person, int ticks) {
    auto left = std::make_shared<int>(ticks);
    person.Then([left] { return --*left <= 0; });
  }

  std::unique_ptr<UiTestThread> worker;
  std::atomic<bool> ready{false};
  bool made = false;
  MenuFrame* frame = nullptr;
  QWindow* top = nullptr;
  QPoint buttonPoint;
  QPointer<QMenu> menu;
  int menusOpen = 0;
  int menusLeft = -1;
};

TEST_P(MenuMouseTest, AClickOnAnItemHighlightsItClosesTheMenuAndSendsTheCommand) {
  Watchdog dog;
  Person person;
  ClickButton(person);
  bool highlighted = false;
  person.Then([&] {
    QTest::mouseMove(menu->windowHandle(), ItemPoint(menu, kDelist));
    return true;
  });
  person.Then([&] {
    highlighted = menu && menu->activeAction() == ActionOf(menu, kDelist);
    return true;
  });
  person.Then([&] {
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, ItemPoint(menu, kDelist));
    return true;
  });
  ASSERT_TRUE(Finish(person)) << "stopped at step " << person.Step();
  EXPECT_EQ(menusOpen, 1);
  EXPECT_TRUE(highlighted);
  EXPECT_EQ(menusLeft, 0);
  EXPECT_EQ(frame->command.load(), kDelist);
  EXPECT_EQ(frame->commands.load(), 1);
}

TEST_P(MenuMouseTest, AChoiceByKeysClosesTheMenuAndLeavesNothingOfIt) {
  Watchdog dog;
  Person person;
  ClickButton(person);
  person.Then([&] {
    QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
    QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
    QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
    return true;
  });
  ASSERT_TRUE(Finish(person)) << "stopped at step " << person.Step();
  EXPECT_EQ(menusOpen, 1);
  // Nothing of a menu stays on the screen, and the face of the one that opened is gone.
  EXPECT_EQ(menusLeft, 0);
  EXPECT_TRUE(menu.isNull());
  EXPECT_EQ(frame->command.load(), kDelist);
  EXPECT_EQ(frame->commands.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, MenuMouseTest,
                         ::testing::Values(Way{false, false}, Way{false, true}, Way{true, false}, Way{true, true}),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           return std::string(info.param.ownThread ? "OwnThread" : "GuiThread") +
                                  (info.param.slowClick ? "SlowClick" : "QuickClick");
                         });

}  // namespace

}  // namespace menu_mouse_test
