// CString (8-bit text in the GBK code page, as an MBCS program sees it) and CStringW
// (UTF-16), with the operations the program uses of MFC's string class.
//
// The 8-bit string is double-byte aware the way an MBCS build is: searching, replacing,
// trimming and case mapping step over GBK double-byte characters, so a trail byte that
// happens to equal '|' or '\\' is never taken for that character. Lengths and positions
// are in bytes (char) or UTF-16 units (char16_t), as in MFC.
#pragma once

#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/WinTypes.h"

// Lead bytes of code page 936: 0x81-0xFE. (0x80 is a single byte there.)
inline bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

template <typename T>
class CStringT {
 public:
  using XCHAR = T;
  using PCXSTR = const T*;
  using PXSTR = T*;
  static constexpr bool kMbcs = std::is_same_v<T, char>;

  CStringT() = default;
  CStringT(const CStringT&) = default;
  CStringT(CStringT&&) noexcept = default;
  CStringT& operator=(const CStringT&) = default;
  CStringT& operator=(CStringT&&) noexcept = default;
  CStringT(PCXSTR s) { if (s) s_ = s; }  // NOLINT: implicit as in MFC
  CStringT(PCXSTR s, int n) { if (s && n > 0) s_.assign(s, static_cast<size_t>(n)); }
  explicit CStringT(T ch, int repeat = 1) { if (repeat > 0) s_.assign(static_cast<size_t>(repeat), ch); }
  CStringT(const std::basic_string<T>& s) : s_(s) {}  // NOLINT
  CStringT(std::basic_string_view<T> s) : s_(s) {}    // NOLINT
  // Conversion from the other width through code page 936 (defined in StringConv.cpp).
  using OtherChar = std::conditional_t<kMbcs, char16_t, char>;
  explicit CStringT(const CStringT<OtherChar>& other);
  explicit CStringT(const OtherChar* other);

  CStringT& operator=(PCXSTR s) { if (s) s_ = s; else s_.clear(); return *this; }
  CStringT& operator=(T ch) { s_.assign(1, ch); return *this; }

