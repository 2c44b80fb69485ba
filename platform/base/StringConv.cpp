// Conversions between CString (code page 936) and CStringW, kept apart from String.cpp so
// that a program using only 8-bit text does not pull in the code-page tables.
#include "platform/base/String.h"

// Declared here by hand with the Win32 signatures; both take an explicit source length and return
// the number of units written, or 0 on failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

namespace {

// Converts in two passes: a call without a buffer returns the size needed, then the string's own
// buffer is filled. As the length is passed explicitly, n counts no terminator. Null, empty or
// unconvertible input gives an empty string.
CStringW Widen(const char* s, int len) {
  CStringW out;
  if (!s || len <= 0) return out;
  int n = MultiByteToWideChar(0, 0, s, len, nullptr, 0);
  if (n <= 0) return out;
  n = MultiByteToWideChar(0, 0, s, len, out.GetBuffer(n), n);
  // The length must be set here, since the conversion writes straight into the buffer; a failed
  // second pass leaves it 0.
  out.ReleaseBuffer(n > 0 ? n : 0);
  return out;
}

CString Narrow(const char16_t* s, int len) {
  CString out;
  if (!s || len <= 0) return out;
  int n = WideCharToMultiByte(0, 0, s, len, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return out;
  n = WideCharToMultiByte(0, 0, s, len, out.GetBuffer(n), n, nullptr, nullptr);
  out.ReleaseBuffer(n > 0 ? n : 0);
  return out;
}

}  // namespace

template <>
CStringT<char>::CStringT(const CStringT<char16_t>& other) : CStringT(Narrow(other.GetString(), other.GetLength())) {}
template <>
CStringT<char>::CStringT(const char16_t* other) : CStringT(Narrow(other, static_cast<int>(WcsLen(other)))) {}
template <>
CStringT<char16_t>::CStringT(const CStringT<char>& other) : CStringT(Widen(other.GetString(), other.GetLength())) {}
// strlen must not see a null pointer, so null becomes length 0.
template <>
CStringT<char16_t>::CStringT(const char* other)
    : CStringT(Widen(other, other ? static_cast<int>(std::strlen(other)) : 0)) {}
