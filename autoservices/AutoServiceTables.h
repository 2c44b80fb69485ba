#pragma once
// The services' tables in the account's user database, reached through the application's
// host: reads and writes of SQL text, and the statements whose values come from the seller
// (comments, lists of item numbers) or name rows (task ids), which are bound, never pasted.

#include "platform/base/Collections.h"
#include "store/CppSQLite3.h"

class CLocalDB;

// The account's database manager; NULL without a host or before login.
CLocalDB* AutoServiceDB();
// The statement's table (empty without a database).
CppSQLite3Table AutoServiceTable(const char* sql);
// The statement's result; -2 without a database or when it failed (the SQL is logged).
int AutoServiceExec(const char* sql);
// The statement with its one '?' bound to the text, kept exactly as given.
int AutoServiceExecWithText(const char* sql, const char* text);
// The statement, its one '?' a row id, once per id, all in one transaction: the rows changed,
// or -2 (nothing changed) when one failed.
int AutoServiceExecForEachId(const char* sql, const CArray<int>& ids);
// The first column of the first row as a number; `fallback` without a row.
int AutoServiceInt(const char* sql, int fallback);
