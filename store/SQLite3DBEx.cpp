#include "store/SQLite3DBEx.h"

#include "platform/kernel/Thread.h"
#include "store/StoreLog.h"
#include "store/SqlText.h"

#include <sqlite3.h>

#include <thread>

CSQLite3DBEx::CSQLite3DBEx()
{
    InitializeCriticalSection(&m_lock);
}

CSQLite3DBEx::~CSQLite3DBEx()
{
    Close();
    DeleteCriticalSection(&m_lock);
}

namespace {

// The result code of the calling thread's last failed operation (see LastFailureCode).
thread_local int tLastFailure = 0;

}  // namespace

int CSQLite3DBEx::LastFailureCode() { return tLastFailure; }

void CSQLite3DBEx::ResetLastFailure() { tLastFailure = 0; }

bool CSQLite3DBEx::IsOutOfSpace(int code)
{
    return (code & 0xff) == SQLITE_FULL || (code & 0xff) == SQLITE_IOERR;
}

// Called inside the handler of the operation's exception, whose code it keeps for the thread.
void CSQLite3DBEx::LogFailure(const char* sql)
{
    try {
        throw;
    } catch (const CppSQLite3Exception& e) {
        tLastFailure = e.ErrorCode();
    } catch (...) {
        tLastFailure = SQLITE_ERROR;
    }
    if (m_maskLog)
        StoreLogFailedSql(SqlMaskLiterals(sql));
    else
        StoreLogFailedSql(sql);
}

int CSQLite3DBEx::OnCommit(void* self)
{
    static_cast<CSQLite3DBEx*>(self)->m_committed = true;
    return 0;
}

void CSQLite3DBEx::OnRollback(void* self)
{
    static_cast<CSQLite3DBEx*>(self)->m_committed = false;
}

CSQLite3DBEx::Actions CSQLite3DBEx::FollowTransaction(bool wasOpen)
{
    Actions after;
    bool open = InTransaction();
    if (!m_held && open && !wasOpen) {
        m_held = true;
        m_holder = GetCurrentThreadId();
        m_committed = false;
        sqlite3_commit_hook(Handle(), &CSQLite3DBEx::OnCommit, this);
        sqlite3_rollback_hook(Handle(), &CSQLite3DBEx::OnRollback, this);
        Lock();  // kept until the transaction ends
    } else if (m_held && !open) {
        m_held = false;
        m_holder = 0;
        if (Handle()) {
            sqlite3_commit_hook(Handle(), nullptr, nullptr);
            sqlite3_rollback_hook(Handle(), nullptr, nullptr);
        }
        if (m_committed)
            after.swap(m_afterRelease);
        m_afterRelease.clear();
        Unlock();  // the operation's own hold goes when it returns
    }
    return after;
}

void CSQLite3DBEx::RunActions(Actions& actions)
{
    for (auto& action : actions)
        action();
}

template <class Op>
auto CSQLite3DBEx::Tracked(const char* sql, Op op, bool& failed) -> decltype(op())
{
    Actions after;
    decltype(op()) result{};
    failed = false;
    {
        CDBLockGuard guard(*this);
        bool wasOpen = InTransaction();
        try {
            result = op();
        } catch (...) {
            failed = true;
            LogFailure(sql);
            // Left open, it would swallow every later change of the connection; a transaction
            // begun by an earlier text stays for the thread that began it to end.
            if (!wasOpen && InTransaction())
                CppSQLite3DB::Rollback();
        }
        after = FollowTransaction(wasOpen);
    }
    RunActions(after);
    return result;
}

CppSQLite3Table CSQLite3DBEx::GetTable(const char* sql)
{
    bool failed = false;
    CppSQLite3Table table = Tracked(sql, [&] { return CppSQLite3DB::GetTable(sql); }, failed);
    if (failed)
        table.SetStatus(-100);
    return table;
}

int CSQLite3DBEx::ExecDML(const char* sql)
{
    if (sql == nullptr || *sql == '\0')
        return -1;
    bool failed = false;
    int rc = Tracked(sql, [&] { return CppSQLite3DB::ExecDML(sql); }, failed);
    return failed ? -2 : rc;
}

CppSQLite3Query CSQLite3DBEx::ExecQuery(const char* sql)
{
    bool failed = false;
    return Tracked(sql, [&] { return CppSQLite3DB::ExecQuery(sql); }, failed);
}

int CSQLite3DBEx::BeginTransaction()
{
    bool failed = false;
    return Tracked("begin transaction;", [&] { return CppSQLite3DB::BeginTransaction(); }, failed);
}

int CSQLite3DBEx::Commit()
{
    bool failed = false;
    return Tracked("commit;", [&] { return CppSQLite3DB::Commit(); }, failed);
}

