#include "shell/CrashHandler.h"

#include <time.h>

#include <atomic>
#include <cstdint>
#include <exception>

#include "foundation/FileUtil.h"
#include "platform/base/LastError.h"
#include "platform/base/SystemTime.h"
#include "platform/kernel/ThreadState.h"
#include "platform/shell/CrashFile.h"
#include "platform/shell/CrashText.h"
#include "platform/shell/MiniDump.h"
#include "platform/shell/Process.h"

namespace {

const char kCrashLogName[] = "zarvinware_dmp_error.log";
const int kMaxDumpNames = 50;

std::atomic<bool> g_prepared{false};

void Prepare() {
  SetCrashFileFolder(GetModuleDir() + "log/");
  g_prepared = true;
}

// The civil date of a day count since 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  unsigned dayOfEra = unsigned(days - era * 146097);
  unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  unsigned mp = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = int64_t(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// "zarvinware_%04d%02d%02d%02d%02d%02d" of the local time, and "_<n>" for n > 1, ".dmp".
CCrashText DumpFileName(int n) {
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  // The program's local time is a fixed offset (platform/base/SystemTime.h): no time-zone
  // lock, which the crashed thread may hold, is taken.
  int64_t local = int64_t(now.tv_sec) + kLocalZoneSeconds;
  int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  int64_t seconds = local - days * 86400;
  int64_t year;
  unsigned month, day;
  CivilFromDays(days, year, month, day);
  CCrashText name;
  name.Append("zarvinware_").AppendDecimal(uint64_t(year), 4).AppendDecimal(month, 2).AppendDecimal(day, 2)
      .AppendDecimal(uint64_t(seconds / 3600), 2).AppendDecimal(uint64_t(seconds / 60 % 60), 2)
      .AppendDecimal(uint64_t(seconds % 60), 2);
  if (n > 1) name.Append("_").AppendDecimal(unsigned(n));
  return name.Append(".dmp");
}

CCrashText ExceptionLine(const EXCEPTION_POINTERS* pointers) {
  DWORD code = (pointers && pointers->ExceptionRecord) ? pointers->ExceptionRecord->ExceptionCode : 0;
  CCrashText line;
  line.Append("Exception occurred: ");
  if (code == EXCEPTION_ACCESS_VIOLATION)
    line.Append("EXCEPTION_ACCESS_VIOLATION");
  else if (code == EXCEPTION_INT_DIVIDE_BY_ZERO)
    line.Append("EXCEPTION_INT_DIVIDE_BY_ZERO");
  else
    line.Append("Unknown exception code: ").AppendDecimal(code);
  return line;
}

void AppendErrorLine(const char* text, DWORD error) {
  AppendCrashLog(CCrashText().Append(text).AppendDecimal(error).c_str());
}

void WriteDump(EXCEPTION_POINTERS* pointers) {
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int n = 1; n <= kMaxDumpNames && file == INVALID_HANDLE_VALUE; ++n) {
    file = CreateCrashFile(DumpFileName(n).c_str());
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    AppendErrorLine("Failed to create mini dump file. Error code: ", GetLastError());
    return;
  }
  MINIDUMP_EXCEPTION_INFORMATION info = {KnownKernelThreadId(), pointers, FALSE};
  if (!MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info,
                         nullptr, nullptr))
    AppendErrorLine("Failed to write mini dump file. Error code: ", GetLastError());
  CloseCrashFile(file);
}

}  // namespace

LONG WINAPI TopLevelExceptionFilter(EXCEPTION_POINTERS* pExceptionInfo) {
  if (!g_prepared.load()) Prepare();
  try {
    AppendCrashLog(ExceptionLine(pExceptionInfo).c_str());
    WriteDump(pExceptionInfo);
  } catch (const std::exception& e) {
    AppendCrashLog(CCrashText().Append("Exception in exception handler: ").Append(e.what()).c_str());
  }
  return EXCEPTION_EXECUTE_HANDLER;
}

void AppendCrashLog(const char* text) {
  if (!AppendCrashFile(kCrashLogName, text, "\r\n")) WriteCrashStderr("Failed to open log file.\n");
}

void InstallCrashHandler() {
  Prepare();
  SetUnhandledExceptionFilter(TopLevelExceptionFilter);
}
