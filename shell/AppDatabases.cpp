// The account's folders and databases, the single-instance rule per account and the numbers
// of new local items.
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "platform/base/CharCase.h"
#include "platform/base/FileApi.h"
#include "platform/base/LastError.h"
#include "platform/base/OwnerOnly.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/NamedObjects.h"
#include "service/TBService.h"
#include "shell/MerchoraApp.h"

#include <sqlite3.h>

#include <cstring>

namespace {

// A file another connection holds is busy, not damaged: it is opened again a few times and
// never moved aside, so a second copy of the program can never push the first one's data
// out of the way.
const int kBusyAttempts = 3;

bool IsBusy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

// SQLite's word that the file is no database of ours (damaged, or a key that does not open
// it): the only case in which the file is moved aside.
bool IsDamaged(int code) { return (code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT; }

// Moves the database and its journal and WAL files to "<path>_N" (the first N free for all
// of them), so the copy keeps its uncommitted rows and the new database starts clean. The
// name of the copy, empty when it could not be moved.
CString MoveDatabaseAside(const CString& ansiPath) {
  static const char* const kCompanions[] = {"", "-journal", "-wal", "-shm"};
  for (int n = 1; n <= 1000; ++n) {
    CString copy;
    copy.Format("%s_%d", ansiPath.GetString(), n);
    bool taken = false;
    for (const char* tail : kCompanions) taken = taken || FileExists(copy + tail);
    if (taken) continue;
    if (!MoveFile(ansiPath, copy)) return CString();
    for (const char* tail : kCompanions)
      if (*tail && FileExists(ansiPath + tail)) MoveFile(ansiPath + tail, copy + tail);
    return copy;
  }
  return CString();
}

// Why a folder cannot take a database: a file is made in it and removed again; the system's
// answer names the cause. Empty when the folder takes files.
CString FolderProblem(const CString& folder) {
  CString probe = folder + ".merchora-write-test";
  HANDLE file = CreateFile(probe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    if (!WriteFile(file, "probe", 5, &written, nullptr) || written != 5) error = GetLastError();
    CloseHandle(file);
    DeleteFile(probe);
  }
  if (error == 0) return CString();
  CString text;
  if (error == ERROR_DISK_FULL)
    text.Format("磁盘已满，目录 %s 中不能再写入文件。", folder.GetString());
  else if (error == ERROR_TOO_MANY_OPEN_FILES)
    text = "系统打开的文件过多，请关闭其它程序后重试。";
  else
    text.Format("目录 %s 不能写入（错误号 %u）。", folder.GetString(), unsigned(error));
  return text;
}

}  // namespace

CString ProgramFolderProblem(const CString& folder) { return FolderProblem(folder); }

namespace {

CString FolderOf(const CString& path) {
  int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash + 1);
}

}  // namespace

// The database manager's open function with the file's UTF-8 path. Only a file SQLite calls
// damaged is moved aside (with its journal) and a new empty database made in its place; any
// other failure (a full disk, a folder that cannot be written, no file descriptor left)
// leaves the file where it is, and m_databaseProblem says why, for one box at start-up.
int CMerchoraApp::OpenWithOneRetry(const CString& ansiPath, int (CLocalDB::*open)(const char*)) {
  m_databaseProblem.Empty();
  CString utf8 = AnsiToUtf8String(ansiPath);
  int result = (m_localDB.*open)(utf8);
  if (result) return result;
  for (int attempt = 1; attempt < kBusyAttempts && IsBusy(m_localDB.LastOpenError()); ++attempt) {
    CProgramLog::Error("database busy, opening it again: %s", ansiPath.GetString());
    result = (m_localDB.*open)(utf8);
    if (result) return result;
  }
  int code = m_localDB.LastOpenError();
  if (IsBusy(code)) {
    CProgramLog::Error("database still busy, left where it is: %s", ansiPath.GetString());
    m_databaseProblem.Format("数据库文件 %s 正被其它程序使用，请关闭它后重新启动软件。", ansiPath.GetString());
    return 0;
  }
  if (!IsDamaged(code)) {
    CString cause = FolderProblem(FolderOf(ansiPath));
    if (cause.IsEmpty()) cause.Format("SQLite 错误号 %d。", code);
    CProgramLog::Error("database could not be opened and stays where it is: %s (%d)", ansiPath.GetString(), code);
    m_databaseProblem.Format("无法打开数据库文件 %s：%s", ansiPath.GetString(), cause.GetString());
    return 0;
  }
  CString copy = MoveDatabaseAside(ansiPath);
  if (copy.IsEmpty()) {
    CProgramLog::Error("damaged database could not be moved aside: %s", ansiPath.GetString());
    m_databaseProblem.Format("数据库文件 %s 已损坏，且无法改名：%s", ansiPath.GetString(),
                             FolderProblem(FolderOf(ansiPath)).GetString());
    return 0;
  }
  CProgramLog::Error("damaged database moved aside: %s -> %s", ansiPath.GetString(), copy.GetString());
  CreateOwnerOnlyFile(ansiPath);
  result = (m_localDB.*open)(utf8);
  if (result)
    m_databaseProblem.Format("数据库文件 %s 已损坏，已改名为 %s 保存，并新建了一个空的数据库。", ansiPath.GetString(), copy.GetString());
  else
    m_databaseProblem.Format("数据库文件 %s 已损坏（已改名为 %s），新的数据库也无法建立：%s", ansiPath.GetString(),
                             copy.GetString(), FolderProblem(FolderOf(ansiPath)).GetString());
  return result;
}

