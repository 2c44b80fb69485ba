/*
 * Wraps SQLite's C interface in a connection, prepared statements, stepped cursors and in-memory
 * result tables, with most failures thrown as CppSQLite3Exception. SQL text enters through the
 * connection: simple inserts, updates, deletes and selects have their literals lifted out and
 * bound to a reusable statement, while other forms are prepared as written. Rows come back live
 * through CppSQLite3Query or as a full copy in CppSQLite3Table. Copying or assigning a query,
 * table or statement moves the handle, so a single object releases it. Open must precede any SQL,
 * and Close, Key and Rekey drop the reusable statements.
 */
#include "store/CppSQLite3.h"

#include "foundation/XmlTree.h"
#include "store/StatementPool.h"
#include "store/codec/CodecVfs.h"

#include <cerrno>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

const char* kDatabaseNotOpen = "Database not open";
const char* kNullVM = "Null Virtual Machine pointer";
const char* kNullResults = "Null Results pointer";
const char* kInvalidFieldIndex = "Invalid field index requested";
const char* kInvalidFieldName = "Invalid field name requested";

// The table's number rule: an unsigned decimal conversion of a 32-bit C library (leading
// blanks, optional sign, digits up to the first other character, saturating at 0xFFFFFFFF),
// taken as a signed 32-bit value. The XML tree reads its numbers by the same rule.
int TextToInt32(const char* s)
{
    // The cast wraps values above 2147483647 into the negatives: "3000000000" becomes -1294967296,
    // and a text beyond the unsigned range saturates and becomes -1.
    return static_cast<int>(xmltree::ReadUnsigned32(s));
}

// atoi-like: optional sign and digits; 0 when the text starts with no digit.
int ScalarToInt(const char* s)
{
    // A null pointer here is an SQL NULL read as text, so a scalar query over NULL answers 0.
    if (s == nullptr)
        return 0;
    return static_cast<int>(strtol(s, nullptr, 10));
}

// Finalizing from a destructor or an assignment has no one to report to: an error there is dropped.
template <class T>
void FinalizeQuietly(T& owner)
{
    // Destructors are noexcept by default, so an exception leaving one would end the process.
    try {
        owner.Finalize();
    } catch (...) {
    }
}

// Frees a statement this object owns and forgets it, throwing the database's message on failure.
void FinalizeVM(sqlite3* db, sqlite3_stmt*& vm)
{
    // sqlite3_finalize destroys the statement even when it returns an error; the code it returns
    // is that of the statement's last failed run. The pointer is therefore cleared before the
    // throw, or the owner's destructor would finalize the same statement again.
    int rc = sqlite3_finalize(vm);
    vm = nullptr;
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(db));
}

// The getters with a default answer it for any error as well, so callers outside the store
// never see one.
template <class T, class Read>
T ValueOr(T nullValue, Read read)
{
    // The read may throw for a closed cursor, a bad index or an unknown name; each of these ends
    // in the default, so a caller cannot tell them from a NULL value.
    try {
        return read();
    } catch (...) {
        return nullValue;
    }
}

// The index FieldIndex found for a name; a name no column has is an error.
int RequireNamedField(int index)
{
    // FieldIndex answers -1 for a name it cannot find. Getters without a default come through
    // here, so their error speaks of the name and not of an invalid index.
    if (index < 0)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kInvalidFieldName);
    return index;
}

void RequireDB(const sqlite3* db)
{
    if (db == nullptr)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kDatabaseNotOpen);
}

// A null statement is the state after Finalize, after the handle moved to another object, or when
// the SQL text held no statement.
void RequireVM(const sqlite3_stmt* vm)
{
    if (vm == nullptr)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kNullVM);
}

}  // namespace

// ---- CppSQLite3Exception --------------------------------------------------------------

CppSQLite3Exception::CppSQLite3Exception(int errCode, const char* errMess, bool deleteMsg)
    : m_errCode(errCode)
{
    // The message is formatted into memory of its own before the caller's text is freed, since
    // that text is one of the arguments. Code 13 with the text "disk full" gives "SQLITE_FULL[13]:
    // disk full". With deleteMsg the text must come from SQLite's allocator, because sqlite3_free
    // releases it.
    m_errMess = sqlite3_mprintf("%s[%d]: %s", ErrorCodeAsString(errCode), errCode, errMess ? errMess : "");
    if (deleteMsg && errMess)
        sqlite3_free(const_cast<char*>(errMess));
}

// Both objects free their message in the destructor, so the copy needs its own text; sharing the
// pointer would free it twice when an exception is thrown by copy.
CppSQLite3Exception::CppSQLite3Exception(const CppSQLite3Exception& e) : m_errCode(e.m_errCode)
{
    m_errMess = e.m_errMess ? sqlite3_mprintf("%s", e.m_errMess) : nullptr;
}

CppSQLite3Exception::~CppSQLite3Exception()
{
    sqlite3_free(m_errMess);
}

const char* CppSQLite3Exception::ErrorCodeAsString(int errCode)
{
    // The position in the array is the SQLite result code, so the order must not change:
    // SQLITE_BUSY is 5 and stands sixth.
    static const char* const kNames[] = {
        "SQLITE_OK", "SQLITE_ERROR", "SQLITE_INTERNAL", "SQLITE_PERM", "SQLITE_ABORT", "SQLITE_BUSY",
        "SQLITE_LOCKED", "SQLITE_NOMEM", "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",
        "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL", "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",
        "SQLITE_EMPTY", "SQLITE_SCHEMA", "SQLITE_TOOBIG", "SQLITE_CONSTRAINT", "SQLITE_MISMATCH",
        "SQLITE_MISUSE", "SQLITE_NOLFS", "SQLITE_AUTH", "SQLITE_FORMAT", "SQLITE_RANGE"};
    if (errCode >= 0 && errCode <= 25)
        return kNames[errCode];
    // Row and done are 100 and 101, far outside the array. Extended result codes, such as 2067 for
    // a unique constraint, have no entry and answer "UNKNOWN_ERROR".
    switch (errCode) {
    case SQLITE_ROW:
        return "SQLITE_ROW";
    case SQLITE_DONE:
        return "SQLITE_DONE";
    case CPPSQLITE_ERROR:
        return "CPPSQLITE_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}

// ---- CppSQLite3Query ------------------------------------------------------------------

CppSQLite3Query::CppSQLite3Query() = default;

// A copy empties its source: afterwards the source reports Eof and its field calls throw. This
// lets a query be returned by value without two objects releasing one statement.
CppSQLite3Query::CppSQLite3Query(const CppSQLite3Query& other)
{
    TakeOver(other);
}

// The statement has already been stepped once by the caller, and eof says whether that step found
// no row. With ownVM false the statement is borrowed from a CppSQLite3Statement, which must
// outlive this query.
CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof, bool ownVM)
    : m_db(db), m_vm(vm), m_eof(eof), m_cols(sqlite3_column_count(vm)), m_ownVM(ownVM)
{
}

// A cursor on a pooled statement shares ownership of the pool, so the pool still exists when the
// statement goes back, even if the connection has closed or renewed its own pool meanwhile.
CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* vm, bool eof, std::shared_ptr<CStatementPool> pool)
    : m_db(db), m_vm(vm), m_eof(eof), m_cols(sqlite3_column_count(vm)), m_pool(std::move(pool))
{
}

