// The account's folders and databases, the single-instance rule per account and the numbers
// of new local items.
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "platform/base/CharCase.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Event.h"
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

}  // namespace

// The database manager's open function with the file's UTF-8 path; a file it cannot open is
// moved to the first free "<path>_N" and a new empty database made in its place.
int CMerchoraApp::OpenWithOneRetry(const CString& ansiPath, int (CLocalDB::*open)(const char*)) {
  CString utf8 = AnsiToUtf8String(ansiPath);
  int result = (m_localDB.*open)(utf8);
  if (result) return result;
  for (int attempt = 1; attempt < kBusyAttempts && IsBusy(m_localDB.LastOpenError()); ++attempt) {
    CProgramLog::Error("database busy, opening it again: %s", ansiPath.GetString());
    result = (m_localDB.*open)(utf8);
    if (result) return result;
  }
  if (IsBusy(m_localDB.LastOpenError())) {
    CProgramLog::Error("database still busy, left where it is: %s", ansiPath.GetString());
    return 0;
  }
  if (MoveFileToBackupName(ansiPath))
    CProgramLog::Error("database could not be opened and was moved aside: %s", ansiPath.GetString());
  else
    CProgramLog::Error("database could not be opened nor moved aside: %s", ansiPath.GetString());
  return (m_localDB.*open)(utf8);
}

int CMerchoraApp::OpenLoginDB() {
  return OpenWithOneRetry(GetModuleDir() + "tblogin.db", &CLocalDB::OpenLoginDB);
}

int CMerchoraApp::OpenSystemDB() {
  CString folder = GetModuleDir() + m_nick + "/";
  CreateDirectoryPath(folder);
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
  for (const char* sub : {"/image/", "/local_image/", "/tmp_image/", "/tmp_data/"})
    CreateDirectoryPath(m_userDataDir + sub);
  Service().SetTempFolder(m_userDataDir + "/tmp_data/");
  return OpenWithOneRetry(m_userDataDir + "/userm312.db", &CLocalDB::OpenUserDB);
}

// The event's name is the MD5 of the lower-cased path of the account's system database, so
// nicks differing only in letter case share it, and another program folder has its own.
int CMerchoraApp::CheckSingleInstance() {
  char path[MAX_PATH + 1] = {0};
  CString text = GetModuleDir() + m_nick + "/tbsystem312.db";
  strncpy(path, text, MAX_PATH);
  CharLowerBuffA(path, DWORD(strlen(path)));
  CString name = GetMD5String(path);
  m_hSingleInstance = CreateEvent(nullptr, TRUE, FALSE, name);
  if (!m_hSingleInstance) return 0;
  if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  return 1;
}
