// The shared steps of CreateEvent, CreateMutex and CreateSemaphore: an unnamed object is
// simply made; a named one is found or made through the name registry.
#pragma once

#include <functional>
#include <memory>

#include "platform/kernel/WaitableObject.h"

// The object to hand out, or nullptr with the last error set. *existed tells whether a named
// object already existed (then its creation arguments are ignored, as on Windows).
std::shared_ptr<CWaitableObject> CreateKernelObject(
    LPCSTR name, KernelObjectKind kind,
    const std::function<std::shared_ptr<CWaitableObject>()>& make, bool* existed);

// A new handle for the object; the last error is ERROR_ALREADY_EXISTS when it existed,
// else 0.
HANDLE InsertCreatedObject(const std::shared_ptr<CWaitableObject>& object, bool existed);
