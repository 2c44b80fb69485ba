#include "store/LocalDB.h"

#include "foundation/CodePage.h"

#include "platform/kernel/Thread.h"

#include <cstring>

CLocalDB::CLocalDB()
{
    m_loginDB.SetMaskLoggedLiterals(true);
}

CLocalDB::~CLocalDB() = default;

void CLocalDB::SetLoginDBKey(const char* key)
{
    m_loginKey = key ? key : "";
}

const char* CLocalDB::ItemTableOf(int itemState)
{
    if (itemState < 16)
        return "local_items";
    if (itemState < 0x20000)
        return "items";
    return "tmp_items";
}

// Opening runs on the connection's own operations, which throw: any failure, a wrong key
// included, closes the connection (rolling back the open transaction) and answers 0 so the
// caller can move the file aside.
int CLocalDB::OpenDatabase(CSQLite3DBEx& db, const char* utf8Path, const char* key,
                           void (CLocalDB::*tables)(CSQLite3DBEx&))
{
    db.Close();
    m_lastOpenError = SQLITE_OK;
    try {
        db.Open(utf8Path);
        // A key that does not read the file ends the open before anything is written.
        if (key) {
            int rc = db.Key(key);
            if (rc != SQLITE_OK)
                throw CppSQLite3Exception(rc == SQLITE_BUSY ? rc : SQLITE_NOTADB, "the key does not open the database");
        }
        db.CppSQLite3DB::ExecDML("begin transaction;");
        (this->*tables)(db);
        db.CppSQLite3DB::ExecDML("commit;");
        return 1;
    } catch (CppSQLite3Exception& e) {
        m_lastOpenError = e.ErrorCode();
        db.Close();
        return 0;
    } catch (...) {
        m_lastOpenError = SQLITE_ERROR;
        db.Close();
        return 0;
    }
}

int CLocalDB::OpenSystemDB(const char* utf8Path)
{
    m_systemPath = utf8Path;
    m_systemOpener = GetCurrentThreadId();
    return OpenDatabase(*this, utf8Path, nullptr, &CLocalDB::CreateSystemTables);
}

namespace {

// The user database takes an item's rows from the publishing worker while the replies of the
// items before it are written: with a write-ahead log a commit appends to the log and does not
// wait for the disk (synchronous NORMAL: a power cut may lose the last commits, never the
// file's soundness), and reads do not wait for a commit in flight. The few commits a power cut
// must not take are synced by their writers (SyncCommitted). Where the file system offers no
// shared memory the rollback journal stays.
void UseWriteAheadLog(CSQLite3DBEx& db)
{
    try {
        bool wal = false;
        {
            CppSQLite3Query mode = db.CppSQLite3DB::ExecQuery("PRAGMA journal_mode=WAL;");
            wal = !mode.Eof() && strcmp(mode.GetStringField(0), "wal") == 0;
        }
        if (wal)
            db.CppSQLite3DB::ExecDML("PRAGMA synchronous=NORMAL;");
    } catch (CppSQLite3Exception&) {
    }
}

// Back to the rollback journal: the log is folded into the file and removed, and the file
// at rest reads as before for every program. Left as it is while a transaction is open.
void LeaveWriteAheadLog(CSQLite3DBEx& db)
{
    CDBLockGuard guard(db);
    if (!db.IsOpen() || db.HeldByCallingThread())
        return;
    try {
        db.CppSQLite3DB::ExecDML("PRAGMA journal_mode=DELETE;");
    } catch (CppSQLite3Exception&) {
    }
}

}  // namespace

void CLocalDB::CloseUserDB()
{
    LeaveWriteAheadLog(m_userDB);
    CloseUnderLock(m_userDB);
}

int CLocalDB::OpenUserDB(const char* utf8Path)
{
    m_userPath = utf8Path;
    m_userOpener = GetCurrentThreadId();
    int opened = OpenDatabase(m_userDB, utf8Path, nullptr, &CLocalDB::CreateUserTables);
    if (opened)
        UseWriteAheadLog(m_userDB);
    return opened;
}

int CLocalDB::OpenLoginDB(const char* utf8Path)
{
    const char* key = m_loginKey.IsEmpty() ? LOGIN_DB_DEFAULT_KEY : m_loginKey.GetString();
    return OpenDatabase(m_loginDB, utf8Path, key, &CLocalDB::CreateLoginTables);
}

CString CLocalDB::StoreFailureText(int failureCode) const
{
    if (!CSQLite3DBEx::IsOutOfSpace(failureCode))
        return "保存到本地数据库失败";
    CString folder = Utf8ToAnsiString(m_userPath);
    int slash = folder.ReverseFind('/');
    if (slash >= 0)
        folder = folder.Left(slash + 1);
    CString text;
    text.Format("磁盘已满：文件夹“%s”所在的磁盘没有空间了（或无法写入），已保存的数据都在，请腾出空间后再继续",
                folder.GetString());
    return text;
}
