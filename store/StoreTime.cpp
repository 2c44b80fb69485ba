/*
 * Converts between the clock and local time texts through the C library's broken-down time.
 */
#include "store/StoreTime.h"

#include <cstdio>

CString StoreNowTimeText()
{
    time_t now = time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    CString s;
    s.Format("%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return s;
}

time_t StoreParseTimeText(const char* text)
{
    if (text == nullptr)
        return 0;
    struct tm t {};
    // A date alone is enough: the zeroed struct leaves the time at midnight.
    if (sscanf(text, "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec) < 3)
        return 0;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // Lets mktime work out whether daylight saving applies.
    t.tm_isdst = -1;
    time_t v = mktime(&t);
    return v == static_cast<time_t>(-1) ? 0 : v;
}