  // --- access --------------------------------------------------------------------------
  int GetLength() const { return static_cast<int>(s_.size()); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  PCXSTR GetString() const { return s_.c_str(); }
  operator PCXSTR() const { return s_.c_str(); }  // NOLINT: MFC's LPCTSTR conversion
  T GetAt(int i) const { return s_[static_cast<size_t>(i)]; }
  T operator[](int i) const { return s_[static_cast<size_t>(i)]; }
  void SetAt(int i, T ch) { s_[static_cast<size_t>(i)] = ch; }
  const std::basic_string<T>& str() const { return s_; }
  std::basic_string<T>& str() { return s_; }

  // Raw buffer of at least minLength characters (plus terminator). ReleaseBuffer(-1) takes
  // the length up to the first terminator, as MFC does.
  PXSTR GetBuffer(int minLength = 0);
  PXSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
  void Preallocate(int length) { s_.reserve(static_cast<size_t>(length)); }
  void FreeExtra() { s_.shrink_to_fit(); }
  void Truncate(int length) { if (length >= 0 && static_cast<size_t>(length) < s_.size()) s_.resize(static_cast<size_t>(length)); }

  // --- appending -----------------------------------------------------------------------
  CStringT& operator+=(const CStringT& s) { s_ += s.s_; return *this; }
  CStringT& operator+=(PCXSTR s) { if (s) s_ += s; return *this; }
  CStringT& operator+=(T ch) { s_ += ch; return *this; }
  void Append(PCXSTR s) { if (s) s_ += s; }
  void Append(PCXSTR s, int n) { if (s && n > 0) s_.append(s, static_cast<size_t>(n)); }
  void Append(const CStringT& s) { s_ += s.s_; }
  void AppendChar(T ch) { s_ += ch; }

  // --- comparison ----------------------------------------------------------------------
  int Compare(PCXSTR s) const;
  int CompareNoCase(PCXSTR s) const;
  int Collate(PCXSTR s) const { return Compare(s); }
  int CollateNoCase(PCXSTR s) const { return CompareNoCase(s); }

  // --- extraction ----------------------------------------------------------------------
  CStringT Mid(int first) const { return Mid(first, GetLength() - (first < 0 ? 0 : first)); }
  CStringT Mid(int first, int count) const;
  CStringT Left(int count) const;
  CStringT Right(int count) const;
  CStringT SpanIncluding(PCXSTR charSet) const;
  CStringT SpanExcluding(PCXSTR charSet) const;
  CStringT Tokenize(PCXSTR delims, int& start) const;

  // --- searching -----------------------------------------------------------------------
  int Find(T ch, int start = 0) const;
  int Find(PCXSTR sub, int start = 0) const;
  int ReverseFind(T ch) const;
  int FindOneOf(PCXSTR charSet) const;

  // --- changing ------------------------------------------------------------------------
  int Replace(T oldCh, T newCh);
  int Replace(PCXSTR oldText, PCXSTR newText);
  int Remove(T ch);
  int Insert(int index, T ch);
  int Insert(int index, PCXSTR s);
  int Delete(int index, int count = 1);
  CStringT& MakeUpper();
  CStringT& MakeLower();
  CStringT& MakeReverse();
  CStringT& Trim() { return TrimRight().TrimLeft(); }
  CStringT& Trim(T ch) { return TrimRight(ch).TrimLeft(ch); }
  CStringT& Trim(PCXSTR set) { return TrimRight(set).TrimLeft(set); }
  CStringT& TrimLeft();
  CStringT& TrimLeft(T ch);
  CStringT& TrimLeft(PCXSTR set);
  CStringT& TrimRight();
  CStringT& TrimRight(T ch);
  CStringT& TrimRight(PCXSTR set);

  // --- formatting (8-bit only) -----------------------------------------------------------
  // printf formats; "%I64d"/"%I64u"/"%I64x" are accepted as the 64-bit forms. The
  // constraint is spelled out (clang finds no kMbcs in a definition outside the class).
  __attribute__((format(printf, 2, 3))) void Format(const char* fmt, ...)
    requires std::is_same_v<T, char>;
  __attribute__((format(printf, 2, 3))) void AppendFormat(const char* fmt, ...)
    requires std::is_same_v<T, char>;
  void FormatV(const char* fmt, va_list args)
    requires std::is_same_v<T, char>;
  void AppendFormatV(const char* fmt, va_list args)
    requires std::is_same_v<T, char>;

  // Length in characters of the character at byte offset i (2 for a GBK pair).
  int CharSizeAt(size_t i) const;

 private:
  bool InSet(PCXSTR set, size_t i, int n) const;
  // Drop the leading / trailing characters (offset, size) for which trim(i, n) holds.
  template <typename Pred>
  CStringT& TrimLeftWhere(Pred trim);
  template <typename Pred>
  CStringT& TrimRightWhere(Pred trim);
  std::basic_string<T> s_;
};

using CString = CStringT<char>;
using CStringA = CStringT<char>;
using CStringW = CStringT<char16_t>;

// Length of a zero-terminated UTF-16 text.
inline size_t WcsLen(const char16_t* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

template <typename T>
inline CStringT<T> operator+(const CStringT<T>& a, const CStringT<T>& b) {
  CStringT<T> r(a);
  r += b;
  return r;
}
template <typename T>
inline CStringT<T> operator+(const CStringT<T>& a, const T* b) {
  CStringT<T> r(a);
  r += b;
  return r;
}
template <typename T>
inline CStringT<T> operator+(const T* a, const CStringT<T>& b) {
  CStringT<T> r(a);
  r += b;
  return r;
}
template <typename T>
inline CStringT<T> operator+(const CStringT<T>& a, T b) {
  CStringT<T> r(a);
  r += b;
  return r;
}
template <typename T>
inline CStringT<T> operator+(T a, const CStringT<T>& b) {
  CStringT<T> r(a);
  r += b;
  return r;
}

template <typename T>
inline bool operator==(const CStringT<T>& a, const CStringT<T>& b) { return a.str() == b.str(); }
template <typename T>
inline bool operator==(const CStringT<T>& a, const T* b) { return a.Compare(b) == 0; }
template <typename T>
inline bool operator==(const T* a, const CStringT<T>& b) { return b.Compare(a) == 0; }
template <typename T>
inline bool operator!=(const CStringT<T>& a, const CStringT<T>& b) { return !(a == b); }
template <typename T>
inline bool operator!=(const CStringT<T>& a, const T* b) { return !(a == b); }
template <typename T>
inline bool operator!=(const T* a, const CStringT<T>& b) { return !(b == a); }
template <typename T>
inline bool operator<(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) < 0; }
template <typename T>
inline bool operator>(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) > 0; }
template <typename T>
inline bool operator<=(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) <= 0; }
template <typename T>
inline bool operator>=(const CStringT<T>& a, const CStringT<T>& b) { return a.Compare(b) >= 0; }

template <typename T>
struct std::hash<CStringT<T>> {
  size_t operator()(const CStringT<T>& s) const noexcept { return std::hash<std::basic_string<T>>()(s.str()); }
};

// The conversions between the two widths (StringConv.cpp).
template <>
CStringT<char>::CStringT(const CStringT<char16_t>& other);
template <>
CStringT<char>::CStringT(const char16_t* other);
template <>
CStringT<char16_t>::CStringT(const CStringT<char>& other);
template <>
CStringT<char16_t>::CStringT(const char* other);

extern template class CStringT<char>;
extern template class CStringT<char16_t>;
