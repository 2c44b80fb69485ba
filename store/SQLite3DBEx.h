#pragma once
// A connection with its own lock whose operations never throw: a failure is logged with its
// SQL text and comes back as an empty table, -2 or an empty cursor.
//
// A transaction belongs to the thread whose text began it ("begin transaction;" without its
// commit): that thread holds the connection until a later text of its own commits or rolls
// back, and every other thread waits for it meanwhile, so no other thread's statement runs
// inside it, and no other thread's failure can roll it back.

#include "platform/kernel/CriticalSection.h"
#include "store/CppSQLite3.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CSQLite3DBEx : public CppSQLite3DB {
public:
    CSQLite3DBEx();
    virtual ~CSQLite3DBEx();

    CppSQLite3Table GetTable(const char* sql);
    int ExecDML(const char* sql);
    CppSQLite3Query ExecQuery(const char* sql);
    int BeginTransaction();
    int Commit();
    int Rollback();
    // Closes under the lock; a transaction the calling thread holds is rolled back with it.
    void Close();

    // Runs a read-then-write as one unit: under the connection's lock and, unless the calling
    // thread's transaction is already open, inside "begin immediate;" .. "commit;" (rolled
    // back when the body returns a negative result). Returns the body's result, or -2 when
    // the transaction could not be begun or committed.
    int RunAtomic(const std::function<int()>& body);

    // Makes what the connection has committed so far survive a power cut: the write-ahead log
    // is folded into the database file, the log synced before and the file after (a checkpoint
    // under synchronous NORMAL). Where a reader holds part of the log back, the log itself is
    // synced, which keeps the commits as well. With a rollback journal each commit is synced
    // already. The checkpoint runs on a connection of its own, so the disk's wait holds up no
    // statement of this one, and callers that come while one runs share the next. false when
    // the calling thread's own transaction is still open or the disk refused (the code kept
    // for LastFailureCode).
    bool SyncCommitted();

    // True while the calling thread holds a transaction of this connection.
    bool HeldByCallingThread() const;
    // Runs the action now; while the calling thread holds a transaction, once that
    // transaction has been committed and the connection released (a rollback drops it). What
    // the action needs must be copied into it.
    void RunAfterRelease(std::function<void()> action);

    // Statements of the login database carry session keys and tokens: log them masked.
    void SetMaskLoggedLiterals(bool mask) { m_maskLog = mask; }

    // The SQLite result code of the calling thread's last failed operation on any connection
    // (0 when none failed since the reset), and whether a code means the disk is full or
    // cannot be written: a caller that counts what was stored stops on those.
    static int LastFailureCode();
    static void ResetLastFailure();
    static bool IsOutOfSpace(int code);

    void Lock() { EnterCriticalSection(&m_lock); }
    void Unlock() { LeaveCriticalSection(&m_lock); }

protected:
    void LogFailure(const char* sql);

private:
    using Actions = std::vector<std::function<void()>>;
    // Runs one operation of SQL text under the lock; afterwards the thread's hold follows the
    // transaction (begun by this text: held; ended: released, and what waited for the commit
    // runs once the lock is free). failed says whether the operation threw (the text is
    // logged); a failed text that began a transaction rolls it back, a failure inside an
    // older transaction leaves that to the thread that began it.
    template <class Op>
    auto Tracked(const char* sql, Op op, bool& failed) -> decltype(op());
    // Under the lock: takes or gives up the hold; returns the actions to run after release.
    Actions FollowTransaction(bool wasOpen);
    static void RunActions(Actions& actions);
    static int OnCommit(void* self);
    static void OnRollback(void* self);
    // Runs a statement of RunAtomic inside the lock RunAtomic already holds; false on failure.
    bool ExecInAtomic(const char* sql);

    // SyncCommitted's rounds: one runs at a time; a caller waits for the first that begins
    // after it came. A round begins no sooner than kSyncGatherMs after the one before began:
    // the callers that come meanwhile share it (a group commit), so a busy publish syncs a
    // few items at a time instead of keeping the disk at work for each one.
    struct SyncRounds {
        std::mutex mutex;
        std::condition_variable done;
        unsigned long long begun = 0, ended = 0;
        bool running = false, lastOk = true;
        std::chrono::steady_clock::time_point lastBegan{};
    };
    static constexpr int kSyncGatherMs = 4;
    static bool CheckpointBeside(const std::string& path);

    SyncRounds m_sync;
    CRITICAL_SECTION m_lock;
    bool m_maskLog = false;
    bool m_held = false;                // the lock is held once more for a thread's transaction
    std::atomic<DWORD> m_holder{0};     // that thread
    bool m_committed = false;           // how the held transaction ended
    Actions m_afterRelease;             // waiting for the held transaction's commit
};

// RAII hold of a connection's lock.
class CDBLockGuard {
public:
    explicit CDBLockGuard(CSQLite3DBEx& db) : m_db(db) { m_db.Lock(); }
    ~CDBLockGuard() { m_db.Unlock(); }
    CDBLockGuard(const CDBLockGuard&) = delete;
    CDBLockGuard& operator=(const CDBLockGuard&) = delete;

private:
    CSQLite3DBEx& m_db;
};
