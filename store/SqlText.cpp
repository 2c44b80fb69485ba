/*
 * Builds and reads SQL text character by character, relying on the rule that a quote inside a
 * literal is written twice: SqlQuote wraps what SqlEscape has doubled, and SqlMaskLiterals uses
 * the same rule to find where a literal ends.
 */
#include "store/SqlText.h"

CString SqlEscape(const char* text)
{
    CString out;
    if (text == nullptr)
        return out;
    for (const char* p = text; *p; ++p) {
        out += *p;
        if (*p == '\'')
            out += '\'';
    }
    return out;
}

CString SqlQuote(const char* text)
{
    // Null gives '', an empty literal and not the SQL null.
    CString out("'");
    out += SqlEscape(text);
    out += '\'';
    return out;
}

CString SqlMaskLiterals(const char* sql)
{
    CString out;
    if (sql == nullptr)
        return out;
    bool inLiteral = false;
    for (const char* p = sql; *p; ++p) {
        if (!inLiteral) {
            out += *p;
            if (*p == '\'') {
                inLiteral = true;
                out += "***";
            }
        } else if (*p == '\'') {
            // Looking one character ahead makes 'O''Brien' a single literal, masked as '***'.
            if (p[1] == '\'') {
                ++p;  // a doubled quote stays inside the literal
            } else {
                inLiteral = false;
                out += '\'';
            }
        }
    }
    // Closes a literal that the statement left open.
    if (inLiteral)
        out += '\'';
    return out;
}

bool SqlIsDecimal(const char* text)
{
    if (text == nullptr)
        return false;
    if (*text == '-')
        ++text;
    int digits = 0;
    for (; *text; ++text, ++digits) {
        if (*text < '0' || *text > '9')
            return false;
    }
    // Empty text and a lone '-' fail with zero digits; the largest signed 64-bit integer has 19.
    return digits > 0 && digits <= 19;
}
