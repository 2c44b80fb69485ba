/*
 * Lends out compiled SQLite statements by their exact SQL text and takes them back for reuse. Take
 * removes a statement from m_idle, so the pool keeps no record of it until Give returns it. m_lock
 * guards m_idle and m_closed; after Close, Take refuses and Give finalizes.
 */
#include "store/StatementPool.h"

CStatementPool::~CStatementPool()
{
    Close();
}

sqlite3_stmt* CStatementPool::Take(sqlite3* db, const std::string& sql, int& rc)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_closed) {
            rc = SQLITE_MISUSE;
            return nullptr;
        }
        auto found = m_idle.find(sql);
        if (found != m_idle.end() && !found->second.empty()) {
            sqlite3_stmt* statement = found->second.back();
            found->second.pop_back();
            rc = SQLITE_OK;
            return statement;
        }
    }
    // prepare_v2: a statement kept across a change of the schema prepares itself again.
    sqlite3_stmt* statement = nullptr;
    // Runs outside the lock, so parsing a new text doesn't hold up other callers.
    rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void CStatementPool::Give(sqlite3_stmt* statement)
{
    if (statement == nullptr)
        return;
    // The reset ends the statement's run, so an idle one doesn't keep a read open.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    std::lock_guard<std::mutex> hold(m_lock);
    const char* sql = sqlite3_sql(statement);
    if (m_closed || sql == nullptr) {
        sqlite3_finalize(statement);
        return;
    }
    // Only a new text triggers the drop: the 65th clears the idle ones, while statements on loan
    // are unaffected.
    if (m_idle.size() >= kShapes && m_idle.find(sql) == m_idle.end()) {
        for (auto& shape : m_idle)
            for (sqlite3_stmt* idle : shape.second)
                sqlite3_finalize(idle);
        m_idle.clear();
    }
    m_idle[sql].push_back(statement);
}

void CStatementPool::Close()
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& shape : m_idle)
        for (sqlite3_stmt* idle : shape.second)
            sqlite3_finalize(idle);
    m_idle.clear();
    m_closed = true;
}
