/*
 * Builds the settings from the defaults and the ini file, keeping the default where a number is
 * missing or out of range.
 */
#include "updater/UpverkSettings.h"

#include <cstdlib>

#include "platform/base/Profile.h"

namespace {

CString ReadText(const char* key, const CString& fallback, const CString& ini) {
  char value[2048] = {0};
  GetPrivateProfileString("upverk", key, fallback, value, sizeof value, ini);
  return value;
}

}  // namespace

CUpverkSettings CUpverkSettings::FromIni(const CString& programFolder) {
  CUpverkSettings s;
  CString ini = programFolder + UPVERK_INI_NAME;
  s.listAddress = ReadText("listurl", s.listAddress, ini);
  s.caFile = ReadText("cafile", s.caFile, ini);
  if (!s.caFile.IsEmpty() && s.caFile[0] != '/') s.caFile = programFolder + s.caFile;
  // A timeout of 30 gives 30000 ms; 0 or more than 3600 keeps the default.
  UINT seconds = GetPrivateProfileInt("upverk", "timeout", int(s.inactivityMs / 1000), ini);
  if (seconds > 0 && seconds <= 3600) s.inactivityMs = seconds * 1000;
  CString bytes = ReadText("maxbytes", "", ini);
  // Text without a leading number reads as 0 and keeps the default.
  uint64_t cap = bytes.IsEmpty() ? 0 : strtoull(bytes, nullptr, 10);
  if (cap > 0 && cap < 0xFFFFFFFFull) s.maxReplyBytes = cap;
  return s;
}
