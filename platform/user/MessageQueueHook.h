// Driving one thread's message queue from an outside event loop (the Qt main loop of the GUI
// thread) instead of a GetMessage loop.
//
// The thread that owns the queue installs a wake-up procedure. Whenever something arrives
// for the queue (a posted or sent message, a quit request, a new or restarted timer) the
// procedure is called, on the thread that made it arrive, which may be any thread, at most
// once between two drains. It must only schedule work for the owning thread (for instance
// post an event to the outside loop) and return; it must not call back into the queue.
//
// The owning thread then calls DrainMessageQueue from its loop. It delivers the messages sent
// by other threads, then takes the posted messages and due timers that were queued when the
// drain began, passing each to the filter (returning true means "handled, do not dispatch",
// the place of PreTranslateMessage and IsDialogMessage) and otherwise to TranslateMessage and
// DispatchMessage. Messages posted while it runs are left for the next drain (for which the
// wake-up procedure is called again), so a window that keeps posting to itself cannot starve
// the outside loop.
//
//   SetMessageQueueWakeProc([](void* loop) { postToLoop(loop); }, loop);
//   ... in the loop, on each scheduled wake-up and when its own timer expires:
//   int exitCode; DWORD nextMs;
//   if (!DrainMessageQueue(filter, &exitCode, &nextMs)) quitLoop(exitCode);
//   else if (nextMs != INFINITE) armLoopTimer(nextMs);
//
// Timers are not announced through the wake-up procedure when they fall due; the loop arms
// its own timer with the time the drain reports.
#pragma once

#include <functional>

#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

typedef void (*QUEUEWAKEPROC)(void* context);

// For the calling thread's queue; NULL removes the procedure.
void SetMessageQueueWakeProc(QUEUEWAKEPROC proc, void* context);

// FALSE when a WM_QUIT was taken (its exit code in *pnExitCode; the drain stops there), else
// TRUE. *pdwNextTimerMs gets the milliseconds until the next timer of the queue falls due
// (0: due now, INFINITE: no timer). Both out-pointers may be NULL.
BOOL DrainMessageQueue(const std::function<bool(MSG&)>& filter, int* pnExitCode,
                       DWORD* pdwNextTimerMs);

// A thread whose outside loop must keep running while the thread waits in
// MsgWaitForMultipleObjects or for the reply to a SendMessage (the GUI thread: Qt repaints,
// runs its timers and takes the person's input meanwhile) installs a wait procedure. The wait then calls it instead of blocking, with the objects to
// wait for (the caller's, followed by one the queue signals when input arrives) and the
// milliseconds to wait at most. It runs on the waiting thread and returns as
// WaitForMultipleObjects would for "any of them": WAIT_OBJECT_0 + index of a signalled
// object, WAIT_TIMEOUT, or WAIT_FAILED. It may run the outside loop's events meanwhile but
// must not take messages from the queue (the caller of the wait does that). It may return
// early (WAIT_TIMEOUT before the time is up): the wait looks again and calls it for the rest.
typedef DWORD (*QUEUEWAITPROC)(void* context, DWORD count, const HANDLE* handles,
                               DWORD milliseconds);

// For the calling thread's queue; NULL removes the procedure (the wait blocks again).
void SetMessageQueueWaitProc(QUEUEWAITPROC proc, void* context);
