// Windows without a face: classes, creation and destruction messages, fields, relations,
// text, and the face slot and hooks.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/WindowExtension.h"
#include "platform/user/tests/UserTestSupport.h"

namespace window_test {

namespace {

// Records "<name>:<message>" for the lifecycle messages of every window it serves.
struct LifecycleLog {
  std::vector<std::string> lines;
  std::string name;
  // The handler keeps a pointer to this log, so the log must outlive the windows it serves.
  // Several windows can write to one log, which shows the order of messages across them.
  Handler For(const std::string& windowName) {
    return [this, windowName](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      const char* what = msg == WM_NCCREATE    ? "nccreate"
                         : msg == WM_CREATE    ? "create"
                         : msg == WM_DESTROY   ? "destroy"
                         : msg == WM_NCDESTROY ? "ncdestroy"
                                               : nullptr;
      if (what) lines.push_back(windowName + ":" + what);
      // Only watches: the -2 lets DefWindowProc handle the message as if no handler were there.
      return -2;
    };
  }
};

}  // namespace

TEST(Window, CreationAndDestructionMessagesInWindowsOrder) {
  LifecycleLog log;
  Handler p = log.For("parent"), c = log.For("child"), g = log.For("grandchild"),
          o = log.For("owned");
  HWND parent = MakeWindow(&p);
  HWND child = MakeWindow(&c, parent, WS_CHILD, 1);
  HWND grandchild = MakeWindow(&g, child, WS_CHILD, 2);
  HWND owned = MakeWindow(&o, child, WS_POPUP);  // owner: the top-level ancestor
  EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
  EXPECT_EQ(log.lines.front(), "parent:nccreate");
  EXPECT_EQ(log.lines[1], "parent:create");
  // Drops the creation lines so that the list below holds the destruction alone.
  log.lines.clear();

  EXPECT_TRUE(DestroyWindow(parent));
  // The owned window goes first and completely. Then WM_DESTROY runs down the tree from parent to
  // grandchild, and WM_NCDESTROY comes back up from the innermost window.
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "owned:destroy", "owned:ncdestroy", "parent:destroy", "child:destroy",
                           "grandchild:destroy", "grandchild:ncdestroy", "child:ncdestroy",
                           "parent:ncdestroy"}));
  for (HWND h : {parent, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(parent));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Window, CreationRefusedByTheProcedureLeavesNoWindow) {
  LifecycleLog log;
  Handler refuseCreate = [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    // Builds a logging handler, calls it once and drops its -2; the answer is chosen on the next
    // line.
    log.For("a")(h, msg, wp, lp);
    return msg == WM_CREATE ? -1 : -2;
  };
  EXPECT_EQ(MakeWindow(&refuseCreate), nullptr);
  // By WM_CREATE the window is already set up, so a refusal there takes it through both
  // destruction messages.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"a:nccreate", "a:create", "a:destroy",
                                                  "a:ncdestroy"}));
  log.lines.clear();
  Handler refuseNcCreate = [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    log.For("b")(h, msg, wp, lp);
    // FALSE is 0 and not -2, so TestWndProc returns it as the answer instead of asking
    // DefWindowProc.
    return msg == WM_NCCREATE ? FALSE : -2;
  };
  EXPECT_EQ(MakeWindow(&refuseNcCreate), nullptr);
  // A refusal at WM_NCCREATE comes earlier: neither WM_CREATE nor WM_DESTROY is sent, only the
  // closing WM_NCDESTROY.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"b:nccreate", "b:ncdestroy"}));
}

TEST(Window, OnlyTheOwningThreadDestroysAWindow) {
  Handler h = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -2; };
  HWND hwnd = MakeWindow(&h);
  DWORD error = 0;
  std::thread([&] {
    EXPECT_FALSE(DestroyWindow(hwnd));
    // The last error belongs to the thread that made the call, so it has to be read here and
    // carried out in a variable.
    error = GetLastError();
  }).join();
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(GetWindowThreadProcessId(hwnd, nullptr), GetCurrentThreadId());
  EXPECT_TRUE(DestroyWindow(hwnd));
}

