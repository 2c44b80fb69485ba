// The focus a window of a user-interface thread gets when the desktop activates it again: the
// focus its thread set in it meanwhile (the field of a refused entry, set after the box), not
// the one Qt remembered from before; a window the thread had no focus in takes Qt's.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <atomic>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Wnd.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace activation_focus_test {

namespace {

constexpr UINT kSetFocus = WM_APP + 1;  // wParam: the window to focus
constexpr UINT kAskFocus = WM_APP + 2;
constexpr UINT kDone = WM_APP + 3;

// A thread with two top-level windows: an item form with two fields, and a second window
// with one field. It runs its own message loop; the test asks it for its focus and has it set
// one, through thread messages, and waits for its answer without pumping the GUI thread.
class FormThread {
 public:
  FormThread() {
    thread_ = std::thread([this] { Run(); });
    WaitForSingleObject(answered_, kEventWaitMs);
  }
  ~FormThread() {
    PostThreadMessage(threadId_, kDone, 0, 0);
    thread_.join();
    CloseHandle(answered_);
  }
  HWND Focus() {
    PostThreadMessage(threadId_, kAskFocus, 0, 0);
    WaitForSingleObject(answered_, kEventWaitMs);
    return focus_.load();
  }
  void SetFocusTo(HWND hwnd) {
    PostThreadMessage(threadId_, kSetFocus, reinterpret_cast<WPARAM>(hwnd), 0);
    WaitForSingleObject(answered_, kEventWaitMs);
  }
  CWnd form, other;
  CEdit title, quantity, remark;

 private:
  void Run() {
    threadId_ = GetCurrentThreadId();
    LPCSTR cls = AfxRegisterWndClass(0);
    form.CreateEx(0, cls, "宝贝编辑", WS_OVERLAPPEDWINDOW, CRect(40, 40, 340, 240), nullptr, 0);
    title.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 34), &form, 1);
    quantity.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 44, 200, 68), &form, 2);
    other.CreateEx(0, cls, "备注", WS_OVERLAPPEDWINDOW, CRect(400, 40, 700, 240), nullptr, 0);
    remark.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 34), &other, 3);
    form.ShowWindow(SW_SHOWNA);
    other.ShowWindow(SW_SHOWNA);
    SetEvent(answered_);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == kDone) break;
      if (msg.message == kSetFocus) ::SetFocus(reinterpret_cast<HWND>(msg.wParam));
      if (msg.message == kSetFocus || msg.message == kAskFocus) {
        focus_ = ::GetFocus();
        SetEvent(answered_);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    other.DestroyWindow();
    form.DestroyWindow();
  }

  std::thread thread_;
  DWORD threadId_ = 0;
  HANDLE answered_ = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<HWND> focus_{nullptr};
};

class ActivationFocusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

QWidget* FaceOf(HWND hwnd) { return UiFind(hwnd)->face; }

TEST_F(ActivationFocusTest, TheFocusTheThreadSetMeanwhileStandsWhenItsWindowComesBack) {
  Watchdog dog;
  FormThread forms;
  UiFlushFaceCalls();
  QCoreApplication::processEvents();
  // The seller clicks into the title; a box of this thread takes the activation.
  QApplication::setActiveWindow(FaceOf(forms.form.m_hWnd));
  FaceOf(forms.title.m_hWnd)->setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(forms.title.m_hWnd, forms.Focus());
  CWnd box;
  ASSERT_TRUE(box.CreateEx(0, AfxRegisterWndClass(0), "操作提示", WS_POPUP | WS_CAPTION, CRect(100, 100, 300, 180),
                           nullptr, 0));
  box.ShowWindow(SW_SHOWNA);
  UiFlushFaceCalls();
  QApplication::setActiveWindow(FaceOf(box.m_hWnd));
  // The form's thread puts its focus on the quantity, the field to mend; the face call that
  // shows it has not run when the desktop gives the form its activation back.
  forms.SetFocusTo(forms.quantity.m_hWnd);
  QApplication::setActiveWindow(FaceOf(forms.form.m_hWnd));
  EXPECT_EQ(forms.quantity.m_hWnd, forms.Focus());
  EXPECT_TRUE(UiPumpUntil([&] { return FaceOf(forms.quantity.m_hWnd)->hasFocus(); }, kEventWaitMs));
  EXPECT_EQ(forms.quantity.m_hWnd, forms.Focus());

  // Activating the thread's other window moves its focus there, to what Qt remembers of it.
  QApplication::setActiveWindow(FaceOf(forms.other.m_hWnd));
  FaceOf(forms.remark.m_hWnd)->setFocus(Qt::MouseFocusReason);
  QApplication::setActiveWindow(FaceOf(forms.form.m_hWnd));
  ASSERT_EQ(forms.quantity.m_hWnd, forms.Focus());
  QApplication::setActiveWindow(FaceOf(forms.other.m_hWnd));
  EXPECT_EQ(forms.remark.m_hWnd, forms.Focus());
  box.DestroyWindow();
}

}  // namespace

}  // namespace activation_focus_test