CppSQLite3Query& CppSQLite3Query::operator=(const CppSQLite3Query& other)
{
    // Without this test, assigning a query to itself would release its statement and then take
    // over a null one.
    if (this != &other) {
        FinalizeQuietly(*this);
        TakeOver(other);
    }
    return *this;
}

// Works on a const source because the members it empties can be changed through one. The map of
// names moves along with its flag; the source's flag is cleared so that it cannot pass off an
// emptied map as read. Nulling the source's statement is what hands over ownership, since Finalize
// does nothing without one.
void CppSQLite3Query::TakeOver(const CppSQLite3Query& other)
{
    m_db = other.m_db;
    m_vm = other.m_vm;
    m_eof = other.m_eof;
    m_cols = other.m_cols;
    m_ownVM = other.m_ownVM;
    m_pool = std::move(other.m_pool);
    m_fieldIndexes = std::move(other.m_fieldIndexes);
    m_fieldIndexesRead = other.m_fieldIndexesRead;
    other.m_fieldIndexes.clear();
    other.m_fieldIndexesRead = false;
    other.m_vm = nullptr;
}

CppSQLite3Query::~CppSQLite3Query()
{
    FinalizeQuietly(*this);
}

void CppSQLite3Query::CheckVM() const
{
    RequireVM(m_vm);
}

// Valid indexes run from 0 to m_cols - 1. The statement is tested first, so a finalized query
// reports the null pointer and not a bad index.
void CppSQLite3Query::CheckField(int field) const
{
    CheckVM();
    if (field < 0 || field > m_cols - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kInvalidFieldIndex);
}

int CppSQLite3Query::NumFields() const
{
    CheckVM();
    return m_cols;
}

int CppSQLite3Query::FieldIndex(const char* field) const
{
    CheckVM();
    if (field == nullptr)
        return -1;
    // The names are read from the statement once, at the first lookup, and later lookups in the
    // same result use the map. A separate flag records this, so a result without columns is not
    // read again.
    if (!m_fieldIndexesRead) {
        for (int i = 0; i < m_cols; ++i) {
            const char* name = sqlite3_column_name(m_vm, i);
            if (name)
                m_fieldIndexes.emplace(name, i);
        }
        m_fieldIndexesRead = true;
    }
    auto it = m_fieldIndexes.find(field);
    return it == m_fieldIndexes.end() ? -1 : it->second;
}

const char* CppSQLite3Query::FieldName(int col) const
{
    CheckField(col);
    return sqlite3_column_name(m_vm, col);
}

const char* CppSQLite3Query::FieldDeclType(int col) const
{
    CheckField(col);
    return sqlite3_column_decltype(m_vm, col);
}

int CppSQLite3Query::FieldDataType(int col) const
{
    CheckField(col);
    return sqlite3_column_type(m_vm, col);
}

// The text belongs to the statement: it is valid until the cursor moves, is finalized or converts
// the value again, so keep a copy if it must last longer. SQL NULL gives a null pointer.
const char* CppSQLite3Query::FieldValue(int field) const
{
    CheckField(field);
    return reinterpret_cast<const char*>(sqlite3_column_text(m_vm, field));
}

const char* CppSQLite3Query::FieldValueByName(const char* field) const
{
    return FieldValue(RequireNamedField(FieldIndex(field)));
}

int CppSQLite3Query::GetIntField(int field, int nullValue) const
{
    return ValueOr(nullValue, [&] {
        // The type has to be asked before the value is read, because reading may convert the value
        // and SQLite leaves the type undefined after a conversion.
        if (FieldDataType(field) == SQLITE_NULL)
            return nullValue;
        // Keeps the low 32 bits of a larger integer: 4294967297 reads as 1 here, whereas the
        // table's getter saturates the same number and gives -1.
        return sqlite3_column_int(m_vm, field);
    });
}

int CppSQLite3Query::GetIntFieldByName(const char* field, int nullValue) const
{
    // An unknown name needs no test of its own: FieldIndex gives -1, CheckField throws on it
    // inside GetIntField, and the default comes back. The float and string versions work the same
    // way.
    return ValueOr(nullValue, [&] { return GetIntField(FieldIndex(field), nullValue); });
}

double CppSQLite3Query::GetFloatField(int field, double nullValue) const
{
    return ValueOr(nullValue, [&] {
        if (FieldDataType(field) == SQLITE_NULL)
            return nullValue;
        return sqlite3_column_double(m_vm, field);
    });
}

double CppSQLite3Query::GetFloatFieldByName(const char* field, double nullValue) const
{
    return ValueOr(nullValue, [&] { return GetFloatField(FieldIndex(field), nullValue); });
}

// Returns either the statement's own text, with the same short lifetime as in FieldValue, or the
// caller's nullValue pointer itself.
const char* CppSQLite3Query::GetStringField(int field, const char* nullValue) const
{
    return ValueOr(nullValue, [&] {
        if (FieldDataType(field) == SQLITE_NULL)
            return nullValue;
        return reinterpret_cast<const char*>(sqlite3_column_text(m_vm, field));
    });
}

