#pragma once
// A connection with its own lock whose operations never throw: a failure is logged with its
// SQL text and comes back as an empty table, -2 or an empty cursor.

#include "platform/kernel/CriticalSection.h"
#include "store/CppSQLite3.h"

#include <functional>

class CSQLite3DBEx : public CppSQLite3DB {
public:
    CSQLite3DBEx();
    virtual ~CSQLite3DBEx();

    CppSQLite3Table GetTable(const char* sql);
    int ExecDML(const char* sql);
    CppSQLite3Query ExecQuery(const char* sql);

    // Runs a read-then-write as one unit: under the connection's lock and, unless a
    // transaction is already open, inside "begin immediate;" .. "commit;" (rolled back when
    // the body returns a negative result). Returns the body's result, or -2 when the
    // transaction could not be begun or committed.
    int RunAtomic(const std::function<int()>& body);

    // Statements of the login database carry session keys and tokens: log them masked.
    void SetMaskLoggedLiterals(bool mask) { m_maskLog = mask; }

    void Lock() { EnterCriticalSection(&m_lock); }
    void Unlock() { LeaveCriticalSection(&m_lock); }

protected:
    void LogFailure(const char* sql);
    // A failed text that had begun a transaction must not leave the connection inside it,
    // or every later change of any thread would join it and never be committed.
    void LeaveDanglingTransaction();

private:
    CRITICAL_SECTION m_lock;
    bool m_maskLog = false;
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
