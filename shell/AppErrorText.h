#pragma once
// Small routines of the application that nothing calls yet: the error box, the walk over
// GBK text, and three helpers beside the buyer-data decryption. The system code page's text
// becomes UTF-8 through AnsiToUtf8 (foundation/CodePage.h).

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// "错误号:0x<error>\r\n错误描述:<the system's text>\r\n附加号:0x<extra>" (hexadecimal), as
// ShowErrorText puts it in its box titled "程序出错".
CString FormatErrorText(DWORD error, DWORD extra);
void ShowErrorText(DWORD error, DWORD extra);

// The next character of GBK text: a lead byte (0x81-0xFE) and its trail byte are one
// character. NULL at the end of the text.
const char* NextGbkChar(const char* text);
// The number of characters of GBK text.
int CountGbkChars(const char* text);

// Beside DecryptBuyerData: always 1; a copy of the text; the text encrypted with the
// seller's nick by the security client (unchanged when no secret is cached).
int BuyerDataAvailable();
CString CopyBuyerData(const char* text);
CString EncryptBuyerData(const char* text, int type, const char* nick);
