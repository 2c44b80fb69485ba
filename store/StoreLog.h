#pragma once
// Where the store reports a failing SQL text: the program log at ERROR priority, the text
// written as it is (never used as a format).

void StoreLogFailedSql(const char* sql);
// Tests watch the failing statements through a sink of their own.
void StoreSetFailedSqlSink(void (*sink)(const char*));
