/*
 * Judges typed SQL in two steps, first by its opening characters and then by compiling it with
 * SQLite without stepping it, and turns a cursor's rows into an HTML table.
 */
#include "store/windows/SqlConsoleText.h"

#include <cctype>
#include <cstring>

#include "foundation/UrlCoding.h"
#include "store/CppSQLite3.h"

namespace {

// isspace is undefined for negative values, which bytes from 0x80 up would give as a signed char.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

SqlConsoleKind ClassifySqlConsoleText(const CString& text, CString* statement) {
  if (text.IsEmpty()) return SqlConsoleKind::Empty;
  CString s = text;
  s.TrimLeft();
  if (statement) *statement = s;
  CString head = s.Left(6);
  if (head.CompareNoCase("select") == 0) return SqlConsoleKind::Query;
  if (head.CompareNoCase("insert") == 0 || head.CompareNoCase("delete") == 0 || head.CompareNoCase("update") == 0)
    return SqlConsoleKind::Change;
  return SqlConsoleKind::Refused;
}

SqlStatementCount CountSqlStatements(sqlite3* db, const CString& text, CString* first) {
  if (first) *first = text;
  if (!db) return SqlStatementCount::Unreadable;
  const char* start = text.GetString();
  sqlite3_stmt* vm = nullptr;
  const char* tail = nullptr;
  // Text holding only comments prepares without error but leaves vm null, so it counts as
  // unreadable too.
  if (sqlite3_prepare_v2(db, start, -1, &vm, &tail) != SQLITE_OK || !vm) {
    sqlite3_finalize(vm);
    return SqlStatementCount::Unreadable;
  }
  sqlite3_finalize(vm);
  // tail points just past the first statement, semicolon included: "select 1; -- x" yields "select
  // 1;".
  if (first) *first = CString(start, static_cast<int>(tail - start));
  // What follows may only be blanks, semicolons and comments, which prepare to nothing.
  for (const char* p = tail; *p;) {
    if (IsSpace(*p) || *p == ';') {
      ++p;
      continue;
    }
    sqlite3_stmt* next = nullptr;
    const char* nextTail = nullptr;
    int rc = sqlite3_prepare_v2(db, p, -1, &next, &nextTail);
    sqlite3_finalize(next);
    // Unparsable text after the first statement also counts as a second one.
    if (rc != SQLITE_OK || next) return SqlStatementCount::Several;
    // Without progress the loop would never end.
    if (!nextTail || nextTail == p) break;
    p = nextTail;
  }
  return SqlStatementCount::One;
}

CString BuildHtmlTableFromQuery(CppSQLite3Query& query) {
  int columns = query.NumFields();
  int rows = query.CountRows();
  CString html =
      "<style>.font{font-size:14px}</style><table class=\"font\" width=\"92%\" border=\"1\" cellspacing=\"0\" "
      "cellpadding=\"0\" align=\"center\">";
  // The extra column is the row number: 3 fields span 4.
  html.AppendFormat("<tr><td td colspan=%d>一共搜到 %d 条符合条件的数据</td></tr>", columns + 1, rows);
  html += "<tr><td>序号</td>";
  for (int c = 0; c < columns; ++c) html += "<td>" + HtmlEntityEncode(query.FieldName(c)) + "</td>";
  html += "</tr>";
  for (int n = 0; !query.Eof(); ++n, query.NextRow()) {
    html.AppendFormat("<tr><td>%d</td>", n);
    for (int c = 0; c < columns; ++c) {
      const char* value = query.FieldIsNull(c) ? "" : query.FieldValue(c);
      html += "<td>" + HtmlEntityEncode(value ? value : "") + "</td>";
    }
    html += "</tr>";
  }
  html += "</table>";
  return html;
}