// A child window of another thread goes with its parent, destroyed on its own thread (the
// parent's thread does not wait for it), as Windows' WM_DESTROY reaches each child's thread.
TEST(Window, ChildOfAnotherThreadIsDestroyedOnItsOwnThread) {
  Watchdog watchdog;
  Handler h = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -2; };
  HWND parent = MakeWindow(&h);
  std::atomic<HWND> child{nullptr};
  std::atomic<DWORD> destroyedOn{0};
  std::atomic<bool> stop{false};
  HANDLE gone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  Handler c = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_DESTROY) destroyedOn = GetCurrentThreadId();
    // WM_NCDESTROY comes after WM_DESTROY, so destroyedOn is already stored when the event is set.
    if (msg == WM_NCDESTROY) SetEvent(gone);
    return -2;
  };
  DWORD workerId = 0;
  HANDLE made = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    // A plain variable is enough, because the test reads it only after joining the worker.
    workerId = GetCurrentThreadId();
    child = MakeWindow(&c, parent, WS_CHILD, 1);
    SetEvent(made);
    MSG msg;
    while (!stop) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      // Waits at most 20 ms at a time, because setting stop puts nothing in the queue that would
      // wake the thread.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  });
  ASSERT_EQ(WaitForSingleObject(made, kEventWaitMs), WAIT_OBJECT_0);
  EXPECT_TRUE(DestroyWindow(parent));
  // DestroyWindow on the parent does not wait for the child, so the worker has to keep pumping
  // until this event. Stopping it earlier could end the thread before the child's procedure saw
  // its messages.
  EXPECT_EQ(WaitForSingleObject(gone, kEventWaitMs), WAIT_OBJECT_0);
  stop = true;
  worker.join();
  CloseHandle(made);
  CloseHandle(gone);
  EXPECT_FALSE(IsWindow(child.load()));
  EXPECT_EQ(destroyedOn.load(), workerId);
}

TEST(WindowClass, RegistrationRules) {
  // Makes sure "TestWnd" exists even when this test runs alone, since the clash below depends on
  // it.
  RegisterTestClass();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "testwnd";  // names ignore letter case
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));

  wc.lpszClassName = "Scratch";
  ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  // The atom stands in for the class name here.
  HWND hwnd = CreateWindowExA(0, MAKEINTATOM(atom), "x", 0, 0, 0, 0, 0, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  char name[32];
  // The count leaves out the terminating null: "Scratch" has 7 letters.
  EXPECT_EQ(GetClassNameA(hwnd, name, sizeof name), 7);
  EXPECT_STREQ(name, "Scratch");
  EXPECT_FALSE(UnregisterClassA("Scratch", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(hwnd);
  // Works now that the last window of the class is gone, and finds the class although the case
  // differs.
  EXPECT_TRUE(UnregisterClassA("SCRATCH", nullptr));
  EXPECT_FALSE(GetClassInfoA(nullptr, "Scratch", &wc));
}

TEST(Window, FieldsUserDataExtraBytesAndStyleChanges) {
  std::vector<UINT> styleMessages;
  Handler h = [&](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_STYLECHANGING) {
      auto change = reinterpret_cast<STYLESTRUCT*>(lp);
      // lParam points to the caller's structure, so a change made here becomes part of the style
      // that is stored.
      change->styleNew |= WS_DISABLED;  // the window may adjust the new style
    }
    if (msg == WM_STYLECHANGING || msg == WM_STYLECHANGED) styleMessages.push_back(msg);
    return -2;
  };
  HWND hwnd = MakeWindow(&h);
  // GWLP_USERDATA holds the test's handler, so the extra bytes carry our own values.
  EXPECT_EQ(SetWindowLongPtrA(hwnd, 0, 1234), 0);
  // The class reserves two LONG_PTR of extra bytes, so offsets 0 and sizeof(LONG_PTR) are the
  // valid slots. The call returns the previous value, 0 in a fresh window.
  EXPECT_EQ(SetWindowLongPtrA(hwnd, sizeof(LONG_PTR), -5), 0);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 0), 1234);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, sizeof(LONG_PTR)), -5);
  // The first offset past the reserved bytes. A stored 0 would look the same, so the error code
  // has to tell them apart.
  EXPECT_EQ(GetWindowLongPtrA(hwnd, 2 * sizeof(LONG_PTR)), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

  SetWindowLongPtrA(hwnd, GWL_STYLE, WS_VISIBLE);
  // Only WS_VISIBLE was asked for; WS_DISABLED was added by the handler during WM_STYLECHANGING.
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWL_STYLE), static_cast<LONG_PTR>(WS_VISIBLE | WS_DISABLED));
  EXPECT_EQ(styleMessages, (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  DestroyWindow(hwnd);
  EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

namespace {
// Global because a window procedure is a plain function and cannot capture. It has to stay set
// until the subclassed window is destroyed, as the destruction messages pass through it too.
WNDPROC g_previous = nullptr;
LRESULT Subclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) return 77;
  return CallWindowProcA(g_previous, hwnd, msg, wp, lp);
}
}  // namespace