int CSQLite3DBEx::Rollback()
{
    bool failed = false;
    return Tracked("rollback;", [&] { return CppSQLite3DB::Rollback(); }, failed);
}

void CSQLite3DBEx::Close()
{
    CDBLockGuard guard(*this);
    if (m_held) {
        // Closing rolls the transaction back: nothing waits for its commit any more.
        m_held = false;
        m_holder = 0;
        m_afterRelease.clear();
        Unlock();
    }
    CppSQLite3DB::Close();
}

// A commit in write-ahead-log mode under synchronous NORMAL reaches the system's cache only;
// a checkpoint syncs the log, copies it into the file and syncs the file. Done for the few
// commits a power cut must not take (the marks of a submit, its outcome), not for every commit:
// a download's thousands of rows would wait for the disk each time. The checkpoint's own
// connection sees every commit of the log, waits on the disk without this connection's lock,
// and ends with the round.
bool CSQLite3DBEx::CheckpointBeside(const std::string& path)
{
    sqlite3* side = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &side, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(side, 5000);
        // A connection finds the log at its first read; until then a checkpoint does nothing.
        rc = sqlite3_exec(side, "PRAGMA schema_version;", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        int log = -1, copied = -1;
        rc = sqlite3_wal_checkpoint_v2(side, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
        if (rc == SQLITE_OK && copied >= log) {
            sqlite3_close(side);
            return true;  // all of it in the synced file, or no log at all (log -1)
        }
        // A reader keeps frames from the file (or another checkpoint runs): the log synced as
        // a whole keeps them for the next open.
        sqlite3_file* wal = nullptr;
        rc = sqlite3_file_control(side, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal);
        if (rc == SQLITE_OK && wal && wal->pMethods)
            rc = wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
    }
    sqlite3_close(side);
    if (rc != SQLITE_OK) {
        tLastFailure = rc;
        StoreLogFailedSql("PRAGMA wal_checkpoint(PASSIVE);");
    }
    return rc == SQLITE_OK;
}

bool CSQLite3DBEx::SyncCommitted()
{
    std::string path;
    {
        CDBLockGuard guard(*this);
        if (!IsOpen() || HeldByCallingThread())
            return false;
        const char* file = sqlite3_db_filename(Handle(), "main");
        if (!file || !*file)
            return true;  // a database in memory: nothing on a disk to keep
        path = file;
    }
    std::unique_lock<std::mutex> lock(m_sync.mutex);
    // A round already running may have begun before the caller's commit: the next one counts.
    const unsigned long long wanted = m_sync.begun + 1;
    while (m_sync.ended < wanted) {
        if (m_sync.running) {
            m_sync.done.wait(lock);
            continue;
        }
        m_sync.running = true;
        // Callers that come while this one gathers count on this round: it has not begun.
        const auto gathered = m_sync.lastBegan + std::chrono::milliseconds(kSyncGatherMs);
        if (std::chrono::steady_clock::now() < gathered) {
            lock.unlock();
            std::this_thread::sleep_until(gathered);
            lock.lock();
        }
        const unsigned long long round = ++m_sync.begun;
        m_sync.lastBegan = std::chrono::steady_clock::now();
        lock.unlock();
        bool ok = CheckpointBeside(path);
        lock.lock();
        m_sync.running = false;
        m_sync.ended = round;
        m_sync.lastOk = ok;
        m_sync.done.notify_all();
    }
    return m_sync.lastOk;
}

bool CSQLite3DBEx::HeldByCallingThread() const
{
    return m_holder.load() == GetCurrentThreadId();
}

void CSQLite3DBEx::RunAfterRelease(std::function<void()> action)
{
    // Only the holder adds while it holds, and only it ends the hold: no lock needed.
    if (HeldByCallingThread()) {
        m_afterRelease.push_back(std::move(action));
        return;
    }
    action();
}

bool CSQLite3DBEx::ExecInAtomic(const char* sql)
{
    try {
        CppSQLite3DB::ExecDML(sql);
        return true;
    } catch (...) {
        LogFailure(sql);
        return false;
    }
}

int CSQLite3DBEx::RunAtomic(const std::function<int()>& body)
{
    CDBLockGuard guard(*this);
    if (InTransaction())
        return body();  // the calling thread's own transaction already makes it one unit
    if (!ExecInAtomic("begin immediate;"))
        return -2;
    int result = body();
    if (!InTransaction())
        return result < 0 ? result : -2;  // SQLite rolled back itself after a failure inside
    if (result < 0) {
        CppSQLite3DB::Rollback();
        return result;
    }
    if (!ExecInAtomic("commit;")) {
        if (InTransaction())
            CppSQLite3DB::Rollback();
        return -2;
    }
    return result;
}
