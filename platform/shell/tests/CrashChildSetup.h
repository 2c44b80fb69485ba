// The crash-test programs' side of CrashChildRun.h: standard error into the file the test
// reads, and, for a test run as root, giving up the right to write into read-only folders.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/shell/tests/CrashChildRun.h"

inline void SetUpCrashChild() {
  if (const char* path = getenv(CRASH_CHILD_STDERR)) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
  }
  if (getenv(CRASH_CHILD_DROP_FOLDER_RIGHTS)) {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) == 0) {
      data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      syscall(SYS_capset, &header, data);
    }
  }
}

// Crashes the way the mode says. Kept out of the sanitizers' reach: they would report the
// fault themselves instead of letting it happen.
__attribute__((noinline, no_sanitize("address", "undefined"))) inline void WriteToBadAddress() {
  *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(16)) = 1;
}

__attribute__((noinline, no_sanitize("address", "undefined"))) inline int DivideByZero() {
  volatile int zero = 0;
  volatile int value = 7;
  return value / zero;
}