const char* CppSQLite3Query::GetStringFieldByName(const char* field, const char* nullValue) const
{
    return ValueOr(nullValue, [&] { return GetStringField(FieldIndex(field), nullValue); });
}

// Throws on a bad index, since there is no default to fall back on. Both NULL and a zero-length
// blob give a null pointer with len 0; use FieldIsNull to tell them apart. The bytes stay the
// statement's and last until the cursor moves.
const unsigned char* CppSQLite3Query::GetBlobField(int field, int& len) const
{
    CheckField(field);
    len = sqlite3_column_bytes(m_vm, field);
    return static_cast<const unsigned char*>(sqlite3_column_blob(m_vm, field));
}

const unsigned char* CppSQLite3Query::GetBlobFieldByName(const char* field, int& len) const
{
    return GetBlobField(RequireNamedField(FieldIndex(field)), len);
}

bool CppSQLite3Query::FieldIsNull(int field) const
{
    return FieldDataType(field) == SQLITE_NULL;
}

bool CppSQLite3Query::FieldIsNullByName(const char* field) const
{
    return FieldIsNull(RequireNamedField(FieldIndex(field)));
}

bool CppSQLite3Query::Eof() const
{
    // A query without a statement counts as finished, so a loop over an empty or moved-from query
    // ends at once and never reaches NextRow, which would throw.
    return m_vm == nullptr || m_eof;
}

void CppSQLite3Query::NextRow()
{
    CheckVM();
    int rc = sqlite3_step(m_vm);
    if (rc == SQLITE_DONE) {
        m_eof = true;
    } else if (rc != SQLITE_ROW) {
        // Statements from Compile use the older prepare call, whose step reports a plain
        // SQLITE_ERROR; the specific code comes from finalize or reset, so rc is read again here.
        // An owned statement is destroyed and forgotten, while another is reset and left for
        // Finalize to release.
        rc = m_ownVM ? sqlite3_finalize(m_vm) : sqlite3_reset(m_vm);
        if (m_ownVM)
            m_vm = nullptr;
        throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
    }
}

int CppSQLite3Query::CountRows()
{
    CheckVM();
    // The cursor already stands on a row unless it is at the end, so that row is counted before
    // stepping on. On the first of three rows this starts at 1 and two further steps make 3.
    int count = m_eof ? 0 : 1;
    for (;;) {
        int rc = sqlite3_step(m_vm);
        if (rc == SQLITE_ROW)
            ++count;
        else
            break;
    }
    if (count > 0) {
        // Stepping used up the rows, so the statement is run again from the start and left on its
        // first row. Pointers obtained from earlier field reads are no longer valid after this.
        sqlite3_reset(m_vm);
        sqlite3_step(m_vm);
    }
    return count;
}

// Releases the statement in one of three ways: back to the pool, destroyed if owned, or reset if
// borrowed. The pool is tested first, so a pooled statement is not destroyed here. Each way leaves
// m_vm null, which makes a second call harmless.
void CppSQLite3Query::Finalize()
{
    if (m_vm && m_pool) {
        // The statement goes back before the shared pointer is dropped, because this query may
        // hold the last reference to the pool.
        m_pool->Give(m_vm);
        m_vm = nullptr;
        m_pool.reset();
    } else if (m_vm && m_ownVM) {
        FinalizeVM(m_db, m_vm);
    } else if (m_vm && !m_ownVM) {
        sqlite3_reset(m_vm);  // the statement stays its owner's, ready for the next run
        m_vm = nullptr;
    }
}

// ---- CppSQLite3Table ------------------------------------------------------------------

CppSQLite3Table::CppSQLite3Table() = default;

CppSQLite3Table::CppSQLite3Table(const CppSQLite3Table& other)
{
    TakeOver(other);
}

// Takes an array made by sqlite3_get_table, where the column names come first and the rows follow.
// The table now owns it and frees it with SQLite's own call.
CppSQLite3Table::CppSQLite3Table(char** results, int rows, int cols)
    : m_cols(cols), m_rows(rows), m_results(results)
{
}

CppSQLite3Table& CppSQLite3Table::operator=(const CppSQLite3Table& other)
{
    if (this != &other) {
        // Called directly and not through FinalizeQuietly, because freeing the cells throws
        // nothing.
        Finalize();
        TakeOver(other);
    }
    return *this;
}

void CppSQLite3Table::TakeOver(const CppSQLite3Table& other)
{
    // The flag for who allocated the cells must travel with them, since it picks the way they are
    // freed.
    m_status = other.m_status;
    m_cols = other.m_cols;
    m_rows = other.m_rows;
    m_currentRow = other.m_currentRow;
    m_results = other.m_results;
    m_ownResults = other.m_ownResults;
    other.m_results = nullptr;
}

CppSQLite3Table::~CppSQLite3Table()
{
    Finalize();
}

// Cells come from two allocators: FromStatement uses new[], sqlite3_get_table uses SQLite's
// memory, and each must be freed by its own counterpart. The count includes the row of names, so 2
// rows of 3 columns mean (2 + 1) * 3 = 9 cells.
void CppSQLite3Table::Finalize()
{
    if (m_results && m_ownResults) {
        for (int i = 0; i < (m_rows + 1) * m_cols; ++i)
            delete[] m_results[i];
        delete[] m_results;
    } else if (m_results) {
        sqlite3_free_table(m_results);
    }
    m_results = nullptr;
    m_ownResults = false;
}

namespace {

// The terminating zero is copied too, hence n + 1. A null text stays null, which keeps SQL NULL
// apart from an empty text.
char* CopyOf(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t n = strlen(text);
    char* copy = new char[n + 1];
    memcpy(copy, text, n + 1);
    return copy;
}

}  // namespace

