#pragma once
// A thin C++ layer over SQLite: connection, forward cursor, in-memory result table, prepared
// statement and the one exception type they all throw. Only the database manager catches;
// the getters with a default never throw, so callers outside the store never see an error.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class CStatementPool;

#define CPPSQLITE_ERROR 1000

class CppSQLite3Exception {
public:
    CppSQLite3Exception(int errCode, const char* errMess, bool deleteMsg = false);
    CppSQLite3Exception(const CppSQLite3Exception& e);
    CppSQLite3Exception& operator=(const CppSQLite3Exception&) = delete;
    virtual ~CppSQLite3Exception();

    int ErrorCode() const { return m_errCode; }
    const char* ErrorMessage() const { return m_errMess; }
    static const char* ErrorCodeAsString(int errCode);

private:
    int m_errCode;
    char* m_errMess;
};

class CppSQLite3Query {
public:
    CppSQLite3Query();
    CppSQLite3Query(const CppSQLite3Query& other);  // takes over the statement
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof, bool ownVM = true);
    // A cursor over a statement of the pool, given back to it when the cursor is done.
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof, std::shared_ptr<CStatementPool> pool);
    CppSQLite3Query& operator=(const CppSQLite3Query& other);  // takes over the statement
    virtual ~CppSQLite3Query();

    int NumFields() const;
    int FieldIndex(const char* field) const;
    const char* FieldName(int col) const;
    const char* FieldDeclType(int col) const;
    int FieldDataType(int col) const;
    const char* FieldValue(int field) const;
    const char* FieldValueByName(const char* field) const;

    int GetIntField(int field, int nullValue = 0) const;
    int GetIntFieldByName(const char* field, int nullValue = 0) const;
    double GetFloatField(int field, double nullValue = 0.0) const;
    double GetFloatFieldByName(const char* field, double nullValue = 0.0) const;
    const char* GetStringField(int field, const char* nullValue = "") const;
    const char* GetStringFieldByName(const char* field, const char* nullValue = "") const;
    const unsigned char* GetBlobField(int field, int& len) const;
    const unsigned char* GetBlobFieldByName(const char* field, int& len) const;
    bool FieldIsNull(int field) const;
    bool FieldIsNullByName(const char* field) const;

    bool Eof() const;
    void NextRow();
    int CountRows();
    void Finalize();

private:
    // Copies other's state and leaves it without the statement (the copy and the assignment).
    void TakeOver(const CppSQLite3Query& other);
    void CheckVM() const;
    void CheckField(int field) const;

    sqlite3* m_db = nullptr;
    mutable sqlite3_stmt* m_vm = nullptr;
    bool m_eof = true;
    int m_cols = 0;
    bool m_ownVM = false;
    std::shared_ptr<CStatementPool> m_pool;  // where the statement goes back to, if anywhere
    // Field indexes by name, read once (the first name of several equal ones wins): every
    // sqlite3_column_name call takes the connection's mutex, and the item readers look up
    // every field of every row by name.
    mutable std::unordered_map<std::string, int> m_fieldIndexes;
    mutable bool m_fieldIndexesRead = false;
};

class CppSQLite3Table {
public:
    CppSQLite3Table();
    CppSQLite3Table(const CppSQLite3Table& other);  // takes over the results
    CppSQLite3Table(char** results, int rows, int cols);
    // The rows a statement steps to, names first as sqlite3_get_table lays them out (the
    // statement stays the caller's); columns named without rows only when namedWhenEmpty.
    static CppSQLite3Table FromStatement(sqlite3_stmt* statement, bool namedWhenEmpty, int& rc);
    CppSQLite3Table& operator=(const CppSQLite3Table& other);  // takes over the results
    virtual ~CppSQLite3Table();

    int NumFields() const { return m_cols; }
    int NumRows() const { return m_rows; }
    int Status() const { return m_status; }
    void SetStatus(int status) { m_status = status; }

    int FieldIndex(const char* field) const;
    const char* FieldName(int col) const;
    const char* FieldValue(int field) const;
    const char* FieldValueByName(const char* field) const;

