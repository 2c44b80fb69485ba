// CLogLineLayout: the program log's line, "2026-03-01 10:00:00,123: ERROR : text", its time
// the marketplace's (GMT+8, as the log file's name), whatever zone the machine runs in; the
// library's own date conversion would write the machine's.
#pragma once

#include <log4cpp/Layout.hh>
#include <log4cpp/PatternLayout.hh>

#include <string>

class CLogLineLayout : public log4cpp::Layout {
 public:
  CLogLineLayout();
  std::string format(const log4cpp::LoggingEvent& event) override;

 private:
  log4cpp::PatternLayout m_rest;  // what follows the time
};
