#pragma once
// What every task window (the report view and the log view) does alike for its worker: the
// counting semaphore of [system] tasknum slots that bounds the rows in flight, the wait for a
// free slot that gives way to the task's stop event, and the notify context of one row.

#include "platform/base/WinTypes.h"

class CNotifyContext;

// A semaphore of [system] tasknum slots of "tbsystem.ini" (default 16, at least 1), read now,
// so a changed setting takes effect with the next task.
HANDLE CreateTaskSemaphore();

// 1 as soon as a slot is taken; 0 once the stop event is set (looked at every second).
int WaitForTaskSlot(HANDLE stopEvent, HANDLE semaphore);

// A context for the row at index: the window as its second window, the index as wParam, the
// task kind as lParam, its own duplicate of the stop event as cancel event (so a transfer
// still in flight when the window goes keeps a valid event), and the first reference taken.
// NULL when the duplicate cannot be made.
CNotifyContext* NewTaskRowContext(HWND window, int index, DWORD taskKind, HANDLE stopEvent);
