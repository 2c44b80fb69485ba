/*
 * Logs failing SQL, then passes the same text to an optional sink.
 */
#include "store/StoreLog.h"

#include "foundation/ProgramLog.h"

#include <atomic>

namespace {
std::atomic<void (*)(const char*)> g_sink{nullptr};
}

void StoreSetFailedSqlSink(void (*sink)(const char*))
{
    g_sink = sink;
}

void StoreLogFailedSql(const char* sql)
{
    const char* text = sql ? sql : "";
    CProgramLog::ErrorText(CString(text));
    // Loaded once, so a concurrent reset cannot null the pointer between test and call.
    if (auto sink = g_sink.load())
        sink(text);
}
