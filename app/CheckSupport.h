// What every step of merchora_check shares: the step lines it prints, the failure that names
// the step and ends the check, the watchdog, waits that pump the GUI thread, pictures of
// windows, the seller's clicks on dialog buttons, the answers to the message boxes a step
// expects, and plain HTTP reads.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/WinTypes.h"

// Prints "check: <step>" and makes it the step a failure names.
void Step(const std::string& step);
// Prints "check: FAILED at step "<step>": <why>", stops the demo marketplace, exits 1.
[[noreturn]] void Fail(const std::string& why);
// After `seconds` the check fails with the step it is in, so it never hangs.
void StartWatchdog(int seconds);
// The demo marketplace's process, stopped by a failure.
void SetFakeProcess(pid_t pid);

// The one time every wait of the walk gives the program: a wait ends as soon as what it waits
// for happens, so the time is paid only when the program is wrong; a slow machine (two busy
// cores, the sanitizers) only makes the walk take longer.
constexpr int kWaitSeconds = 120;
// Pumps the GUI thread until done() holds; fails naming `what` after kWaitSeconds.
void WaitFor(const std::function<bool()>& done, const std::string& what);
// Waits until the window a command opened is the one the seller works in: in front, with
// the keyboard (on a desktop: as its window manager sees it).
void ExpectInFront(HWND hwnd, const std::string& what);
// Pumps the GUI thread until the window's thread has handled all that was posted to the
// window (the input its face turned a click into, a posted command).
void WaitPosted(HWND hwnd);
// The window's picture as <name>.png under MERCHORA_PNG_DIR (after the GUI thread drew it).
void Png(HWND hwnd, const std::string& name);
// A button of a dialog clicked: its WM_COMMAND as the button sends it.
void Click(HWND dialog, int id);
// A radio button or check box clicked as the mouse clicks it: its state changes, then its
// parent hears of it.
void Press(HWND dialog, int id);
// An entry of a drop-down list chosen as the seller chooses it: the selection, then
// CBN_SELCHANGE to the list's parent.
void Pick(HWND dialog, int id, int index);
// The text of a window, however long (a caption, an edit, a log).
std::string WholeText(HWND hwnd);

// The message boxes a step expects: each box whose text starts with one of the texts is
// answered with its result; any other box fails the check. Empty: no box is expected.
void ExpectBoxes(std::vector<std::pair<std::string, int>> answers);

// The body of a GET (redirects followed when asked); fails on anything but 200.
std::string HttpGet(const std::string& url, bool follow);
