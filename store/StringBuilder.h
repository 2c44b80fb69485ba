#pragma once
// Assembles a long text from many pieces and joins them once at the end.

#include "platform/base/String.h"

#include <vector>

class CStringBuilder {
public:
    CStringBuilder& Append(const CString& text);
    CStringBuilder& AppendCStr(const char* text);  // null adds nothing
    CString ToString() const;

private:
    std::vector<CString> m_pieces;
    size_t m_length = 0;
};
