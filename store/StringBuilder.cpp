/*
 * Collects pieces with their running length, so the join can reserve its buffer once.
 */
#include "store/StringBuilder.h"

CStringBuilder& CStringBuilder::Append(const CString& text)
{
    m_pieces.push_back(text);
    m_length += static_cast<size_t>(text.GetLength());
    return *this;
}

CStringBuilder& CStringBuilder::AppendCStr(const char* text)
{
    if (text)
        Append(CString(text));
    return *this;
}

// Leaves the pieces in place, so more can be appended afterwards.
CString CStringBuilder::ToString() const
{
    CString out;
    out.Preallocate(static_cast<int>(m_length) + 1);
    for (const CString& piece : m_pieces)
        out += piece;
    return out;
}
