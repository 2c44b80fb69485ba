// The program log: one text file per start under "<program folder>log/", written through
// log4cpp's root category from any thread.
//
// Priorities are log4cpp's (smaller is more severe): the start and close banners at 0 pass
// every threshold, CRIT (200) start-up facts, ERROR (300) failures, INFO (600) every
// marketplace request and reply. A line is written when its priority is at most the
// threshold given to Open (the settings' [log] level, 300 by default; above 700 counts as
// 700). The file rolls over at 10 MiB into one backup. It is readable by its owner only
// (0600): request and reply texts in it may carry a seller's data.
//
// The members are static so that callers may write CProgramLog::Error(...) or use the one
// program-wide object g_ProgramLog.
#pragma once

#include "platform/base/String.h"

class CProgramLog {
 public:
  // Opens the log file (NULL or empty: the time-stamped file in the program folder's log/,
  // folders created first) with the threshold; always 1.
  static int Open(const char* fileName, int threshold);
  // Writes the close banner and shuts log4cpp down; nothing is written after it.
  static void Close();

  static void Crit(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void ErrorText(const CString& text);
  static void InfoText(const CString& text);
  static bool IsInfoEnabled();

  // The path of the file the last Open chose (GBK), for tests and the about box.
  static CString GetFilePath();
};

extern CProgramLog g_ProgramLog;
