/*
 * Maps a signal stack for the calling thread and leaves its release to the destructor of a
 * thread-local owner. A stack that was already installed is left alone and never recorded, so it
 * is not unmapped here.
 */
#include "platform/kernel/SignalStack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

namespace {

// Room for the crash report: unwinding and symbol look-up need more than the system's minimum.
constexpr size_t kStackSize = 128 * 1024;

struct ThreadSignalStack {
  void* base = nullptr;
  ~ThreadSignalStack() {
    if (!base) return;
    // Switched off before unmapping, since a signal arriving in between would otherwise run on
    // memory that is gone.
    stack_t off = {};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(base, kStackSize);
  }
};

thread_local ThreadSignalStack t_signalStack;

}  // namespace

void EnsureSignalStack() {
  stack_t current = {};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  void* base = mmap(nullptr, kStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                    -1, 0);
  if (base == MAP_FAILED) return;
  stack_t stack = {};
  stack.ss_sp = base;
  stack.ss_size = kStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(base, kStackSize);
    return;
  }
  t_signalStack.base = base;
}
