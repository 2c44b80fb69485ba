// Fuzz target: the SQLite layer's kept shapes against plain sqlite3. The bytes drive a short
// program of statements (inserts, selects, updates, deletes and transaction texts of the
// forms the store writes, with literals of every kind, and raw texts taken from the bytes).
// Each statement runs on two in-memory databases: through CppSQLite3DB, whose inserts,
// updates, deletes, selects, begins and commits run as kept statements with their literals
// bound, and through sqlite3 itself. Rows, column names, value types, change counts, errors
// and transaction states must agree, and so must the tables at the end.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "store/CppSQLite3.h"

namespace {

// The bytes as a source of choices; 0 once they are used up.
struct Choices {
  const uint8_t* p;
  size_t n;
  uint8_t Next() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  template <size_t N>
  const char* Of(const char* const (&options)[N]) {
    return options[Next() % N];
  }
  // Up to `max` raw bytes, NULs left out (no caller's text holds one).
  std::string Bytes(size_t max) {
    size_t take = std::min<size_t>(Next() % (max + 1), n);
    std::string text;
    for (size_t i = 0; i < take; ++i)
      if (p[i]) text += char(p[i]);
    p += take;
    n -= take;
    return text;
  }
};

const char* const kColumns[] = {"a", "b", "c", "t.a", "rowid", "A", "x"};
const char* const kComparisons[] = {"=", "==", "<", ">", "<=", ">=", "!=", "<>", " = ", "= ", "=\t"};
// (No large positive integer fits: a row's id near the largest makes SQLite choose the next
// ids at random.)
const char* const kIntegers[] = {"0", "1", "-1", "+7", "42", "4294967301", "-9223372036854775808",
                                 "9223372036854775808", "18446744073709551616", "007", "-0", "1.5", "1e3", ".5"};
const char* const kTexts[] = {"''", "'a'", "'a''b'", "'1'", "' 1'", "'\xd6\xd0\xce\xc4'", "'A'", "'%'", "x'ab'", "'\"'"};

std::string Literal(Choices& c) {
  switch (c.Next() % 4) {
    case 0: return c.Of(kIntegers);
    case 1: return c.Of(kTexts);
    case 2: return c.Next() % 2 ? "null" : "NULL";
    default: {
      std::string text = "'";
      for (char ch : c.Bytes(6)) text += ch == '\'' ? std::string("''") : std::string(1, ch);
      return text + "'";
    }
  }
}

std::string Condition(Choices& c) {
  std::string text = std::string(c.Of(kColumns)) + c.Of(kComparisons) + Literal(c);
  if (c.Next() % 3 == 0) text += std::string(c.Next() % 2 ? " and " : " or ") + c.Of(kColumns) + c.Of(kComparisons) + Literal(c);
  return text;
}

std::string Statement(Choices& c) {
  std::string where = c.Next() % 4 ? " where " + Condition(c) : "";
  switch (c.Next() % 9) {
    case 0:
      return "insert into t(a,b,c) values(" + Literal(c) + "," + Literal(c) + "," + Literal(c) + ");";
    case 1:
      return std::string(c.Next() % 2 ? "insert or replace into u values(" : "insert into u(a,b) values(") + Literal(c) +
             "," + Literal(c) + ")";
    case 2: {
      const char* const columns[] = {"*", "a,b", "a, c", "t.a,rowid", "b as x", "a=1", "a = 'x'", "a==b", "c"};
      return std::string("select ") + c.Of(columns) + " from t" + where + (c.Next() % 3 ? "" : " order by a");
    }
    case 3:
      return "update t set " + std::string(c.Of(kColumns)) + "=" + Literal(c) + where + ";";
    case 4:
      return "delete from t" + where;
    case 5: {
      const char* const texts[] = {"begin", "begin transaction;", "commit;", "commit", "rollback", "end", "BEGIN;"};
      return c.Of(texts);
    }
    case 6: return "select * from u" + where;
    case 7: return "create unique index if not exists ta on t(a)";
    default: return c.Bytes(48);
  }
}

// Texts whose result differs between two connections by nature, or reaches outside them.
bool Excluded(const std::string& sql) {
  std::string lower;
  for (char ch : sql) lower += char(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  for (const char* word : {"random", "now", "current_", "pragma", "attach", "vacuum", "load_extension", "sqlite_"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

struct Outcome {
  bool error = false;
  int code = 0;
  std::string message;
  std::vector<std::string> names;
  std::vector<std::string> cells;  // "type:value" per cell
  int changes = 0;
  bool operator==(const Outcome& o) const {
    return error == o.error && code == o.code && message == o.message && names == o.names && cells == o.cells &&
           changes == o.changes;
  }
};

// The layer's exceptions put the code's name before SQLite's message ("SQLITE_ERROR[1]: ").
std::string MessageOf(const CppSQLite3Exception& e) {
  std::string text = e.ErrorMessage() ? e.ErrorMessage() : "";
  size_t cut = text.find("]: ");
  return cut == std::string::npos ? text : text.substr(cut + 3);
}

std::string Cell(int type, const char* value) { return std::to_string(type) + ":" + (value ? value : "(null)"); }

// What a run through the layer gave, its exception taken as the failure it reports.
template <class Run>
Outcome Ours(Run run) {
  Outcome o;
  try {
    run(o);
  } catch (const CppSQLite3Exception& e) {
    o = Outcome();
    o.error = true;
    o.code = e.ErrorCode();
    o.message = MessageOf(e);
  }
  return o;
}

Outcome OursQuery(CppSQLite3DB& db, const std::string& sql) {
  return Ours([&](Outcome& o) {
    CppSQLite3Query q = db.ExecQuery(sql.c_str());
    for (int i = 0; i < q.NumFields(); ++i) o.names.push_back(q.FieldName(i));
    for (; !q.Eof(); q.NextRow())
      for (int i = 0; i < q.NumFields(); ++i) {
        int type = q.FieldDataType(i);
        o.cells.push_back(Cell(type, q.FieldValue(i)));
      }
  });
}

// The first statement of the text, as the layer's cursor runs it.
Outcome PlainQuery(sqlite3* db, const std::string& sql) {
  Outcome o;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  if (rc == SQLITE_OK && st) {
    for (int i = 0; i < sqlite3_column_count(st); ++i) o.names.push_back(sqlite3_column_name(st, i));
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        int type = sqlite3_column_type(st, i);
        o.cells.push_back(Cell(type, reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
      }
    int finalized = sqlite3_finalize(st);
    rc = rc == SQLITE_DONE ? SQLITE_OK : finalized;
  }
  if (rc != SQLITE_OK) {
    o = Outcome();
    o.error = true;
    o.code = rc;
    o.message = sqlite3_errmsg(db);
  }
  return o;
}

Outcome OursTable(CppSQLite3DB& db, const std::string& sql) {
  return Ours([&](Outcome& o) {
    CppSQLite3Table t = db.GetTable(sql.c_str());
    for (int i = 0; i < t.NumFields(); ++i) o.names.push_back(t.FieldName(i));
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      for (int i = 0; i < t.NumFields(); ++i) o.cells.push_back(Cell(0, t.FieldValue(i)));
    }
  });
}

Outcome PlainTable(sqlite3* db, const std::string& sql) {
  Outcome o;
  char** results = nullptr;
  char* err = nullptr;
  int rows = 0, cols = 0;
  int rc = sqlite3_get_table(db, sql.c_str(), &results, &rows, &cols, &err);
  if (rc != SQLITE_OK) {
    o.error = true;
    o.code = rc;
    o.message = err ? err : "";
  } else {
    for (int i = 0; i < cols; ++i) o.names.push_back(results[i]);
    for (int k = cols; k < (rows + 1) * cols; ++k) o.cells.push_back(Cell(0, results[k]));
  }
  sqlite3_free(err);
  sqlite3_free_table(results);
  return o;
}

Outcome OursWrite(CppSQLite3DB& db, const std::string& sql) {
  return Ours([&](Outcome& o) { o.changes = db.ExecDML(sql.c_str()); });
}

// Every statement of the text in turn, stopping at the first failure, as the layer does.
Outcome PlainWrite(sqlite3* db, const std::string& sql) {
  Outcome o;
  const char* p = sql.c_str();
  while (*p) {
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, p, -1, &st, &tail);
    if (rc == SQLITE_OK && st) {
      while (sqlite3_step(st) == SQLITE_ROW) {
      }
      rc = sqlite3_finalize(st);  // the step's error, if any
    }
    if (rc != SQLITE_OK) {
      o.error = true;
      o.code = rc;
      o.message = sqlite3_errmsg(db);
      return o;
    }
    if (!tail || tail == p) break;
    p = tail;
  }
  o.changes = sqlite3_changes(db);
  return o;
}

void MustAgree(const Outcome& ours, const Outcome& plain, const char* what, const std::string& sql) {
  if (ours == plain) return;
  fprintf(stderr, "%s differs for: %s\n  ours: error %d %d %s, %zu names, %zu cells, %d changes\n"
                  "  plain: error %d %d %s, %zu names, %zu cells, %d changes\n",
          what, sql.c_str(), ours.error, ours.code, ours.message.c_str(), ours.names.size(), ours.cells.size(),
          ours.changes, plain.error, plain.code, plain.message.c_str(), plain.names.size(), plain.cells.size(),
          plain.changes);
  for (size_t i = 0; i < ours.names.size() && i < plain.names.size(); ++i)
    if (ours.names[i] != plain.names[i])
      fprintf(stderr, "  column %zu: \"%s\" / \"%s\"\n", i, ours.names[i].c_str(), plain.names[i].c_str());
  abort();
}

bool IsSelect(const std::string& sql) {
  size_t i = sql.find_first_not_of(" \t\r\n");
  return i != std::string::npos && sql.compare(i, 6, "select") == 0;
}

// A text of blanks and comments gives the cursor no statement at all.
bool PreparesToNothing(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  sqlite3_finalize(st);
  return rc == SQLITE_OK && !st;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CppSQLite3DB ours;
  ours.Open(":memory:");
  sqlite3* plain = nullptr;
  sqlite3_open(":memory:", &plain);
  // The layer names the columns of empty results (its table viewers show a table's fields).
  sqlite3_exec(plain, "PRAGMA empty_result_callbacks=1;", nullptr, nullptr, nullptr);
  const char* schema = "create table t(a integer, b text, c); create table u(a integer primary key, b real);";
  ours.ExecDML(schema);
  sqlite3_exec(plain, schema, nullptr, nullptr, nullptr);

  Choices c{data, size};
  const bool trace = getenv("SQL_SHAPES_TRACE") != nullptr;
  for (int i = 0; i < 24 && c.n; ++i) {
    std::string sql = Statement(c);
    if (Excluded(sql)) continue;
    if (trace) fprintf(stderr, "> %s\n", sql.c_str());
    if (IsSelect(sql)) {
      if (!PreparesToNothing(plain, sql)) MustAgree(OursQuery(ours, sql), PlainQuery(plain, sql), "cursor", sql);
      MustAgree(OursTable(ours, sql), PlainTable(plain, sql), "table", sql);
    } else {
      MustAgree(OursWrite(ours, sql), PlainWrite(plain, sql), "write", sql);
    }
    if (sqlite3_get_autocommit(ours.Handle()) != sqlite3_get_autocommit(plain) ||
        sqlite3_last_insert_rowid(ours.Handle()) != sqlite3_last_insert_rowid(plain)) {
      fprintf(stderr, "transaction state or last row differs after: %s\n  autocommit %d / %d, last row %lld / %lld\n",
              sql.c_str(), sqlite3_get_autocommit(ours.Handle()), sqlite3_get_autocommit(plain),
              sqlite3_last_insert_rowid(ours.Handle()), sqlite3_last_insert_rowid(plain));
      abort();
    }
  }
  for (const char* table : {"select rowid,* from t order by rowid", "select * from u order by a"})
    MustAgree(PlainQuery(ours.Handle(), table), PlainQuery(plain, table), "contents", table);
  sqlite3_close(plain);
  return 0;
}
