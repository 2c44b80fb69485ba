// Named kernel objects (events, mutexes, semaphores).
//
// Inside the process a name leads to one object: a second create of the name returns a new
// handle to the same object. Across processes of the same user a name is seen through a file
// lock: every process that holds an object of that name keeps a shared (read) lock on the file
// "obj-<name>.lock" in the user's runtime folder ($XDG_RUNTIME_DIR/merchora, else
// /tmp/merchora-<uid>, created 0700 and refused if another user owns it). A creator first tries
// to take the lock exclusively: if that fails, another process holds the name and the create
// reports ERROR_ALREADY_EXISTS. The kernel drops the locks of a process that ends, however it
// ends, so a name never outlives its last holder. Only the existence of the name crosses the
// process boundary (as the single-instance rule needs); signalling an object does not.
#pragma once

#include <functional>
#include <memory>

#include "platform/kernel/WaitableObject.h"

// Keeps the cross-process lock of one name while an object of that name lives in this process.
class CNameLease;

// Finds the object called `name` in this process or makes one with `make`. *existed is set
// when the name was already in use, here or in another process of the user. Returns nullptr
// with the last error set when the name belongs to an object of another kind
// (ERROR_INVALID_HANDLE) or the runtime folder cannot be used.
std::shared_ptr<CWaitableObject> OpenOrCreateNamedObject(
    const char* name, KernelObjectKind kind,
    const std::function<std::shared_ptr<CWaitableObject>()>& make, bool* existed);

// The folder that holds the lock files of named objects (for tests and diagnostics).
std::string NamedObjectFolder();
