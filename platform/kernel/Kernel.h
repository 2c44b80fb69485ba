// Every kernel-object call of the platform in one include, for code written against the
// Win32 kernel interface.
#pragma once

#include "platform/base/HandleTable.h"
#include "platform/base/LastError.h"
#include "platform/kernel/CompletionPort.h"
#include "platform/kernel/CriticalSection.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Interlocked.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Mutex.h"
#include "platform/kernel/Semaphore.h"
#include "platform/kernel/Thread.h"
#include "platform/kernel/Wait.h"
