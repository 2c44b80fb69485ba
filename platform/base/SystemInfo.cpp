/*
 * Fills a SYSTEM_INFO from what Linux reports through sysconf and the scheduler's affinity mask,
 * with fixed values for the granularity and address range. Failed queries fall back to usable
 * defaults.
 */
#include "platform/base/SystemInfo.h"

#include <sched.h>
#include <unistd.h>

#include <cstring>

void GetSystemInfo(LPSYSTEM_INFO info) {
  // Clearing comes first because the processor mask below is built with |=.
  std::memset(info, 0, sizeof(*info));
#if defined(__aarch64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__x86_64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#else
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
#endif
  long page = sysconf(_SC_PAGESIZE);
  info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  info->dwAllocationGranularity = 65536;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x10000));
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(static_cast<uintptr_t>(0x7FFFFFFEFFFFull));
  // The processors of our affinity mask, as a container or taskset limits them.
  cpu_set_t set;
  int count = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
  if (count <= 0) count = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  info->dwNumberOfProcessors = count > 0 ? static_cast<DWORD>(count) : 1;
  // The mask says how many, not which: affinity to processors 2 and 3 gives 0b11. The second bound
  // stops the shift before the width of DWORD_PTR, where it would be undefined.
  for (DWORD i = 0; i < info->dwNumberOfProcessors && i < sizeof(DWORD_PTR) * 8; ++i)
    info->dwActiveProcessorMask |= static_cast<DWORD_PTR>(1) << i;
}

void GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo) { GetSystemInfo(lpSystemInfo); }