// Runs a prepared select to its end and copies names and values into the layout sqlite3_get_table
// uses, so the other methods need not know where a table came from. The statement is neither reset
// nor released; that is the caller's part. rc is SQLITE_OK after a complete run, otherwise the
// step's error, with the table holding the rows read until then.
CppSQLite3Table CppSQLite3Table::FromStatement(sqlite3_stmt* statement, bool namedWhenEmpty, int& rc)
{
    int cols = sqlite3_column_count(statement);
    std::vector<char*> cells;
    for (int c = 0; c < cols; ++c)
        cells.push_back(CopyOf(sqlite3_column_name(statement, c)));
    int rows = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        // Copies are needed because the text of a column is valid only until the next step.
        for (int c = 0; c < cols; ++c)
            cells.push_back(CopyOf(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
    }
    CppSQLite3Table table;
    // Without rows the names are kept only on request. Otherwise the columns drop to 0 along with
    // the cells, so that the count in Finalize, (0 + 1) * 0, matches the emptied array.
    if (rows == 0 && !namedWhenEmpty) {
        for (char* cell : cells)
            delete[] cell;
        cells.clear();
        cols = 0;
    }
    // The extra slot keeps the array from having length zero. A result without cells still gets a
    // non-null m_results, which CheckResults takes as a table that is there.
    table.m_results = new char*[cells.size() + 1];
    std::copy(cells.begin(), cells.end(), table.m_results);
    table.m_ownResults = true;
    table.m_rows = rows;
    table.m_cols = cols;
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    return table;
}

void CppSQLite3Table::CheckResults() const
{
    if (m_results == nullptr)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kNullResults);
}

// Compares names exactly, including case, and answers the first match when two columns share a
// name. Names occupy the first m_cols cells, so the cell's position is the column's index.
int CppSQLite3Table::FieldIndex(const char* field) const
{
    if (field && m_results) {
        for (int i = 0; i < m_cols; ++i) {
            if (m_results[i] && strcmp(field, m_results[i]) == 0)
                return i;
        }
    }
    return -1;
}

const char* CppSQLite3Table::FieldName(int col) const
{
    CheckResults();
    if (col < 0 || col > m_cols - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kInvalidFieldIndex);
    return m_results[col];
}

const char* CppSQLite3Table::FieldValue(int field) const
{
    CheckResults();
    if (field < 0 || field > m_cols - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, kInvalidFieldIndex);
    // Skips the row of names and then the rows before the current one. With 3 columns, row 2 and
    // field 1 the cell is 2 * 3 + 3 + 1 = 10.
    return m_results[(m_currentRow * m_cols) + m_cols + field];
}

const char* CppSQLite3Table::FieldValueByName(const char* field) const
{
    CheckResults();
    return FieldValue(RequireNamedField(FieldIndex(field)));
}

int CppSQLite3Table::GetIntField(int field, int nullValue) const
{
    return ValueOr(nullValue, [&] {
        const char* v = FieldValue(field);
        // Table cells are text, so the number is parsed on each read; a text that is not a number
        // is not an error and does not give nullValue, which stands for NULL and failures.
        return v ? TextToInt32(v) : nullValue;
    });
}

int CppSQLite3Table::GetIntFieldByName(const char* field, int nullValue) const
{
    return ValueOr(nullValue, [&] {
        const char* v = FieldValueByName(field);
        return v ? TextToInt32(v) : nullValue;
    });
}

double CppSQLite3Table::GetFloatField(int field, double nullValue) const
{
    return ValueOr(nullValue, [&] {
        const char* v = FieldValue(field);
        return v ? strtod(v, nullptr) : nullValue;
    });
}

double CppSQLite3Table::GetFloatFieldByName(const char* field, double nullValue) const
{
    return ValueOr(nullValue, [&] {
        const char* v = FieldValueByName(field);
        return v ? strtod(v, nullptr) : nullValue;
    });
}

// The text belongs to the table and stays valid while the table holds its results; moving to
// another row with SetRow does not disturb it.
const char* CppSQLite3Table::GetStringField(int field, const char* nullValue) const
{
    return ValueOr(nullValue, [&] {
        const char* v = FieldValue(field);
        return v ? v : nullValue;
    });
}

const char* CppSQLite3Table::GetStringFieldByName(const char* field, const char* nullValue) const
{
    return ValueOr(nullValue, [&] {
        const char* v = FieldValueByName(field);
        return v ? v : nullValue;
    });
}

bool CppSQLite3Table::FieldIsNull(int field) const
{
    return FieldValue(field) == nullptr;
}

bool CppSQLite3Table::FieldIsNullByName(const char* field) const
{
    return FieldValueByName(field) == nullptr;
}

