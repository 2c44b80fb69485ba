#pragma once
// Property-list texts of items: "pid:vid" pairs joined by ';', property-name entries
// "pid:vid:pname:vname", and comma lists turned into the quoted list of an SQL IN clause.

#include "foundation/Tokenizer.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"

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

// Calls visit(number, entry, parts) for each whole "pid:vid:text" entry of a ';' list (a
// property-alias text, custom values, value remarks); entries of another shape are passed
// over, but number counts every entry from 1.
template <class Visit>
void ForEachPropsTriple(const char* text, Visit visit)
{
    CStringParser entries;
    int n = entries.Parse(text, PropsEntryFormat());
    for (int i = 0; i < n; ++i) {
        CStringParser parts;
        if (parts.Parse(entries.GetField(i), PropsPartFormat()) == 3)
            visit(i + 1, entries.GetField(i), parts);
    }
}
