#include "schema/SchemaLog.h"

#include <atomic>

#include "foundation/ProgramLog.h"

namespace TopSchema {

namespace {
std::atomic<void (*)(const char*)> g_sink{nullptr};
}

void SchemaSetErrorSink(void (*sink)(const char*)) { g_sink = sink; }

void SchemaLogError(const std::string& text) {
  CProgramLog::ErrorText(CString(text.c_str()));
  if (auto sink = g_sink.load()) sink(text.c_str());
}

}  // namespace TopSchema