// Rows count from 0 and leave out the row of names. In a table without rows every index is
// refused, and a refused index leaves the current row as it was.
void CppSQLite3Table::SetRow(int row)
{
    CheckResults();
    if (row < 0 || row > m_rows - 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid row index requested");
    m_currentRow = row;
}

// ---- CppSQLite3Statement --------------------------------------------------------------

CppSQLite3Statement::CppSQLite3Statement() = default;

CppSQLite3Statement::CppSQLite3Statement(const CppSQLite3Statement& other)
{
    TakeOver(other);
}

CppSQLite3Statement::CppSQLite3Statement(sqlite3* db, sqlite3_stmt* vm) : m_db(db), m_vm(vm) {}

CppSQLite3Statement& CppSQLite3Statement::operator=(const CppSQLite3Statement& other)
{
    if (this != &other) {
        FinalizeQuietly(*this);
        TakeOver(other);
    }
    return *this;
}

void CppSQLite3Statement::TakeOver(const CppSQLite3Statement& other)
{
    m_db = other.m_db;
    m_vm = other.m_vm;
    other.m_vm = nullptr;
}

CppSQLite3Statement::~CppSQLite3Statement()
{
    FinalizeQuietly(*this);
}

void CppSQLite3Statement::CheckDB() const
{
    RequireDB(m_db);
}

void CppSQLite3Statement::CheckVM() const
{
    RequireVM(m_vm);
}

// Runs the statement once and resets it, so it can be bound and run again; its bindings survive
// the reset. The number of changed rows is read right after the step, before anything else runs on
// the connection.
int CppSQLite3Statement::ExecDML()
{
    CheckDB();
    CheckVM();
    int rc = sqlite3_step(m_vm);
    if (rc == SQLITE_DONE) {
        int changes = sqlite3_changes(m_db);
        rc = sqlite3_reset(m_vm);
        if (rc != SQLITE_OK)
            throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
        return changes;
    }
    // The reset both makes the statement usable again and returns the specific error code of the
    // failed step.
    rc = sqlite3_reset(m_vm);
    throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
}

// The query borrows this statement: finalizing the query resets it. Finish the query before
// binding or running again, and keep this object alive as long as the query.
CppSQLite3Query CppSQLite3Statement::ExecQuery()
{
    CheckDB();
    CheckVM();
    int rc = sqlite3_step(m_vm);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(m_db, m_vm, true, false);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(m_db, m_vm, false, false);
    rc = sqlite3_reset(m_vm);
    throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
}

// Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may
// go right after the call; a null pointer binds NULL. The statement must not be in the middle of a
// run, or SQLite refuses the binding.
void CppSQLite3Statement::Bind(int param, const char* value)
{
    CheckVM();
    int rc = sqlite3_bind_text(m_vm, param, value, -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding string param");
}

void CppSQLite3Statement::Bind(int param, int value)
{
    CheckVM();
    int rc = sqlite3_bind_int(m_vm, param, value);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding int param");
}

void CppSQLite3Statement::Bind(int param, double value)
{
    CheckVM();
    int rc = sqlite3_bind_double(m_vm, param, value);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding double param");
}

void CppSQLite3Statement::Bind(int param, const unsigned char* blob, int len)
{
    CheckVM();
    int rc = sqlite3_bind_blob(m_vm, param, blob, len, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding blob param");
}

void CppSQLite3Statement::BindNull(int param)
{
    CheckVM();
    int rc = sqlite3_bind_null(m_vm, param);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, "Error binding NULL param");
}

void CppSQLite3Statement::Reset()
{
    if (m_vm) {
        // Reset returns the error of the last run, so a throw here may report a failed step and
        // not a failure of the reset.
        int rc = sqlite3_reset(m_vm);
        if (rc != SQLITE_OK)
            throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
    }
}

void CppSQLite3Statement::Finalize()
{
    if (m_vm)
        FinalizeVM(m_db, m_vm);
}

// ---- CppSQLite3DB ---------------------------------------------------------------------

CppSQLite3DB::CppSQLite3DB() = default;

CppSQLite3DB::~CppSQLite3DB()
{
    Close();
}

void CppSQLite3DB::Open(const char* file)
{
    // Only the first request of the process takes effect; later ones fail harmlessly.
    sqlite3_config(SQLITE_CONFIG_SERIALIZED);
    // Comes before sqlite3_open so that the registration is in place when the file is opened.
    codec::RegisterCodecVfs();
    int rc = sqlite3_open(file, &m_db);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and the message lives in it.
        // The exception therefore copies the message first; then the handle is closed and cleared
        // so that the object counts as closed.
        CppSQLite3Exception e(rc, m_db ? sqlite3_errmsg(m_db) : "");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw e;
    }
    m_emptyResultsNamed = false;
    RenewPool();
    // Applies the timeout remembered in the object, so a value set before Open, or on an earlier
    // connection, holds for the new one.
    SetBusyTimeout(m_busyTimeoutMs);
}

// A new pool for the connection as it now is; the old one's statements go as they come back.
void CppSQLite3DB::RenewPool()
{
    // Closing the old pool does not destroy it while cursors still share it; the connection merely
    // lets go of its reference in the next line.
    if (m_pool)
        m_pool->Close();
    m_pool = m_db ? std::make_shared<CStatementPool>() : nullptr;
}

void CppSQLite3DB::Close()
{
    // Cached and pooled statements are let go before the connection. Any statement still
    // unfinalized would keep the handle alive after sqlite3_close_v2. A second Close finds nothing
    // left and does nothing.
    ClearInsertCache();
    if (m_pool)
        m_pool->Close();
    m_pool.reset();
    m_emptyResultsNamed = false;
    if (m_db) {
        sqlite3_close_v2(m_db);  // a cursor still alive keeps the handle until it goes
        m_db = nullptr;
    }
}

namespace {

// Hands the key text (without its terminating zero) to a codec entry point.
int PassKey(sqlite3* db, const char* key, int (*entry)(sqlite3*, const void*, int))
{
    // These codes are returned, not thrown: 1 for a closed database and 21 for a null key. The
    // caller has to check the result.
    if (db == nullptr)
        return SQLITE_ERROR;
    if (key == nullptr)
        return SQLITE_MISUSE;
    return entry(db, key, static_cast<int>(strlen(key)));
}

}  // namespace

// Statements prepared under the old key start again under the new one.
int CppSQLite3DB::Key(const char* key)
{
    ClearInsertCache();
    RenewPool();
    return PassKey(m_db, key, &sqlite3_key);
}

int CppSQLite3DB::Rekey(const char* key)
{
    ClearInsertCache();
    RenewPool();
    return PassKey(m_db, key, &sqlite3_rekey);
}

void CppSQLite3DB::CheckDB() const
{
    RequireDB(m_db);
}

// Prepares the first statement of the text and ignores what follows it: "select 1; select 2" runs
// the first select. The result is null when the text holds only blanks or comments, so callers
// must allow for that.
sqlite3_stmt* CppSQLite3DB::Compile(const char* sql)
{
    CheckDB();
    sqlite3_stmt* vm = nullptr;
    int rc = sqlite3_prepare(m_db, sql, -1, &vm, nullptr);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
    return vm;
}

namespace {

// Whether the schema holds an object of the type ("table", "view") with the name.
bool SchemaHas(CppSQLite3DB& db, const char* type, const char* name)
{
    // %q doubles quotes inside the literal and %Q adds the surrounding quotes as well, so a name
    // with an apostrophe stays one literal. A null name becomes NULL, which equals nothing and
    // gives 0. The comparison is case-sensitive, and temporary objects are not listed in
    // sqlite_master.
    char* sql = sqlite3_mprintf("select count(*) from sqlite_master where type='%q' and name=%Q", type, name);
    try {
        int n = db.ExecScalar(sql);
        sqlite3_free(sql);
        return n > 0;
    } catch (...) {
        // The text comes from SQLite's allocator and has no owner object, so it is freed on this
        // path as well before the error goes on.
        sqlite3_free(sql);
        throw;
    }
}

}  // namespace

bool CppSQLite3DB::TableExists(const char* table)
{
    return SchemaHas(*this, "table", table);
}

bool CppSQLite3DB::ViewExists(const char* view)
{
    return SchemaHas(*this, "view", view);
}

// Runs the statements of the text in order, as sqlite3_exec does, stopping at the first
// failure; inserts of literal values go through the statement cache.
int CppSQLite3DB::ExecDML(const char* sql)
{
    CheckDB();
    const char* p = sql ? sql : "";
    while (*p) {
        // Both fast paths answer the position after the statement they ran, or null when the text
        // is not their form. Null means nothing has been run, so trying the next path cannot
        // execute a statement twice.
        if (const char* next = ExecCachedInsert(p)) {
            p = next;
            continue;
        }
        if (const char* next = ExecPooledWrite(p)) {
            p = next;
            continue;
        }
        sqlite3_stmt* vm = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(m_db, p, -1, &vm, &tail);
        if (rc != SQLITE_OK)
            throw CppSQLite3Exception(rc, sqlite3_mprintf("%s", sqlite3_errmsg(m_db)), true);
        if (vm) {
            while ((rc = sqlite3_step(vm)) == SQLITE_ROW) {
            }
            // Statements before the failing one have already taken effect; unless the text or the
            // caller opened a transaction, they stay.
            if (rc != SQLITE_DONE) {
                rc = sqlite3_finalize(vm);
                throw CppSQLite3Exception(rc, sqlite3_mprintf("%s", sqlite3_errmsg(m_db)), true);
            }
            sqlite3_finalize(vm);
        }
        // Stops when the parser made no progress, which would otherwise repeat the same text
        // forever.
        if (tail == nullptr || tail == p)
            break;
        p = tail;
    }
    // This is the count for the latest insert, update or delete on the connection, not a sum over
    // the text. After a text with none of these it still holds the earlier count.
    return sqlite3_changes(m_db);
}

namespace {

bool IsIdentChar(char c)
{
    // Bytes from 0x80 up belong to UTF-8 characters, which SQLite accepts in unquoted names.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return p;
}

// Expects word in lower case and ignores the case of the text. The first character is a quick
// refusal. p[n] is read only after n characters matched, so it cannot lie beyond the terminating
// zero. The character before p is not looked at; a caller inside a text checks that itself.
bool KeywordAt(const char* p, const char* word)
{
    if ((*p | 0x20) != word[0])
        return false;
    size_t n = strlen(word);
    return strncasecmp(p, word, n) == 0 && !IsIdentChar(p[n]);
}

// kind says which member counts. Objects are reused, so the other members may still hold values of
// an earlier statement.
struct Literal {
    enum { Text, Int, Null } kind;
    std::string text;
    long long value;
};

// One literal of a values list: a quoted text, a decimal integer (optionally signed) or NULL.
const char* ParseLiteral(const char* p, Literal& out)
{
    if (*p == '\'') {
        out.kind = Literal::Text;
        out.text.clear();
        for (++p;;) {
            // For 'it''s' the first round appends it, the doubled quote adds one quote, and the
            // second round appends s and returns the position after the closing quote. A text
            // without a closing quote is refused.
            const char* q = strchr(p, '\'');
            if (q == nullptr)
                return nullptr;
            out.text.append(p, q);
            if (q[1] != '\'')
                return q + 1;
            out.text += '\'';  // a doubled quote stands for one
            p = q + 2;
        }
    }
    if (KeywordAt(p, "null")) {
        out.kind = Literal::Null;
        return p + 4;
    }
    const char* q = p;
    bool neg = false;
    if (*q == '-' || *q == '+')
        neg = *q++ == '-';
    if (*q < '0' || *q > '9')
        return nullptr;
    unsigned long long v = 0;
    for (; *q >= '0' && *q <= '9'; ++q) {
        // Tests before multiplying, so v cannot overflow. With v at 922337203685477580 a further
        // digit 7 passes and gives the largest signed value; an 8 lowers the limit to
        // 922337203685477579 and is refused. The smallest negative number is refused as well and
        // left to SQLite.
        if (v > (9223372036854775807ULL - (*q - '0')) / 10)
            return nullptr;  // beyond 64 bits SQLite reads it as a real: leave that to SQLite
        v = v * 10 + (*q - '0');
    }
    // Refuses 1.5, 1e5 and 0x10, whose leading digits alone would give a wrong value.
    if (IsIdentChar(*q) || *q == '.')
        return nullptr;
    out.kind = Literal::Int;
    out.value = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
    return q;
}

// Reads the literal at q into the next of the values (reused between calls); false when q
// holds none.
bool TakeLiteral(const char*& q, std::vector<Literal>& values, size_t& count)
{
    // The vector grows but never shrinks, so count, not its size, says how many entries belong to
    // the current statement. After a refusal q is null and must not be used further.
    if (count == values.size())
        values.emplace_back();
    q = ParseLiteral(q, values[count]);
    if (q == nullptr)
        return false;
    ++count;
    return true;
}

// Texts bound static must stay untouched until the statement is reset; a statement that
// outlives the call (a cursor) gets copies.
void BindLiterals(sqlite3_stmt* st, const std::vector<Literal>& values, size_t count, bool copyTexts = false)
{
    for (size_t i = 0; i < count; ++i) {
        // SQLite numbers parameters from 1, the vector from 0.
        int idx = static_cast<int>(i) + 1;
        const Literal& v = values[i];
        if (v.kind == Literal::Text)
            sqlite3_bind_text(st, idx, v.text.data(), static_cast<int>(v.text.size()),
                              copyTexts ? SQLITE_TRANSIENT : SQLITE_STATIC);
        else if (v.kind == Literal::Int)
            sqlite3_bind_int64(st, idx, v.value);
        else
            sqlite3_bind_null(st, idx);
    }
}

bool IsComparisonChar(char c)
{
    return c == '=' || c == '<' || c == '>' || c == '!';
}

// The shape of one statement that begins with the keyword and holds names, blanks, "*",
// ",", "." and comparisons only, its quoted texts and integers each right after a comparison
// (a value compared or assigned, never a column number, a selected constant or a limit):
// the text with "?" in their places, and the literals in order. Nothing else (brackets,
// quoted names, parameters, comments, other operators, a second statement) is this form,
// nor a select that compares among its result columns: SQLite names such a column after
// its text as written ("a=1"), which the shape would change. On success next points after
// the statement.
bool ShapeOfComparisons(const char* sql, const char* keyword, std::string& shape, std::vector<Literal>& values,
                        size_t& count, const char** next)
{
    const char* p = SkipBlanks(sql);
    if (!KeywordAt(p, keyword))
        return false;
    // "update t set a=1 where b='x'" becomes "update t set a=? where b=?;" with the values 1 and
    // x. Case and blanks are kept as written, so the same statement spaced differently has a
    // different shape. After a refusal shape and count are half-filled and not to be used.
    shape.assign(p, strlen(keyword));
    count = 0;
    bool afterComparison = false;
    bool resultColumns = strcmp(keyword, "select") == 0;  // until the select's from
    const char* q = p + strlen(keyword);
    while (*q && *q != ';') {
        char c = *q;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            shape += c;
            ++q;
            continue;
        }
        // Blanks do not clear the flag, so "a = 5" is handled like "a=5". A literal that
        // ParseLiteral refuses, such as 1.5, refuses the whole statement.
        if (afterComparison && (c == '\'' || c == '-' || c == '+' || (c >= '0' && c <= '9'))) {
            if (!TakeLiteral(q, values, count))
                return false;
            shape += '?';
            afterComparison = false;
            continue;
        }
        if (IsComparisonChar(c)) {
            if (resultColumns)
                return false;
            shape += c;
            ++q;
            afterComparison = true;
            continue;
        }
        afterComparison = false;
        // Digits count as identifier characters, so a number that follows no comparison is copied
        // unchanged: "limit 10" and "limit 20" give two shapes. NULL after a comparison also stays
        // in the text as a word.
        if (IsIdentChar(c)) {
            const char* e = q;
            while (IsIdentChar(*e))
                ++e;
            // From here on comparisons belong to conditions and no longer to the names of result
            // columns.
            if (resultColumns && KeywordAt(q, "from"))
                resultColumns = false;
            shape.append(q, e);
            q = e;
            continue;
        }
        if (c != '*' && c != ',' && c != '.')
            return false;
        shape += c;
        ++q;
    }
    const char* end = *q == ';' ? q + 1 : q;
    if (*SkipBlanks(end) != '\0')
        return false;  // one statement only: the others run as the text's own
    // The semicolon is added whether or not the text had one, so both spellings share a shape.
    shape += ';';
    *next = end;
    return true;
}

}  // namespace

