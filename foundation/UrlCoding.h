// Percent-encoding, query values, HTML entities and marketplace addresses, on 8-bit text
// (GBK or UTF-8 bytes, as the caller chooses; nothing here converts code pages except the
// numeric entity decoder, which writes its character in GBK).
#pragma once

#include <string>

#include "platform/base/String.h"

// Every byte outside 0-9 A-Z a-z _ ' ( ) * - . becomes %XX (upper-case hex).
CString UrlEncode(const char* text);
// Every valid %XX becomes its byte; '+' and malformed escapes are copied.
CString UrlDecode(const char* text);
// The value of the first pair in "name=value<sep>name=value..." whose name is exactly `name`.
CString GetKeyValue(const char* text, const char* name, char separator);

// & < > " ' as entities, the ampersand first.
CString HtmlEntityEncode(const CString& text);
// &lt; &gt; &quot; &apos; &amp; &nbsp; (a space), the other named entities of HTML 4 and
// &#xHEX; decoded; the character of a named or numeric entity is written in GBK ('?' where
// GBK has none); any other '&' is copied.
std::string HtmlEntityDecode(const char* text);
CString HtmlEntityDecodeCString(const char* text);
// 1 when some '&' starts one of the entities above.
int ContainsHtmlEntity(const char* text);

// Finds the item number (?id=, &id=, ?item_num_id=) or the 32-character item key
// (?item_id=, /item_detail-0db...) of an item page address; 1 when one form was found.
int GetNumIIDFromUrl(const CString& url, CString& numIid, CString& itemKey);
// The item number alone, empty when the address names none.
CString GetNumIIDFromUrl(const CString& url);
// The path of a marketplace picture address after "/uploaded/" or "/imgextra/".
CString GetImagePathFromUrl(const char* url);
