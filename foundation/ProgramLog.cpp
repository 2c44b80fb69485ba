#include "foundation/ProgramLog.h"

#include <log4cpp/Category.hh>
#include <log4cpp/RollingFileAppender.hh>
#include <sys/stat.h>

#include <cstdarg>
#include <cstring>
#include <mutex>

#include "foundation/FileUtil.h"
#include "foundation/LogLineLayout.h"
#include "platform/base/FileApi.h"
#include "platform/base/SystemTime.h"

CProgramLog g_ProgramLog;

namespace {

constexpr int kPriorityBanner = 0;
constexpr int kPriorityCrit = 200;
constexpr int kPriorityError = 300;
constexpr int kPriorityInfo = 600;
constexpr int kHighestThreshold = 700;
constexpr size_t kRollSize = 10 * 1024 * 1024;
constexpr unsigned kBackups = 1;
// Owner only: the log carries request and reply texts.
constexpr mode_t kLogFileMode = 0600;

std::mutex g_pathMutex;
CString g_filePath;

// log4cpp makes its category table lazily, unguarded, on the first call that asks for a
// category: two threads logging first would each make one. The table is made here once,
// guarded, and already while the program loads, before any thread of ours can log.
log4cpp::Category& Root() {
  static log4cpp::Category& root = log4cpp::Category::getRoot();
  return root;
}
[[maybe_unused]] const bool g_rootReady = (Root(), true);

CString DefaultLogPath() {
  char dir[MAX_PATH];
  GetModuleDir(dir, sizeof(dir));
  CString folder;
  folder.Format("%slog/", dir);
  CreateDirectoryPath(folder);
  SYSTEMTIME st;
  GetLocalTime(&st);
  CString path;
  path.Format("%szvkware_qmx_%04d%02d%02d%02d%02d%02d%03d.log", folder.GetString(), st.wYear,
              st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
  return path.Left(MAX_PATH - 1);
}

void LogVa(int priority, const char* format, va_list args) {
  log4cpp::Category& root = Root();
  if (root.isPriorityEnabled(priority)) root.logva(priority, format, args);
}

void LogText(int priority, const CString& text) {
  log4cpp::Category& root = Root();
  if (root.isPriorityEnabled(priority)) root.log(priority, std::string(text.GetString(), static_cast<size_t>(text.GetLength())));
}

}  // namespace

int CProgramLog::Open(const char* fileName, int threshold) {
  CString path = (fileName && *fileName) ? CString(fileName) : DefaultLogPath();
  {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_filePath = path;
  }
  std::string systemPath = ToSystemPath(path);
  auto* layout = new CLogLineLayout();
  auto* appender = new log4cpp::RollingFileAppender("rollfileAppender", systemPath, kRollSize, kBackups,
                                                    true, kLogFileMode);
  appender->setLayout(layout);
  // An existing file named by the caller keeps the mode it had: tighten it too.
  chmod(systemPath.c_str(), kLogFileMode);
  log4cpp::Category& root = Root();
  root.addAppender(appender);
  root.setPriority(threshold > kHighestThreshold ? kHighestThreshold : threshold);
  root.log(kPriorityBanner, "zarvikware start log \r\n");
  return 1;
}

void CProgramLog::Close() {
  Root().log(kPriorityBanner, "zarvikware close log \r\n");
  log4cpp::Category::shutdown();
}

void CProgramLog::Crit(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogVa(kPriorityCrit, format, args);
  va_end(args);
}

void CProgramLog::Error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogVa(kPriorityError, format, args);
  va_end(args);
}

void CProgramLog::ErrorText(const CString& text) { LogText(kPriorityError, text); }

void CProgramLog::InfoText(const CString& text) { LogText(kPriorityInfo, text); }

bool CProgramLog::IsInfoEnabled() { return Root().isPriorityEnabled(kPriorityInfo); }

CString CProgramLog::GetFilePath() {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  return g_filePath;
}
