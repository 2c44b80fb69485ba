#pragma once
// Prepared statements of one connection kept by their text for the next run of the same
// text. The store's reads and writes of one item put the item's values into their SQL as
// literals; the connection turns such a text into a shape with parameters and runs it
// through a statement of this pool, so that an item after item parses each shape once.
//
// A statement is taken while it runs (a cursor may hold it after the connection's lock is
// gone, so another caller of the same shape gets a statement of its own) and given back
// reset. Closing the pool finalizes the idle statements; one given back later is finalized.

#include <sqlite3.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class CStatementPool {
public:
    ~CStatementPool();

    // An idle statement of the text, or one prepared now (SQLite's result code in rc, null
    // on failure or on a closed pool).
    sqlite3_stmt* Take(sqlite3* db, const std::string& sql, int& rc);
    // Resets and unbinds the statement and keeps it for its text.
    void Give(sqlite3_stmt* statement);
    void Close();

    static constexpr size_t kShapes = 64;  // texts kept; more drop them all and start again

private:
    std::mutex m_lock;
    bool m_closed = false;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> m_idle;
};
