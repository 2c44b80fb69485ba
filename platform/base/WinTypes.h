// Scalar types, handles and constants of the Win32 interface as the program uses them.
// WPARAM, LPARAM, LRESULT and the pointer-sized types are pointer-sized; "32-bit" values
// are int32_t / uint32_t, never long.
#pragma once

#include <cstddef>
#include <cstdint>

// A 32-bit integer, not bool: any nonzero value counts as true, so test against FALSE or zero
// rather than comparing with TRUE.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
// uint32_t because unsigned long has 64 bits on 64-bit Linux, which would change structure layouts
// and wrap-around.
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int64_t __int64;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
// One UTF-16 unit. wchar_t has 32 bits on Linux, so L"" literals and the wcs functions do not fit
// this type; u"" literals do.
typedef char16_t WCHAR;
// Text is 8-bit by default; LPTSTR and LPCTSTR below must keep matching this choice.
typedef char TCHAR;
typedef uint8_t UCHAR;
typedef float FLOAT;
typedef void VOID;
typedef int32_t HRESULT;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;

// Pointer-sized so that a message parameter can carry an address; storing one in an int or DWORD
// would cut it on 64-bit systems.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef void* PVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* PLONG;
typedef BOOL* LPBOOL;

// Opaque handles. Each kind is a distinct pointer type so that the compiler keeps them
// apart; the values are keys into the platform's handle tables, never real pointers.
#define MERCHORA_DECLARE_HANDLE(name) \
  struct name##__ {                   \
    int unused;                       \
  };                                  \
  typedef struct name##__* name

// As a plain void*, it accepts the typed handles below without a cast, so the compiler does not
// catch a mix-up here; the way back needs a cast.
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
MERCHORA_DECLARE_HANDLE(HWND);
MERCHORA_DECLARE_HANDLE(HINSTANCE);
MERCHORA_DECLARE_HANDLE(HICON);
MERCHORA_DECLARE_HANDLE(HMENU);
MERCHORA_DECLARE_HANDLE(HFONT);
MERCHORA_DECLARE_HANDLE(HBITMAP);
MERCHORA_DECLARE_HANDLE(HBRUSH);
MERCHORA_DECLARE_HANDLE(HPEN);
MERCHORA_DECLARE_HANDLE(HRGN);
MERCHORA_DECLARE_HANDLE(HDC);
MERCHORA_DECLARE_HANDLE(HCURSOR);
MERCHORA_DECLARE_HANDLE(HIMAGELIST);
MERCHORA_DECLARE_HANDLE(HTREEITEM);
MERCHORA_DECLARE_HANDLE(HKEY);
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// All bits set, so a null test does not catch it: code must compare with this value where a call
// reports failure this way.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu

// Returns an unsigned half: a coordinate of -5 packed into it reads as 65531 until cast to SHORT.
// static_cast takes integers here, so a pointer needs its own cast first.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// Each half is cut to 16 bits before joining, so a negative low part cannot spill over the high
// one: MAKELONG(-1, 2) is 0x0002FFFF.
#define MAKELONG(a, b) \
  (static_cast<LONG>(static_cast<WORD>(a) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// Passing through DWORD stops sign extension on 64-bit systems: MAKEWPARAM(0, 0x8000) is
// 0x80000000, not 0xFFFFFFFF80000000.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKEWORD(a, b) (static_cast<WORD>(static_cast<BYTE>(a) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))

// HRESULT values the program tests.
#define S_OK static_cast<HRESULT>(0)
// Positive, so SUCCEEDED accepts it; compare with S_OK where the two must be told apart.
#define S_FALSE static_cast<HRESULT>(1)
// The cast to the signed HRESULT makes the top bit the sign, which is what SUCCEEDED and FAILED
// test.
#define E_FAIL static_cast<HRESULT>(0x80004005u)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057u)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#define E_NOTIMPL static_cast<HRESULT>(0x80004001u)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

// GetLastError codes the program and the platform use.
#define ERROR_SUCCESS 0L
#define NO_ERROR 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_DISK_FULL 112L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_LOCK_VIOLATION 33L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_MORE_DATA 234L
#define WAIT_TIMEOUT_ERROR 258L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_TIMEOUT 1460L
#define ERROR_ABANDONED_WAIT_0 735L

struct POINT {
  LONG x;
  LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
  LONG cx;
  LONG cy;
};
typedef SIZE* LPSIZE;

// By Win32 convention right and bottom lie just outside the rectangle, so the width is right -
// left.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

// Two 32-bit halves give only 4-byte alignment; join them by shifting rather than reading through
// an int64_t pointer.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

// The halves overlay QuadPart, with LowPart first as a little-endian machine needs. HighPart
// carries the sign: QuadPart -1 reads as LowPart 0xFFFFFFFF and HighPart -1.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  };
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};
typedef LARGE_INTEGER* PLARGE_INTEGER;

union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// The header of every block posted through an I/O completion port, and the position
// argument of file reads and writes.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  union {
    struct {
      // The two halves of a 64-bit file position: 5 GiB is OffsetHigh 1 and Offset 0x40000000.
      // Pointer shares these bytes, so writing one overwrites the other.
      DWORD Offset;
      DWORD OffsetHigh;
    };
    PVOID Pointer;
  };
  HANDLE hEvent;
};
typedef OVERLAPPED* LPOVERLAPPED;

// Needs a real array. An array parameter has decayed to a pointer, and the result is then the
// pointer's size divided by the element's.
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
