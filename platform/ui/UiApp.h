// The GUI thread: Qt's main thread, whose platform/user message queue is drained from Qt's
// event loop, and the loops the program runs on it (the main loop, modal loops, waits in
// tests). Any other thread may own windows and run GetMessage loops of its own; the faces of
// its windows still live here.
#pragma once

#include <functional>

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

// Makes the calling thread the GUI thread: creates the Qt application (unless one exists),
// hooks the thread's queue into Qt's event loop and installs the face hooks for windows.
// Call once, before any window with a face is created. TRUE when the GUI thread is ready.
BOOL AfxUiInitialize(int* argc, char** argv);
BOOL UiIsGuiThread();
DWORD UiGuiThreadId();

// The main loop: runs until WM_QUIT reaches the GUI thread; returns its exit code.
int AfxRunMainLoop();

// The idle work of the GUI thread (the application's OnIdle): after a drain of the queue that
// handled messages other than paints, proc is called with 0, 1, ... while it returns TRUE and
// nothing new is waiting. NULL removes it.
typedef BOOL (*UIIDLEPROC)(LONG lCount);
void UiSetIdleProc(UIIDLEPROC proc);

// The modal runner: runs one modal loop on the calling thread until ended() is true or WM_QUIT
// arrives (the quit is posted again for the loop outside, as Windows' modal loops do). The
// thread's timers, posted and sent messages keep being handled meanwhile; on the GUI thread
// Qt's events are processed as well. FALSE when the loop ended through WM_QUIT. Dialogs and
// task dialogs run it for their own windows.
BOOL UiRunModalLoop(const std::function<bool()>& ended);

// A modal piece shown by the GUI side itself (a message box, a page query): open() runs on
// the GUI thread, shows it without blocking and calls answer(result) once, later, on the GUI
// thread. The calling thread meanwhile runs UiRunModalLoop; answers of several threads
// release their own threads in any order. Returns the answer, or `fallback` when the loop
// ended through WM_QUIT or there is no GUI thread.
int UiRunModalFace(std::function<void(std::function<void(int)> answer)> open, int fallback);

// A call into a piece the GUI side runs (a page's script or text): open() runs on the GUI
// thread and calls answer(result) once, later, on the GUI thread. The calling thread waits as
// a thread waits for the reply to a SendMessage: it handles the messages other threads send
// to its windows, never its posted messages or timers, so none of its window procedures runs
// in the middle of the call (as a synchronous call into MSHTML runs none); on the GUI thread
// Qt's events go on meanwhile. Returns the answer, or `fallback` when there is no GUI thread.
int UiCallFace(std::function<void(std::function<void(int)> answer)> open, int fallback);

// For tests and waits on the GUI thread: runs the loop until done() is true or the time-out
// passes; returns done().
bool UiPumpUntil(const std::function<bool()>& done, DWORD timeoutMs);
void UiPumpFor(DWORD milliseconds);