int CMerchoraApp::OpenLoginDB() {
  CString path = GetModuleDir() + "tblogin.db";
  CreateOwnerOnlyFile(path);
  return OpenWithOneRetry(path, &CLocalDB::OpenLoginDB);
}

int CMerchoraApp::OpenSystemDB() {
  CString folder = GetModuleDir() + m_nick + "/";
  CreateOwnerOnlyFolder(folder);
  RestrictToOwner(folder, TRUE);  // what an earlier version left readable
  CreateOwnerOnlyFile(folder + "tbsystem312.db");
  return OpenWithOneRetry(folder + "tbsystem312.db", &CLocalDB::OpenSystemDB);
}

int CMerchoraApp::OpenUserDB() {
  CString program = GetModuleDir();
  for (const char* sub : {"SystemTemplates/", "temp/", "rule/", "rule/taobao/"})
    CreateDirectoryPath(program + sub);
  DeleteFilesInFolder(program + "rule/taobao/");
  CreateDirectoryPath(program + "rule/tmall/");
  DeleteFilesInFolder(program + "rule/tmall/");

  m_userDataDir = program + m_nick;
  CreateOwnerOnlyFolder(m_userDataDir);
  for (const char* sub : {"/image/", "/local_image/", "/tmp_image/", "/tmp_data/"})
    CreateOwnerOnlyFolder(m_userDataDir + sub);
  Service().SetTempFolder(m_userDataDir + "/tmp_data/");
  CreateOwnerOnlyFile(m_userDataDir + "/userm312.db");
  return OpenWithOneRetry(m_userDataDir + "/userm312.db", &CLocalDB::OpenUserDB);
}

// Two locks, either of which tells that another copy runs the account: the named event of the
// design (its name is the MD5 of the lower-cased path of the account's system database, so
// nicks differing only in letter case share it, and another program folder has its own),
// and a lock on a file in the account folder, which no other user can take away or plant
// (the event's folder of lock files may be one another user made first). Only when neither
// can be had is the question left open (-1).
int CMerchoraApp::CheckSingleInstance() {
  char path[MAX_PATH + 1] = {0};
  CString text = GetModuleDir() + m_nick + "/tbsystem312.db";
  strncpy(path, text, MAX_PATH);
  CharLowerBuffA(path, DWORD(strlen(path)));
  CString name = GetMD5String(path);
  m_hSingleInstance = CreateEvent(nullptr, TRUE, FALSE, name);
  if (m_hSingleInstance && GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  if (!m_hSingleInstance)
    CProgramLog::Error("the lock folder %s cannot be used (%u)", NamedObjectFolder().c_str(), unsigned(GetLastError()));

  CString folder = GetModuleDir() + m_nick;
  CString lockPath = folder + "/instance.lock";
  CreateOwnerOnlyFolder(folder);
  CreateOwnerOnlyFile(lockPath);
  m_hSingleInstanceFile = CreateFile(lockPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (m_hSingleInstanceFile != INVALID_HANDLE_VALUE && LockFile(m_hSingleInstanceFile, 0, 0, 1, 0)) return 1;
  bool held = m_hSingleInstanceFile != INVALID_HANDLE_VALUE && GetLastError() == ERROR_LOCK_VIOLATION;
  if (m_hSingleInstanceFile != INVALID_HANDLE_VALUE) CloseHandle(m_hSingleInstanceFile);
  m_hSingleInstanceFile = INVALID_HANDLE_VALUE;
  if (held) return 0;
  if (m_hSingleInstance) return 1;
  m_databaseProblem.Format("无法检查该账户是否已有Zarvik软件在运行：锁文件目录 %s 和 %s 都不能使用。",
                           NamedObjectFolder().c_str(), folder.GetString());
  return -1;
}
