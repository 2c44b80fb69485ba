/*
 * Splits list texts and joins them again without losing empty entries.
 */
#include "itemeditor/PropTexts.h"

CStringArray SplitKeepingEmpty(const CString& text, char separator)
{
    CStringArray pieces;
    int start = 0;
    for (;;) {
        int at = text.Find(separator, start);
        // The rest is added even when empty: "a;;b;" gives "a", "", "b" and "".
        if (at < 0) {
            pieces.Add(text.Mid(start));
            return pieces;
        }
        pieces.Add(text.Mid(start, at - start));
        start = at + 1;
    }
}

CString JoinTexts(const CStringArray& parts, const char* separator)
{
    CString text;
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) {
        // Tests the index, not the text, so an empty first piece keeps its separator.
        if (i)
            text += separator;
        text += parts[i];
    }
    return text;
}