// Runs one insert with a single list of literal values through a cached statement. Returns the
// position after it, or null without having run anything when the form does not fit, for example
// an insert from a select or one with several value lists.
const char* CppSQLite3DB::ExecCachedInsert(const char* sql)
{
    const char* p = SkipBlanks(sql);
    if (!KeywordAt(p, "insert"))
        return nullptr;
    // The statement's head, up to and including the keyword values, taken as it is.
    const char* q = p;
    const char* head = nullptr;
    while (*q && *q != ';') {
        if (*q == '\'' || *q == '?' || *q == ':' || *q == '@' || *q == '$' || *q == '-' || *q == '/')
            return nullptr;  // literals, parameters or comments before the values: not this form
        // Quoted names are skipped whole, so the word values or a semicolon inside one does not
        // end the search.
        if (*q == '"' || *q == '[' || *q == '`') {
            char close = *q == '[' ? ']' : *q;
            const char* e = strchr(q + 1, close);
            if (e == nullptr)
                return nullptr;
            q = e + 1;
            continue;
        }
        // The word must also start here: the test of the character before it keeps a name such as
        // "myvalues" from matching.
        if (IsIdentChar(*q) && (q == p || !IsIdentChar(q[-1])) && KeywordAt(q, "values")) {
            head = q + 6;
            break;
        }
        ++q;
    }
    if (head == nullptr)
        return nullptr;
    q = SkipBlanks(head);
    if (*q != '(')
        return nullptr;
    // Reused between calls so the texts keep their buffers.
    thread_local std::vector<Literal> values;
    size_t count = 0;
    ++q;
    for (;;) {
        q = SkipBlanks(q);
        if (!TakeLiteral(q, values, count))
            return nullptr;
        q = SkipBlanks(q);
        if (*q == ',') {
            ++q;
            continue;
        }
        if (*q != ')')
            return nullptr;
        ++q;
        break;
    }
    q = SkipBlanks(q);
    if (*q != ';' && *q != '\0')
        return nullptr;
    const char* next = *q == ';' ? q + 1 : q;

    // The key is also the SQL that gets prepared: "insert into t values (1,'a')" gives "insert
    // into t values(?,?)". The number of values is part of it, while their types are not, since a
    // parameter accepts text, integer or NULL.
    std::string key(p, head);
    key += "(";
    for (size_t i = 0; i < count; ++i)
        key += i ? ",?" : "?";
    key += ")";
    sqlite3_stmt* st = nullptr;
    auto found = m_insertCache.find(key);
    if (found != m_insertCache.end()) {
        st = found->second;
    } else {
        // A full cache is emptied as a whole, with no record of use; the new statement then
        // becomes its first entry. No cached statement is running at this point, as each is reset
        // before this method returns or throws.
        if (m_insertCache.size() >= 64)
            ClearInsertCache();
        int rc = sqlite3_prepare_v2(m_db, key.c_str(), -1, &st, nullptr);
        if (rc != SQLITE_OK)
            throw CppSQLite3Exception(rc, sqlite3_mprintf("%s", sqlite3_errmsg(m_db)), true);
        m_insertCache.emplace(key, st);
    }
    // The texts stay untouched until the statement has run and been reset.
    BindLiterals(st, values, count);
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
        rc = sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        throw CppSQLite3Exception(rc, sqlite3_mprintf("%s", sqlite3_errmsg(m_db)), true);
    }
    sqlite3_reset(st);
    // The parameters point into the reused vector, so they are cleared before the next insert
    // overwrites those texts.
    sqlite3_clear_bindings(st);
    return next;
}

