// Flat text lists, number texts, keyed values and identifiers, and the CString forms of the
// library's MD5, Base64, XML and JSON facilities.
#pragma once

#include <json/value.h>

#include <list>
#include <string>

#include "foundation/GoodsNumIID.h"
#include "foundation/XmlTree.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"

// Appends the pieces between separators (empty ones between adjacent separators and a
// leading one kept, none after a trailing separator); returns the array's count.
int SplitString(char separator, const CString& text, CStringArray& out);
// The same into a list, empty pieces skipped; returns the list's size.
int SplitToStdList(char separator, const char* text, std::list<std::string>& out);
// Whole ids in a comma-separated id list, whichever form the list has: "1001,1003" as the
// marketplace hands it out, ",1001,1003," as the category pickers write it, with blanks or
// empty entries. A changed list keeps its form (outer commas when it began with one, or was
// empty) and loses blanks and empty entries; a list left without ids becomes empty. Each
// returns TRUE when the list changed; an unchanged list is left exactly as it was.
BOOL AddIdToList(CString& list, const char* id);
BOOL RemoveIdFromList(CString& list, const char* id);
int StringArrayToULongArray(const CStringArray& in, CDWordArray& out);
int SumCommaList(const CString& text);
void RemoveBlankStrings(CStringArray& strings);
int ParseNumIIDArray(const CStringArray& in, CArray<CGoodsNumIID>& out);
CString JoinNumIIDs(const CArray<CGoodsNumIID>& ids);
CString& JoinNumIIDs(CString& out, const CArray<CGoodsNumIID>& ids);

// Prices are decimal yuan; both compute exactly on the decimal digits (no binary floating
// point), rounding half away from zero.
CString MinPositivePrice(const CString& prices);  // "%.2f" of the smallest positive price
CString PriceToFen(const char* price);            // whole fen

// Keeps at most `digits` digits of the run after the first point; what follows them (a unit)
// stays.
void TruncateDecimals(CString& text, int digits);
bool IsIntegerString(const CString& text);
bool IsHexString(const CString& text);
CString EscapeCsvQuotes(const CString& text);

// Three texts in one heap record, handed from the maker to a receiver that deletes it
// (picture categories travel so: parent_id, picture_category_id, picture_category_name).
struct CStringTriple {
  CString first;
  CString second;
  CString third;
};

// Values of key:value pairs in a ';'-separated text (double quotes protect separators).
CString GetPropValue(const char* props, const char* key, int occurrence = 0);
int GetPropValues(const char* props, const char* key, CStringArray& out);
CString LookupParallelListValue(const CString& values, const CString& keys, const CString& key);

// 32 upper-case hex digits, no separators.
CString CreateGuidString();
CString Base64EncodeString(const char* bytes, int count = -1);
CString Base64DecodeString(const char* text);
// The decoded bytes followed by one NUL; the length is the decoded count plus one.
CString Base64DecodeToBuffer(const char* text);
CString GetMD5String(const char* text);
CString GetFileMD5String(const char* path);
// The element, its subtree and its following siblings as XML without declaration.
CString XmlTreeToString(const tag_XMLElement* node);
// The element and its subtree alone, as one XML document without declaration.
CString XmlElementToString(const tag_XMLElement* node);

// Sets object[name] to the text with stray backslashes made spaces; nothing for an empty text.
void JsonSetString(Json::Value& object, const char* name, const char* text);
void JsonSetValue(Json::Value& object, const char* name, const Json::Value& value);
