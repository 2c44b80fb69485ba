// What the SQL console makes of a typed text, and the HTML page of a query's rows. Kept apart
// from the dialog so both can be checked without windows.
#pragma once

#include <sqlite3.h>

#include "platform/base/String.h"

class CppSQLite3Query;

enum class SqlConsoleKind {
  Empty,     // nothing typed
  Query,     // begins with "select"
  Change,    // begins with "insert", "delete" or "update"
  Refused,   // begins with any other word
};

// The kind by the first six characters after leading white space, without regard to case.
// *statement gets the text without its leading white space.
SqlConsoleKind ClassifySqlConsoleText(const CString& text, CString* statement);

// How many statements the text holds, judged by the connection's parser without running
// anything. *first gets the first statement (the whole text when it cannot be read).
enum class SqlStatementCount {
  One,
  Several,
  Unreadable,  // the parser refuses the first statement: running it would fail
};
SqlStatementCount CountSqlStatements(sqlite3* db, const CString& text, CString* first);

// The HTML table of the cursor's rows from the current one to the end: a line with the number
// found, a header with "序号" and the column names, and one numbered line per row (from 0).
// Names and values are entity-encoded, so nothing a database holds becomes markup.
CString BuildHtmlTableFromQuery(CppSQLite3Query& query);