namespace {

// The literals of the statement being shaped, reused between calls so the texts keep their
// buffers; bound with SQLITE_STATIC, they stay untouched until the statement is reset.
thread_local std::vector<Literal> t_shapeValues;
// The shaped text doubles as what the pool is asked for; it is overwritten by the next call that
// tries to shape a statement on this thread.
thread_local std::string t_shape;

// Gives a statement that failed back to the pool and throws what the connection says of it.
[[noreturn]] void GiveBackAndThrow(CStatementPool& pool, sqlite3* db, sqlite3_stmt* st)
{
    // The reset supplies the error code, and the exception copies the message before Give, so
    // nothing the pool does with the statement can replace it.
    int rc = sqlite3_reset(st);
    CppSQLite3Exception e(rc, sqlite3_mprintf("%s", sqlite3_errmsg(db)), true);
    pool.Give(st);
    throw e;
}

}  // namespace

const char* CppSQLite3DB::ExecPooledWrite(const char* sql)
{
    size_t count = 0;
    const char* next = nullptr;
    if (!m_pool)
        return nullptr;
    // Besides the writes, the texts that begin and end their transactions.
    bool shaped = false;
    // The shape can match at most one of these words. A rollback is not among them and takes the
    // ordinary path in ExecDML.
    for (const char* keyword : {"update", "delete", "begin", "commit"})
        if ((shaped = ShapeOfComparisons(sql, keyword, t_shape, t_shapeValues, count, &next)))
            break;
    if (!shaped)
        return nullptr;
    int rc = SQLITE_OK;
    sqlite3_stmt* st = m_pool->Take(m_db, t_shape, rc);
    if (st == nullptr)
        return nullptr;  // the text's own parsing tells what is wrong with it
    BindLiterals(st, t_shapeValues, count);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        GiveBackAndThrow(*m_pool, m_db, st);
    m_pool->Give(st);
    return next;
}

