#pragma once
// Pieces of SQL text. Every text value placed into a statement goes through SqlQuote (or
// SqlEscape inside a '...' of a format), so a quote in a nick, a title or a reply value can
// never end the literal early.

#include "platform/base/String.h"

// The text with each single quote doubled, for use between the quotes of '%s'.
CString SqlEscape(const char* text);
// The text as a complete SQL string literal: '...' with its quotes doubled.
CString SqlQuote(const char* text);
// A copy of a statement with the content of every string literal replaced by "***", so a
// failing statement of the login database can be logged without its secrets.
CString SqlMaskLiterals(const char* sql);
// True when the text is an optional '-' followed by 1 to 19 digits (an item number or count).
bool SqlIsDecimal(const char* text);