TEST(Window, SubclassingThroughTheWindowProcedureField) {
  Handler h = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_USER + 1 ? 11 : -2; };
  HWND hwnd = MakeWindow(&h);
  g_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  EXPECT_EQ(g_previous, &TestWndProc);
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 77);
  // Subclass does not take this message, so it goes on through g_previous to TestWndProc and the
  // handler, which answers 11.
  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 1, 0, 0), 11);
  DestroyWindow(hwnd);
}

TEST(Window, ParentsOwnersAndChildren) {
  Handler h = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -2; };
  HWND top = MakeWindow(&h);
  HWND first = MakeWindow(&h, top, WS_CHILD, 10);
  HWND second = MakeWindow(&h, top, WS_CHILD, 20);
  HWND inner = MakeWindow(&h, first, WS_CHILD, 30);
  HWND popup = MakeWindow(&h, top, WS_POPUP);
  HWND other = MakeWindow(&h);

  EXPECT_EQ(GetParent(first), top);
  EXPECT_EQ(GetParent(popup), top);  // a pop-up answers its owner
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  // Siblings stand in the order they were created, so second follows first.
  EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
  EXPECT_EQ(GetDlgItem(top, 20), second);
  EXPECT_EQ(GetDlgItem(top, 30), nullptr);  // direct children only
  EXPECT_EQ(GetDlgCtrlID(inner), 30);
  EXPECT_TRUE(IsChild(top, inner));
  // IsChild follows parent links, and a pop-up is tied to top only as its owner.
  EXPECT_FALSE(IsChild(top, popup));
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);

  std::vector<HWND> all;
  // The callback is a plain function pointer, so the lambda captures nothing and gets the vector
  // through lParam. Returning TRUE keeps the enumeration going.
  EnumChildWindows(top, [](HWND hwnd, LPARAM lp) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&all));
  // Each child is followed by its own descendants before the next sibling, so inner comes between
  // first and second.
  EXPECT_EQ(all, (std::vector<HWND>{first, inner, second}));

  // Returns the previous parent. The move takes inner out of the tree under top, so destroying top
  // later does not touch it.
  EXPECT_EQ(SetParent(inner, other), first);
  EXPECT_EQ(GetParent(inner), other);
  EXPECT_FALSE(IsChild(top, inner));
  // inner is by now a child of other, so other cannot be placed beneath it.
  EXPECT_EQ(SetParent(other, inner), nullptr);  // would make a cycle
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  DestroyWindow(top);
  EXPECT_TRUE(IsWindow(inner));  // moved away before its old parent went
  DestroyWindow(other);
  EXPECT_FALSE(IsWindow(inner));
  EXPECT_EQ(MakeWindow(&h, nullptr, WS_CHILD), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

// GetDlgItem answers the first child of the id in creation order, also after the children or
// their ids change between two asks.
TEST(Window, DlgItemFollowsChildrenAndIds) {
  Handler h = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -2; };
  HWND dialog = MakeWindow(&h);
  HWND other = MakeWindow(&h);
  HWND a = MakeWindow(&h, dialog, WS_CHILD, 10);
  HWND b = MakeWindow(&h, dialog, WS_CHILD, 10);
  HWND c = MakeWindow(&h, dialog, WS_CHILD, 20);
  // The look-ups between the changes matter: an answer remembered from one of them would be wrong
  // after the next change.
  EXPECT_EQ(GetDlgItem(dialog, 10), a);
  EXPECT_EQ(GetDlgItem(dialog, 20), c);
  // The first of the id leaves for another parent and comes back behind the second.
  SetParent(a, other);
  EXPECT_EQ(GetDlgItem(dialog, 10), b);
  EXPECT_EQ(GetDlgItem(other, 10), a);
  SetParent(a, dialog);
  // Coming back puts a at the end, so the order is now b, c, a and b still answers for 10.
  EXPECT_EQ(GetDlgItem(dialog, 10), b);
  // A child earlier in the list takes the id of one found before; a found child changes its id.
  SetWindowLongPtrA(b, GWLP_ID, 20);
  // b and c both carry 20 now, and b stands earlier in the list.
  EXPECT_EQ(GetDlgItem(dialog, 20), b);
  EXPECT_EQ(GetDlgItem(dialog, 10), a);
  SetWindowLongPtrA(a, GWLP_ID, 30);
  // The ids are now 20, 20 and 30, so none is left with 10.
  EXPECT_EQ(GetDlgItem(dialog, 10), nullptr);
  EXPECT_EQ(GetDlgItem(dialog, 30), a);
  // A found child destroyed: the next of its id answers.
  DestroyWindow(b);
  EXPECT_EQ(GetDlgItem(dialog, 20), c);
  DestroyWindow(dialog);
  DestroyWindow(other);
}

