/*
 * Splits, filters and quotes the property lists of items. SplitPropsString scans the raw text
 * itself, while SplitPropsName and CleanPropsString cut it with CStringParser, first into entries
 * and then into parts, using the two shared formats. Both splitters size the arrays for the
 * entries found, fill them from the front and return how many they stored, so callers must go by
 * the result and not by the array size.
 */
#include "store/PropsString.h"

#include "foundation/Tokenizer.h"

#include <cstring>

const CStringParserFormat& PropsEntryFormat()
{
    static const CStringParserFormat f = CStringParserFormat().Init(';', '"', 0, 0, 1, 0);
    return f;
}

const CStringParserFormat& PropsPartFormat()
{
    static const CStringParserFormat f = CStringParserFormat().Init(':', '"', 0, 0, 1, 0);
    return f;
}

int SplitPropsString(const char* props, CStringArray& pids, CStringArray& vids)
{
    if (props == nullptr)
        return 0;
    // First pass: the non-empty entries.
    int count = 0;
    // This count is an upper bound, since entries without a colon are counted but not stored:
    // "1:2;;3;4:5" counts 3 and stores 2.
    for (const char* p = props; *p;) {
        const char* semi = strchr(p, ';');
        if (semi == p) {
            ++p;
            continue;
        }
        ++count;
        if (semi == nullptr)
            break;
        p = semi + 1;
    }
    if (count == 0)
        return 0;
    pids.SetSize(count);
    vids.SetSize(count);
    int stored = 0;
    for (const char* p = props; *p && stored < count;) {
        const char* semi = strchr(p, ';');
        size_t len = semi ? static_cast<size_t>(semi - p) : strlen(p);
        if (len > 0) {
            // The search stops at the entry's end, or "3" in "3;4:5" would take the next entry's
            // colon. Only the first colon splits: "1:2:3" gives vid "2:3".
            const char* colon = static_cast<const char*>(memchr(p, ':', len));
            if (colon) {
                pids[stored] = CString(p, static_cast<int>(colon - p));
                vids[stored] = CString(colon + 1, static_cast<int>(p + len - colon - 1));
                ++stored;
            }
        }
        if (semi == nullptr)
            break;
        p = semi + 1;
    }
    return stored;
}

int SplitPropsName(const char* propsName, CStringArray& pids, CStringArray& vids, CStringArray& pnames,
                   CStringArray& vnames)
{
    CStringParser entries;
    int n = entries.Parse(propsName, PropsEntryFormat());
    if (n <= 0)
        return 0;
    pids.SetSize(n);
    vids.SetSize(n);
    pnames.SetSize(n);
    vnames.SetSize(n);
    int stored = 0;
    for (int i = 0; i < n; ++i) {
        CStringParser parts;
        if (parts.Parse(entries.GetField(i), PropsPartFormat()) != 4)
            continue;
        pids[stored] = parts.GetField(0);
        vids[stored] = parts.GetField(1);
        pnames[stored] = parts.GetField(2);
        vnames[stored] = parts.GetField(3);
        ++stored;
    }
    return stored;
}

int CleanPropsString(CString& props)
{
    CStringParser entries;
    int n = entries.Parse(props, PropsEntryFormat());
    CString kept;
    bool dropped = false;
    for (int i = 0; i < n; ++i) {
        const char* entry = entries.GetField(i);
        if (entry == nullptr || *entry == '\0')
            continue;
        CStringParser parts;
        if (parts.Parse(entry, PropsPartFormat()) != 2) {
            dropped = true;
            continue;
        }
        if (!kept.IsEmpty())
            kept += ';';
        kept += entry;
    }
    // Empty entries alone do not count as dropped: "1:2;;3:4" stays as it is, while "1:2;;3"
    // becomes "1:2".
    if (!dropped)
        return 0;
    props = kept;
    return 1;
}

CString QuoteCommaList(const char* list)
{
    // The outer quotes are added here, so a,b'c becomes 'a','b''c' and a null or empty list
    // becomes ''.
    CString out("'");
    for (const char* p = list ? list : ""; *p; ++p) {
        if (*p == ',')
            out += "','";
        else if (*p == '\'')
            out += "''";
        else
            out += *p;
    }
    out += '\'';
    return out;
}

const char* NonNullStr(const char* text, const char* fallback)
{
    return text ? text : fallback;
}