    int GetIntField(int field, int nullValue = 0) const;
    int GetIntFieldByName(const char* field, int nullValue = 0) const;
    double GetFloatField(int field, double nullValue = 0.0) const;
    double GetFloatFieldByName(const char* field, double nullValue = 0.0) const;
    const char* GetStringField(int field, const char* nullValue = "") const;
    const char* GetStringFieldByName(const char* field, const char* nullValue = "") const;
    bool FieldIsNull(int field) const;
    bool FieldIsNullByName(const char* field) const;

    void SetRow(int row);
    int CurrentRow() const { return m_currentRow; }
    void Finalize();

private:
    // Copies other's state and leaves it without the results (the copy and the assignment).
    void TakeOver(const CppSQLite3Table& other);
    void CheckResults() const;

    int m_status = 0;
    int m_cols = 0;
    int m_rows = 0;
    int m_currentRow = 0;
    mutable char** m_results = nullptr;
    bool m_ownResults = false;  // built by FromStatement rather than by sqlite3_get_table
};

class CppSQLite3Statement {
public:
    CppSQLite3Statement();
    CppSQLite3Statement(const CppSQLite3Statement& other);  // takes over the statement
    CppSQLite3Statement(sqlite3* db, sqlite3_stmt* vm);
    CppSQLite3Statement& operator=(const CppSQLite3Statement& other);
    virtual ~CppSQLite3Statement();

    int ExecDML();
    CppSQLite3Query ExecQuery();
    void Bind(int param, const char* value);
    void Bind(int param, int value);
    void Bind(int param, double value);
    void Bind(int param, const unsigned char* blob, int len);
    void BindNull(int param);
    void Reset();
    void Finalize();

private:
    // Copies other's state and leaves it without the statement (the copy and the assignment).
    void TakeOver(const CppSQLite3Statement& other);
    void CheckDB() const;
    void CheckVM() const;

    sqlite3* m_db = nullptr;
    mutable sqlite3_stmt* m_vm = nullptr;
};

class CppSQLite3DB {
public:
    CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    void Open(const char* file);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    // Key the connection (checked against page 1 of the file: SQLITE_NOTADB for a key that
    // does not read it, and the connection keeps the key it had) or re-cipher the file under
    // a new key (SQLITE_BUSY inside a transaction). SQLite's result code; 1 when no
    // connection is open.
    int Key(const char* key);
    int Rekey(const char* key);

    bool TableExists(const char* table);
    bool ViewExists(const char* view);
    int ExecDML(const char* sql);
    CppSQLite3Query ExecQuery(const char* sql);
    int ExecScalar(const char* sql);
    CppSQLite3Table GetTable(const char* sql);
    CppSQLite3Statement CompileStatement(const char* sql);

    int BeginTransaction();
    int Commit();
    int Rollback();
    bool InTransaction() const { return m_db != nullptr && !sqlite3_get_autocommit(m_db); }

    sqlite_int64 LastRowId() const;
    void SetBusyTimeout(int ms);
    sqlite3* Handle() const { return m_db; }

private:
    void CheckDB() const;
    sqlite3_stmt* Compile(const char* sql);
    int ExecPlain(const char* sql);
    // Runs one "insert ... values(literals);" through a prepared statement kept per shape;
    // returns the text after it, or null when the statement has another form.
    const char* ExecCachedInsert(const char* sql);
    // Runs one update or delete whose literals all stand right after a comparison, or a
    // begin or commit, through the statement pool; returns the text after it, or null when it
    // has another form or its shape does not prepare.
    const char* ExecPooledWrite(const char* sql);
    // A pooled select statement with the text's literals bound (copied for a cursor, which
    // outlives the call); null when the text has another form or its shape does not prepare.
    sqlite3_stmt* TakePooledSelect(const char* sql, bool forCursor);
    void RenewPool();
    void ClearInsertCache();

    sqlite3* m_db = nullptr;
    // Prepared inserts by their text with the literal values replaced by parameters: the
    // download batches repeat one shape thousands of times, and parsing each anew is most
    // of their cost.
    std::unordered_map<std::string, sqlite3_stmt*> m_insertCache;
    // The other statements of that kind, by their text with parameters in place of literals.
    std::shared_ptr<CStatementPool> m_pool;
    int m_busyTimeoutMs = 60000;
    bool m_emptyResultsNamed = false;  // the connection names the columns of empty results
};
