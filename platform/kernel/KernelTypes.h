// Constants and types of the kernel-object calls (waits, threads, completion ports).
#pragma once

#include "platform/base/WinTypes.h"

#ifndef WINAPI
#define WINAPI
#endif

#ifndef WAIT_OBJECT_0
#define WAIT_OBJECT_0 0x00000000u
#endif
#ifndef WAIT_ABANDONED
#define WAIT_ABANDONED 0x00000080u
#endif
#ifndef WAIT_ABANDONED_0
#define WAIT_ABANDONED_0 0x00000080u
#endif
#ifndef WAIT_TIMEOUT
#define WAIT_TIMEOUT 258u
#endif
#ifndef WAIT_FAILED
#define WAIT_FAILED 0xFFFFFFFFu
#endif
#ifndef MAXIMUM_WAIT_OBJECTS
// Indexes of a full wait run from 0 to 63, so WAIT_OBJECT_0 + index ends at 63 and
// WAIT_ABANDONED_0 + index covers 128 to 191; neither range reaches the other or WAIT_TIMEOUT.
#define MAXIMUM_WAIT_OBJECTS 64
#endif

#ifndef STILL_ACTIVE
// A thread that itself exits with 259 looks as if it were still running.
#define STILL_ACTIVE 259u
#endif
#ifndef CREATE_SUSPENDED
#define CREATE_SUSPENDED 0x00000004u
#endif

#ifndef ERROR_NOT_OWNER
#define ERROR_NOT_OWNER 288L
#endif
#ifndef ERROR_TOO_MANY_POSTS
#define ERROR_TOO_MANY_POSTS 298L
#endif

typedef LONG* LPLONG;
typedef ULONG_PTR* PULONG_PTR;

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
