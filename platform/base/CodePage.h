// Code-page conversions as Windows' MultiByteToWideChar / WideCharToMultiByte do them.
//
// Supported code pages: 936 (GBK, the program's ANSI code page; CP_ACP, CP_OEMCP and
// CP_THREAD_ACP all mean 936 here) and CP_UTF8. Behaviour without flags is Windows':
//  - flags: UTF-8 takes only MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS (others give
//    ERROR_INVALID_FLAGS); 936 accepts the composition flags and ignores them (its text is
//    precomposed).
//  - counts: a byte count of -1 converts up to and including the NUL and counts it; a count
//    of 0 is ERROR_INVALID_PARAMETER; an output size of 0 asks for the needed size; an output
//    buffer that is too small gives 0 and ERROR_INSUFFICIENT_BUFFER.
//  - 936 -> UTF-16: a GBK double-byte character is one UTF-16 unit; a lead byte without a
//    trail byte (0x40-0x7E, 0x80-0xFE) after it becomes '?'. A lead byte is never joined
//    with a byte that cannot be a trail byte, so a stray lead byte never swallows the NUL
//    or an ASCII character after it.
//  - UTF-16 -> 936: each UTF-16 unit without a character in 936 becomes the default
//    character '?' (so a character outside the BMP becomes "??"); no best-fit guessing.
//  - UTF-8 -> UTF-16: each ill-formed part becomes U+FFFD; UTF-16 -> UTF-8: a lone
//    surrogate becomes U+FFFD.
//
// Where code page 936 and glibc's GBK differ, 936 is followed (our table is glibc's GBK
// with these points pinned):
//  - the single byte 0x80 is the euro sign U+20AC, and U+20AC converts back to 0x80;
//  - the single byte 0xFF is U+F8F5 (private use), and back;
//  - every double-byte cell without a GBK character has a private-use character, as in 936:
//    the user-defined areas AAA1-AFFE, F8A1-FEFE and A140-A7A0 are U+E000-U+E765 by position,
//    the 255 other unassigned cells (A2AB, A6D9, A8BC, A8BF, A989, FE50-FEA0, ...) are
//    U+E766-U+E864 in code order. So every lead byte with a trail byte is one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/WinTypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_GBK 936
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define ERROR_INVALID_FLAGS 1004L

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);

// The process's ANSI code page: always 936.
UINT GetACP();
UINT GetOEMCP();

// Whether the byte can start a double-byte character in code page 936 (0x81-0xFE).
BOOL IsDBCSLeadByte(BYTE TestChar);
// Whether the byte can end a double-byte character in code page 936 (0x40-0x7E, 0x80-0xFE).
bool IsGbkTrailByte(unsigned char c);
// The 936 text as MultiByteToWideChar reads it, kept in 936: each lead byte without a trail
// byte after it becomes '?', as the conversion makes it. The string class steps over a lead
// byte together with whatever byte follows it, as an MBCS program's does; a text searched for
// its quotes, TABs or line ends before it is written in UTF-16 is made whole first, so that
// what the search sees is what the file gets.
std::string WholeGbkCharacters(std::string_view text);

// The bytes that MultiByteToWideChar(CP_UTF8) reads as one piece at s (n bytes there; 0 for
// n 0): a well-formed character whole, the well-formed start of a character cut short
// together (one U+FFFD), any other byte alone (one U+FFFD each). A text cut only after such
// pieces converts piece by piece exactly as it converts whole.
size_t Utf8UnitLength(const unsigned char* s, size_t n);