// Answers a bound statement that has not been stepped, or null when the text must be prepared as
// written. The caller has to give the statement back to the pool, on failure too.
sqlite3_stmt* CppSQLite3DB::TakePooledSelect(const char* sql, bool forCursor)
{
    size_t count = 0;
    const char* next = nullptr;  // a shaped select is the text's only statement
    if (!m_pool || !ShapeOfComparisons(sql, "select", t_shape, t_shapeValues, count, &next))
        return nullptr;
    int rc = SQLITE_OK;
    sqlite3_stmt* st = m_pool->Take(m_db, t_shape, rc);
    if (st == nullptr)
        return nullptr;  // the text's own parsing tells what is wrong with it
    // A cursor keeps stepping after later calls have overwritten the shared literals, so it needs
    // copies. GetTable finishes its run before returning and can bind the texts in place.
    BindLiterals(st, t_shapeValues, count, forCursor);
    return st;
}

// Used by Close, by a change of key and when the cache is full. The map is cleared together with
// the statements, or a later insert would find a destroyed one.
void CppSQLite3DB::ClearInsertCache()
{
    for (auto& entry : m_insertCache)
        sqlite3_finalize(entry.second);
    m_insertCache.clear();
}

// Steps once before returning, so Eof is meaningful at once and the first row can be read without
// NextRow. The query receives either a pooled statement with a share in the pool, or a statement
// of its own that it destroys.
CppSQLite3Query CppSQLite3DB::ExecQuery(const char* sql)
{
    CheckDB();
    if (sqlite3_stmt* st = sql ? TakePooledSelect(sql, true) : nullptr) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW)
            return CppSQLite3Query(m_db, st, rc == SQLITE_DONE, m_pool);
        GiveBackAndThrow(*m_pool, m_db, st);
    }
    sqlite3_stmt* vm = Compile(sql);
    if (vm == nullptr)  // a text of only blanks or comments prepares to nothing
        return CppSQLite3Query();
    int rc = sqlite3_step(vm);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(m_db, vm, true);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(m_db, vm, false);
    rc = sqlite3_finalize(vm);
    throw CppSQLite3Exception(rc, sqlite3_errmsg(m_db));
}

int CppSQLite3DB::ExecScalar(const char* sql)
{
    // A local cursor, so its destructor releases the statement on the normal path and on a throw.
    // No row is an error, whereas a row holding NULL gives 0.
    CppSQLite3Query q = ExecQuery(sql);
    if (q.Eof() || q.NumFields() < 1)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Invalid scalar query");
    return ScalarToInt(q.FieldValue(0));
}

CppSQLite3Table CppSQLite3DB::GetTable(const char* sql)
{
    CheckDB();
    char* err = nullptr;
    char** results = nullptr;
    int rows = 0, cols = 0;
    // A result without rows still names its columns, so a viewer of an empty table shows
    // the table's fields. Set once per connection: the flag lives as long as it does.
    if (!m_emptyResultsNamed)
        m_emptyResultsNamed = sqlite3_exec(m_db, "PRAGMA empty_result_callbacks=1;", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The pooled path has to keep the same result for an empty select as sqlite3_get_table, hence
    // the flag passed to FromStatement. If the run fails, unwinding frees the rows copied so far.
    if (sqlite3_stmt* st = sql ? TakePooledSelect(sql, false) : nullptr) {
        int rc = SQLITE_OK;
        CppSQLite3Table table = CppSQLite3Table::FromStatement(st, m_emptyResultsNamed, rc);
        if (rc != SQLITE_OK)
            GiveBackAndThrow(*m_pool, m_db, st);
        m_pool->Give(st);
        return table;
    }
    // On failure SQLite allocates err itself, so the exception is told to free it.
    int rc = sqlite3_get_table(m_db, sql, &results, &rows, &cols, &err);
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, err, true);
    return CppSQLite3Table(results, rows, cols);
}

// A text without a statement gives an object that throws on its first Bind or run, not here.
CppSQLite3Statement CppSQLite3DB::CompileStatement(const char* sql)
{
    sqlite3_stmt* vm = Compile(sql);
    return CppSQLite3Statement(m_db, vm);
}

int CppSQLite3DB::ExecPlain(const char* sql)
{
    // Returns a result code instead of throwing, with 1 (SQLITE_ERROR) for a closed database. The
    // transaction calls below depend on their callers looking at it: a commit that answers
    // SQLITE_BUSY leaves the transaction open.
    if (m_db == nullptr)
        return 1;
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

int CppSQLite3DB::BeginTransaction() { return ExecPlain("begin transaction;"); }
int CppSQLite3DB::Commit() { return ExecPlain("commit;"); }
int CppSQLite3DB::Rollback() { return ExecPlain("rollback;"); }

// Belongs to the connection and not to a statement, so an insert by any path above changes it;
// read it before the next insert.
sqlite_int64 CppSQLite3DB::LastRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// May be called while closed: the value is kept and Open applies it.
void CppSQLite3DB::SetBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}