// More windows than the table keeps recent look-ups for, so that handles share a slot: each
// handle keeps answering for its own window, and a destroyed one for none, in any order of
// look-ups.
TEST(Window, HandlesThatShareALookUpSlotNameTheirOwnWindows) {
  Handler h = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -2; };
  HWND parent = MakeWindow(&h);
  std::vector<HWND> windows;
  // Ids start at 1, so that a 0 from GetDlgCtrlID can only mean a failed call.
  for (int i = 0; i < 1200; ++i) windows.push_back(MakeWindow(&h, parent, WS_CHILD, i + 1));
  // In the second pass each handle is asked again after the 1199 others, so an entry left in a
  // shared slot by another window would show.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < windows.size(); ++i) {
      EXPECT_EQ(GetDlgCtrlID(windows[i]), static_cast<int>(i + 1));
      EXPECT_EQ(GetParent(windows[i]), parent);
    }
  }
  // Every third goes, after a look-up put it in its slot.
  for (size_t i = 0; i < windows.size(); i += 3) {
    ASSERT_TRUE(IsWindow(windows[i]));
    DestroyWindow(windows[i]);
  }
  // Runs from 1199 down to 0. The test comes before the decrement, so the unsigned index never
  // goes below zero inside the loop.
  for (size_t i = windows.size(); i-- > 0;) {
    // Indexes 0, 3, 6 and so on up to 1197 were destroyed, 400 windows in all.
    const bool gone = i % 3 == 0;
    EXPECT_EQ(IsWindow(windows[i]), gone ? FALSE : TRUE) << i;
    // Cleared on each turn, because a live window must leave the error at 0 and the one before it
    // may have set it.
    SetLastError(0);
    EXPECT_EQ(GetDlgCtrlID(windows[i]), gone ? 0 : static_cast<int>(i + 1)) << i;
    EXPECT_EQ(GetLastError(), gone ? static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE) : 0u) << i;
    EXPECT_EQ(GetDlgItem(parent, static_cast<int>(i + 1)), gone ? nullptr : windows[i]) << i;
  }
  // Windows made after them take new handles, never a gone one's.
  HWND later = MakeWindow(&h, parent, WS_CHILD, 5000);
  for (size_t i = 0; i < windows.size(); i += 3) EXPECT_NE(later, windows[i]);
  EXPECT_EQ(GetDlgItem(parent, 5000), later);
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(later));
  // Index 1 was spared by the loop above, so it was still alive until its parent went.
  EXPECT_FALSE(IsWindow(windows[1]));
}

