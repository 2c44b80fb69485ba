// Where dialogs open on a small screen (1024 x 768, no panels: the work area is the screen):
// every dialog opens inside the work area, moved up or left, or shrunk with its content laid
// out anew, as Windows keeps a dialog on its monitor's work area; and a modal dialog gives the
// activation back to the window that opened it when it closes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace dialog_placement_test {

namespace {

constexpr UINT kTallDialog = 9601;   // a picker taller than the screen, sized by its frame
constexpr UINT kPlacedDialog = 9602;  // placed by its template, below the owner's bottom
constexpr UINT kSmallDialog = 9603;
constexpr int kList = 1001;

const DialogItemTemplate kTallItems[] = {
    {"ListBox", "", kList, 7, 7, 343, 280, WS_BORDER | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 300, 300, 50, 14, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
};
const DialogTemplate kTallTemplate = {kTallDialog,
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
                                      0, 0, 0, 357, 421, "分类选择", "MS Shell Dlg", 9, kTallItems, 2};
REGISTER_DIALOG_TEMPLATE(kTallTemplate);

const DialogItemTemplate kSmallItems[] = {
    {"Button", "确定", IDOK, 60, 40, 50, 14, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
};
const DialogTemplate kPlacedTemplate = {kPlacedDialog, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0,
                                        300, 560, 120, 60, "设置", "MS Shell Dlg", 9, kSmallItems, 1};
REGISTER_DIALOG_TEMPLATE(kPlacedTemplate);
const DialogTemplate kSmallTemplate = {kSmallDialog, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0,
                                       0, 0, 120, 60, "提示", "MS Shell Dlg", 9, kSmallItems, 1};
REGISTER_DIALOG_TEMPLATE(kSmallTemplate);

// A dialog whose list fills it above a button row, as the program's resizable pickers lay
// themselves out; `begin` runs at the end of its initialisation.
class Picker : public CDialog {
 public:
  Picker(UINT id, CWnd* parent, std::function<void(CDialog&)> begin = nullptr)
      : CDialog(id, parent), m_begin(std::move(begin)) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (m_begin) m_begin(*this);
    return TRUE;
  }
  void OnSize(UINT, int cx, int cy) {
    if (CWnd* list = GetDlgItem(kList)) list->MoveWindow(5, 5, cx - 10, cy - 40);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->MoveWindow(cx - 65, cy - 25, 50, 20);
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::function<void(CDialog&)> m_begin;
};

BEGIN_MESSAGE_MAP(Picker, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

class Frame : public CFrameWnd {
 public:
  void PostNcDestroy() override {}
};


RECT WindowRect(HWND hwnd) {
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  return r;
}

// What a modal dialog looked like once it was shown, then it is ended.
struct Shown {
  RECT rect{}, ok{};
  HWND owner = nullptr;
  HWND self = nullptr;
};

Shown RunModal(CDialog& dialog) {
  Shown seen;
  UiSetModalDialogHook([&](CDialog* d) {
    seen.self = d->m_hWnd;
    seen.rect = WindowRect(d->m_hWnd);
    if (HWND ok = ::GetDlgItem(d->m_hWnd, IDOK)) seen.ok = WindowRect(ok);
    seen.owner = ::GetWindow(d->m_hWnd, GW_OWNER);
    d->EndDialog(IDOK);
  });
  dialog.DoModal();
  UiSetModalDialogHook(nullptr);
  return seen;
}

class DialogPlacement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(1024, 768); }
  void SetUp() override {
    ASSERT_EQ(UiTestRectText(UiWorkArea()), "0,0-1024,768");
    ASSERT_TRUE(owner.Create(nullptr, "批量编辑", WS_OVERLAPPEDWINDOW, CRect(150, 380, 950, 768)));
    owner.ShowWindow(SW_SHOWNORMAL);
  }
  void TearDown() override { owner.DestroyWindow(); }
  Frame owner;
};

}  // namespace

// The rule: a place is moved back inside (up or left first) and shrunk to the area when larger.
TEST_F(DialogPlacement, APlaceIsMovedOrShrunkIntoTheWorkArea) {
  Watchdog dog;
  const struct {
    RECT place;
    const char* fit;
  } cases[] = {
      {{100, 100, 500, 400}, "100,100-500,400"},     // inside: kept
      {{200, 191, 833, 904}, "200,55-833,768"},      // below the bottom: moved up
      {{900, -40, 1300, 200}, "624,0-1024,240"},     // off the right and the top
      {{-50, 300, 350, 500}, "0,300-400,500"},       // off the left
      {{200, 191, 833, 1091}, "200,0-833,768"},      // taller than the area: shrunk
      {{-100, -100, 1400, 1000}, "0,0-1024,768"},    // larger every way
  };
  for (const auto& c : cases) EXPECT_EQ(UiTestRectText(UiFitInWorkArea(c.place)), c.fit) << UiTestRectText(c.place);
}

// Each way a dialog is placed, modal and modeless, ends inside the work area; a dialog taller
// than the screen is shrunk and lays itself out, so its button shows.
TEST_F(DialogPlacement, EveryDialogOpensInsideTheWorkArea) {
  Watchdog dog;
  const RECT work = UiWorkArea();
  auto grows = [](CDialog& d) { d.MoveWindow(0, 0, 1300, 900); };
  auto centred = [](CDialog& d) {
    d.MoveWindow(0, 0, 1100, 500);
    d.CenterWindow();
  };
  const struct {
    const char* name;
    UINT id;
    std::function<void(CDialog&)> begin;
  } cases[] = {
      {"taller than the screen, centred over its owner", kTallDialog, nullptr},
      {"placed by its template below the owner", kPlacedDialog, nullptr},
      {"sized beyond the screen as it begins", kSmallDialog, grows},
      {"centred after a size wider than the screen", kSmallDialog, centred},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picker modal(c.id, &owner, c.begin);
    Shown seen = RunModal(modal);
    EXPECT_TRUE(UiTestRectInside(seen.rect, work)) << UiTestRectText(seen.rect);
    EXPECT_TRUE(UiTestRectInside(seen.ok, seen.rect)) << UiTestRectText(seen.ok) << " in " << UiTestRectText(seen.rect);

    Picker modeless(c.id, &owner, c.begin);
    ASSERT_TRUE(modeless.Create(c.id, &owner));
    EXPECT_TRUE(UiTestRectInside(WindowRect(modeless.m_hWnd), work)) << UiTestRectText(WindowRect(modeless.m_hWnd));
    modeless.DestroyWindow();
  }
  // The tall one keeps its width and takes the screen's height.
  Picker tall(kTallDialog, &owner);
  Shown seen = RunModal(tall);
  EXPECT_EQ(seen.rect.bottom - seen.rect.top, 768);
  EXPECT_GT(seen.rect.right - seen.rect.left, 600);

  // A task dialog with more text than the screen holds.
  CXTPTaskDialog task(&owner);
  task.SetMainInstruction("请确认");
  CString content;
  for (int i = 0; i < 80; ++i) content += "一行说明文字\n";
  task.SetContent(content);
  RECT taskRect{};
  CXTPTaskDialog::SetShowHook([&](CXTPTaskDialog& d) {
    taskRect = WindowRect(d.m_hWnd);
    d.ClickButton(IDCANCEL);
  });
  task.DoModal();
  CXTPTaskDialog::SetShowHook(nullptr);
  EXPECT_TRUE(UiTestRectInside(taskRect, work)) << UiTestRectText(taskRect);
}

// A modal dialog ends with the window that opened it active, whichever window the desktop
// or an older activation would pick; a dialog opened without a parent belongs to the window
// the seller works in.
TEST_F(DialogPlacement, AClosedModalDialogActivatesTheWindowThatOpenedIt) {
  Watchdog dog;
  Frame other;
  ASSERT_TRUE(other.Create(nullptr, "服务", WS_OVERLAPPEDWINDOW, CRect(300, 100, 700, 400)));
  other.ShowWindow(SW_SHOWNORMAL);
  ASSERT_EQ(GetActiveWindow(), other.m_hWnd);

  // Opened by a command sent to the owner while the other window was active.
  Picker fromOwner(kSmallDialog, &owner);
  Shown seen = RunModal(fromOwner);
  EXPECT_EQ(seen.owner, owner.m_hWnd);
  EXPECT_EQ(GetActiveWindow(), owner.m_hWnd);
  EXPECT_EQ(UiTopLevelsTopFirst().front(), owner.m_hWnd);
  EXPECT_TRUE(owner.IsWindowEnabled());

  // Without a parent, from the active window: it opens over that window and gives it back.
  other.ShowWindow(SW_SHOWNORMAL);
  ASSERT_EQ(GetActiveWindow(), other.m_hWnd);
  Picker unowned(kSmallDialog, nullptr);
  seen = RunModal(unowned);
  EXPECT_EQ(seen.owner, other.m_hWnd);
  const RECT over = WindowRect(other.m_hWnd);
  EXPECT_NEAR((seen.rect.left + seen.rect.right) / 2, (over.left + over.right) / 2, 1) << UiTestRectText(seen.rect);
  EXPECT_EQ(GetActiveWindow(), other.m_hWnd);
  EXPECT_TRUE(other.IsWindowEnabled());
  other.DestroyWindow();
}

}  // namespace dialog_placement_test
