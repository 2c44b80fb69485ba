// Points in time as the program stores and sends them: local time (the marketplace's GMT+8,
// platform/base/SystemTime.h) written
// "%04d-%02d-%02d %02d:%02d:%02d" (19 characters) and read with "%d-%d-%d %d:%d:%d", and the
// little calendar arithmetic of the weekly meters. Stateless; any thread.
#pragma once

#include <cstdint>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// The current local time as a time text.
CString GetNowTimeString();
void GetNowTimeString(CString& out);
// The time text of now + n seconds.
CString GetFutureTimeString(int32_t n);
// Seconds since 1970 of now + n.
int64_t GetTimeAfter(int32_t n);
// The local time a text names, in seconds since 1970 (low 32 bits); NULL or a text shorter
// than 16 characters stands for the current time; missing fields count as 0 and
// out-of-range fields are normalised (month 13 is January of the next year).
int32_t ParseTimeString(const char* text);
// The same in full 64 bits, for times past 2038 (a list time far ahead).
int64_t ParseTimeString64(const char* text);
// A local SYSTEMTIME in seconds since 1970 (day of week and milliseconds ignored); 0 for NULL.
int32_t SystemTimeToTime(const SYSTEMTIME* st);
// Seconds since 1970 as a local time text.
CString FormatTime(uint32_t t);
// ParseTimeString(a) - ParseTimeString(b).
int32_t CompareTimeStrings(const char* a, const char* b);
// 0 (Sunday) to 6 (Saturday).
int DayOfWeek(int year, int month, int day);
// Day number in the proleptic Gregorian calendar, 1 January of year 1 being day 1.
int DaysSinceYearOne(int year, int month, int day);
