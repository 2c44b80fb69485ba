// Alternate signal stacks: a crash handler must still run when a thread dies of a stack
// overflow, which it can only do on a stack of its own. Every thread the platform creates gets
// one; other threads (the main thread) get one when they install a crash handler.
#pragma once

// Gives the calling thread an alternate signal stack unless it has one already (the sanitizers
// set up their own). The stack is released when the thread ends.
void EnsureSignalStack();
