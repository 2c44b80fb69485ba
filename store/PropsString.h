#pragma once
// Property-list texts of items: "pid:vid" pairs joined by ';', property-name entries
// "pid:vid:pname:vname", and comma lists turned into the quoted list of an SQL IN clause.

#include "platform/base/Collections.h"
#include "platform/base/String.h"

struct CStringParserFormat;

int SplitPropsString(const char* props, CStringArray& pids, CStringArray& vids);
int SplitPropsName(const char* propsName, CStringArray& pids, CStringArray& vids, CStringArray& pnames,
                   CStringArray& vnames);
// Keeps only well-formed pid:vid entries; 1 when something was dropped.
int CleanPropsString(CString& props);
CString QuoteCommaList(const char* list);
const char* NonNullStr(const char* text, const char* fallback);

// The tokenizer formats of these texts: ';' entries and ':' parts, '"' quotes, no escape,
// no collapsing, no empty field after a trailing separator, quotes removed.
const CStringParserFormat& PropsEntryFormat();
const CStringParserFormat& PropsPartFormat();
