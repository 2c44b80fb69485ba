#pragma once
// The list texts of the property grids: ';' chains and ',' lists whose empty entries count.
#include "platform/base/Collections.h"
#include "platform/base/String.h"

// The pieces between separators, empty ones (also one after a trailing separator) included;
// an empty text is one empty piece.
CStringArray SplitKeepingEmpty(const CString& text, char separator);
CString JoinTexts(const CStringArray& parts, const char* separator);
