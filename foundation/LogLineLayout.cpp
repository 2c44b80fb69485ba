/*
 * Builds each log line by joining a time stamp made here to the text a log4cpp pattern gives for
 * the rest.
 */
#include "foundation/LogLineLayout.h"

#include <log4cpp/LoggingEvent.hh>

#include <cstdio>
#include <ctime>

#include "platform/base/SystemTime.h"

CLogLineLayout::CLogLineLayout() { m_rest.setConversionPattern(" %p %c%x: %m%n"); }

std::string CLogLineLayout::format(const log4cpp::LoggingEvent& event) {
  struct tm t {};
  // Stays in place when the conversion fails, so the line keeps its usual columns.
  char stamp[40] = "0000-00-00 00:00:00,000:";
  if (LocalTimeFromSeconds(event.timeStamp.getSeconds(), &t)) {
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d,%03d:", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, event.timeStamp.getMilliSeconds());
  }
  return stamp + m_rest.format(event);
}
