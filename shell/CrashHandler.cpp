#include "shell/CrashHandler.h"

#include <exception>

#include "platform/base/LastError.h"
#include "platform/base/SystemTime.h"
#include "platform/kernel/Thread.h"
#include "platform/shell/CrashFile.h"
#include "platform/shell/CrashText.h"
#include "platform/shell/MiniDump.h"
#include "platform/shell/Process.h"

namespace {

const char kCrashLogName[] = "zarvinware_dmp_error.log";

// "zarvinware_%04d%02d%02d%02d%02d%02d.dmp" of the local time.
CCrashText DumpFileName() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CCrashText name;
  name.Append("zarvinware_").AppendDecimal(now.wYear, 4).AppendDecimal(now.wMonth, 2)
      .AppendDecimal(now.wDay, 2).AppendDecimal(now.wHour, 2).AppendDecimal(now.wMinute, 2)
      .AppendDecimal(now.wSecond, 2).Append(".dmp");
  return name;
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

void WriteDump(const char* fileName, EXCEPTION_POINTERS* pointers) {
  HANDLE file = CreateCrashFile(fileName);
  if (file == INVALID_HANDLE_VALUE) {
    AppendErrorLine("Failed to create mini dump file. Error code: ", GetLastError());
    return;
  }
  MINIDUMP_EXCEPTION_INFORMATION info = {GetCurrentThreadId(), pointers, FALSE};
  if (!MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info,
                         nullptr, nullptr))
    AppendErrorLine("Failed to write mini dump file. Error code: ", GetLastError());
  CloseCrashFile(file);
}

}  // namespace

LONG WINAPI TopLevelExceptionFilter(EXCEPTION_POINTERS* pExceptionInfo) {
  CCrashText fileName = DumpFileName();
  try {
    AppendCrashLog(ExceptionLine(pExceptionInfo).c_str());
    WriteDump(fileName.c_str(), pExceptionInfo);
  } catch (const std::exception& e) {
    AppendCrashLog(CCrashText().Append("Exception in exception handler: ").Append(e.what()).c_str());
  }
  return EXCEPTION_EXECUTE_HANDLER;
}

void AppendCrashLog(const char* text) {
  if (!AppendCrashFile(kCrashLogName, text, "\r\n")) WriteCrashStderr("Failed to open log file.\n");
}

void InstallCrashHandler() { SetUnhandledExceptionFilter(TopLevelExceptionFilter); }