TEST(Window, TextKeptByDefWindowProc) {
  Handler h = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -2; };
  HWND hwnd = MakeWindow(&h);
  char text[8];
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 4);
  EXPECT_STREQ(text, "test");
  EXPECT_TRUE(SetWindowTextA(hwnd, "a longer title"));
  EXPECT_EQ(GetWindowTextLengthA(hwnd), 14);
  // The buffer has 8 bytes, so 7 characters and the terminating null fit and the rest is cut off.
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 7);
  EXPECT_STREQ(text, "a longe");
  // WM_CLOSE through DefWindowProc destroys the window.
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  // A failed call still leaves an empty string, not the earlier text.
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
}

namespace {
std::vector<std::string> g_hookLog;
// Attaches the face before the window's first message, which is why the handler already finds it
// in WM_NCCREATE.
void OnCreate(HWND hwnd, const CREATESTRUCTA* cs) {
  g_hookLog.push_back(std::string("create ") + cs->lpszName);
  SetWindowFace(hwnd, std::make_shared<std::string>("face"));
}
// Gets the face handed over, since the window is gone by then. The cast holds because OnCreate
// stores a std::string; "-" stands for no face.
void OnDestroy(HWND hwnd, std::shared_ptr<void> face) {
  g_hookLog.push_back(std::string("destroy ") + (face ? *static_cast<std::string*>(face.get()) : "-") +
                      (IsWindow(hwnd) ? " valid" : " gone"));
}
}  // namespace

TEST(WindowExtension, FaceSlotAndHooks) {
  g_hookLog.clear();
  SetWindowCreateHook(OnCreate);
  SetWindowDestroyHook(OnDestroy);
  Handler h = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == WM_NCCREATE) g_hookLog.push_back(GetWindowFace(hwnd) ? "nccreate with face" : "nccreate");
    if (msg == WM_NCDESTROY) g_hookLog.push_back("ncdestroy");
    return -2;
  };
  HWND hwnd = MakeWindow(&h);
  DestroyWindow(hwnd);
  EXPECT_EQ(g_hookLog, (std::vector<std::string>{"create test", "nccreate with face", "ncdestroy",
                                                  "destroy face gone"}));

  // The windows of a thread that ends go too; their procedures are not called then.
  g_hookLog.clear();
  HWND left = nullptr;
  // The thread ends without destroying its window. The join comes before the log is read, so the
  // hook has finished writing.
  std::thread([&] { left = MakeWindow(&h); }).join();
  EXPECT_FALSE(IsWindow(left));
  // No "ncdestroy" line this time: the destroy hook runs, but the handler is not called.
  EXPECT_EQ(g_hookLog, (std::vector<std::string>{"create test", "nccreate with face",
                                                  "destroy face gone"}));
  // The hooks are not tied to one window, so they are removed to keep windows of later tests out
  // of them.
  SetWindowCreateHook(nullptr);
  SetWindowDestroyHook(nullptr);
}

}  // namespace window_test
