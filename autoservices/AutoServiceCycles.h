#pragma once
// What the services whose cycles time themselves share (fast relist, list-time change): the
// notify context a cycle works with, whose last release sends 12854 to the frame, and the
// frame's answer to it, which times the next cycle.

#include "platform/base/WinTypes.h"

class CAutoServiceFrame;
class CNotifyContext;

// Owner window the frame, cancel event its stop event, the flag cleared (the item operations
// leave the local records alone); one reference held by the cycle.
CNotifyContext* NewServiceCycleContext(CAutoServiceFrame& frame);
// 12854: unless the stop event is set, "任务执行完成，即将开始下一轮" and the next cycle in
// `delay` milliseconds.
void OnServiceCycleDone(CAutoServiceFrame& frame, ULONGLONG delay);
// True when the stop event is set (now, or within `waitMs` milliseconds).
bool ServiceStopSet(CAutoServiceFrame& frame, long long waitMs = 0);
// The same for any manual-reset event.
bool EventSetWithin(HANDLE event, long long waitMs);
