#pragma once
// Upverk's settings: built-in defaults that "upverk.ini" beside the program may override.
// Merchora passes the update list's address on the command line; the rest is read here.

#include <cstdint>

#include "platform/base/String.h"

#define UPVERK_INI_NAME "upverk.ini"

struct CUpverkSettings {
  // The vendor's update file list, used when the command line names none.
  CString listAddress = "https://www.merchora.net/soft/update/filelist.xml";
  // PEM file of the certificate authorities trusted for the vendor's server (a path
  // relative to the program folder, or absolute); empty: the system's store.
  CString caFile;
  // Longest time without a byte moving before a transfer fails.
  uint32_t inactivityMs = 60000;
  // Longest reply accepted, the list or one file (below 4 GB: progress counts a file's
  // bytes in 32 bits).
  uint64_t maxReplyBytes = 1024ull * 1024 * 1024;

  // [upverk] listurl, cafile, timeout (seconds) and maxbytes of "<folder>upverk.ini".
  static CUpverkSettings FromIni(const CString& programFolder);
};
