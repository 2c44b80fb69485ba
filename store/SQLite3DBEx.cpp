#include "store/SQLite3DBEx.h"

#include "store/StoreLog.h"
#include "store/SqlText.h"

CSQLite3DBEx::CSQLite3DBEx()
{
    InitializeCriticalSection(&m_lock);
}

CSQLite3DBEx::~CSQLite3DBEx()
{
    Close();
    DeleteCriticalSection(&m_lock);
}

void CSQLite3DBEx::LogFailure(const char* sql)
{
    if (m_maskLog)
        StoreLogFailedSql(SqlMaskLiterals(sql));
    else
        StoreLogFailedSql(sql);
}

void CSQLite3DBEx::LeaveDanglingTransaction()
{
    if (InTransaction())
        Rollback();
}

CppSQLite3Table CSQLite3DBEx::GetTable(const char* sql)
{
    CDBLockGuard guard(*this);
    try {
        return CppSQLite3DB::GetTable(sql);
    } catch (...) {
        LogFailure(sql);
        CppSQLite3Table empty;
        empty.SetStatus(-100);
        return empty;
    }
}

int CSQLite3DBEx::ExecDML(const char* sql)
{
    if (sql == nullptr || *sql == '\0')
        return -1;
    CDBLockGuard guard(*this);
    try {
        return CppSQLite3DB::ExecDML(sql);
    } catch (...) {
        LogFailure(sql);
        LeaveDanglingTransaction();
        return -2;
    }
}

CppSQLite3Query CSQLite3DBEx::ExecQuery(const char* sql)
{
    CDBLockGuard guard(*this);
    try {
        return CppSQLite3DB::ExecQuery(sql);
    } catch (...) {
        LogFailure(sql);
        return CppSQLite3Query();
    }
}

int CSQLite3DBEx::RunAtomic(const std::function<int()>& body)
{
    CDBLockGuard guard(*this);
    if (InTransaction())
        return body();  // the caller's transaction already makes it one unit
    if (ExecDML("begin immediate;") < 0)
        return -2;
    int result = body();
    if (!InTransaction())
        return result < 0 ? result : -2;  // a failed statement inside has rolled back
    if (result < 0) {
        Rollback();
        return result;
    }
    if (ExecDML("commit;") < 0)
        return -2;
    return result;
}
