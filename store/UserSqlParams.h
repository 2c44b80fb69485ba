#pragma once
// Statements on the user database whose outside texts (titles, category ids, picture
// addresses, item numbers typed by the seller) travel as bound parameters, never as SQL text:
// a quote or a semicolon in them stays part of the value. Like the plain forwards they never
// throw; a failure is logged with its SQL.

#include <initializer_list>
#include <vector>

#include "platform/base/String.h"

class CLocalDB;

using UserSqlRow = std::vector<CString>;

// Runs one statement with the texts bound to its ?1, ?2, ... in order (NULL binds an empty
// text): the number of changed rows, -2 when it failed or there is no database.
int UserExecWithParams(CLocalDB* db, const char* sql, std::initializer_list<const char*> params);
// Reads every row of a query with bound texts; each row holds the columns as texts (NULL as
// ""). Empty on failure or without a database.
std::vector<UserSqlRow> UserQueryWithParams(CLocalDB* db, const char* sql, std::initializer_list<const char*> params);
