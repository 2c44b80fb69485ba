#include "store/StoreLog.h"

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
    if (auto sink = g_sink.load())
        sink(sql ? sql : "");
}
