// Support for tests with windows: the GUI thread on an off-screen 1920 x 1080 screen, and
// pictures of windows for review (written when MERCHORA_PNG_DIR names a folder).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

class QMessageBox;
class QString;

// Makes the calling thread the GUI thread (once per process). Under QT_QPA_PLATFORM=offscreen
// the screen is 1920 x 1080 at 96 dpi, or the size given (a small screen the program must fit).
void UiTestInitialize(int screenWidth = 1920, int screenHeight = 1080);

// A rectangle as "left,top-right,bottom" for a test's messages, and whether it lies wholly
// inside an area (a window on the screen's work area).
std::string UiTestRectText(const RECT& r);
bool UiTestRectInside(const RECT& r, const RECT& area);

// Writes the window's picture to $MERCHORA_PNG_DIR/<name>.png when the variable is set.
// TRUE when written, FALSE when not asked for or not possible.
BOOL UiTestSavePng(HWND hWnd, LPCSTR name);

// Real mouse input on a window's face, as a person would give it (GUI thread only): the
// point is in the window's client coordinates. The face turns it into the window messages
// that reach the window's thread; the pointer position follows.
void UiTestClick(HWND hWnd, POINT client, BOOL doubleClick = FALSE);
void UiTestMouseMove(HWND hWnd, POINT client);
// Presses the left button at one point, moves with it held to the other in a few steps and
// releases it there (client coordinates of the window the press is on, at the press; the
// pointer then moves on the screen, so a drag that moves the window is followed truly).
void UiTestDrag(HWND hWnd, POINT from, POINT to);
// A right-button click (press and release).
void UiTestRightClick(HWND hWnd, POINT client);

// A real message box on the screen (GUI thread only), found by what it is: a shown box, with
// the given text when one is given; which window the platform or the desktop made active or
// modal last does not matter. Null when there is none.
QMessageBox* UiTestShownBox(const QString* text = nullptr);

// True when the window is the one the seller works in: the platform's foreground window, and its
// face the screen's active window (on a desktop: the window manager gave it the keyboard).
// GUI thread only.
bool UiTestActiveOnScreen(HWND hWnd);

// Answers the real message boxes shown while it lives, as a person would (the GUI thread
// pumps meanwhile): the first box is pictured as <picture>.png (when pictures are asked for),
// then each is answered with its button whose text starts with `button` ("否", "确定", ...).
// The boxes' texts and titles are kept, in the program's GBK.
class UiTestBoxAnswerer {
 public:
  UiTestBoxAnswerer(LPCSTR picture, LPCSTR button);
  ~UiTestBoxAnswerer();
  UiTestBoxAnswerer(const UiTestBoxAnswerer&) = delete;
  UiTestBoxAnswerer& operator=(const UiTestBoxAnswerer&) = delete;
  const std::vector<std::string>& Texts() const;
  const std::vector<std::string>& Titles() const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// A user-interface thread: runs start() on a new thread, then the thread's message loop until
// Stop() (or destruction), then end().
class UiTestThread {
 public:
  explicit UiTestThread(std::function<void()> start, std::function<void()> end = nullptr);
  ~UiTestThread();
  UiTestThread(const UiTestThread&) = delete;
  UiTestThread& operator=(const UiTestThread&) = delete;
  void Stop();

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};
