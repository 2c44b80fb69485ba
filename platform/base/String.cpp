/*
 * Carries out the string operations for 8-bit GBK and UTF-16 text over one std::basic_string.
 * Searching, trimming, case mapping and replacing walk forwards by CharSizeAt, which makes a GBK
 * pair one unit and is 1 for UTF-16, so a walk has to begin at a character's first byte. Tests
 * against a set of characters go through InSet, the trims through two shared walkers that take a
 * predicate, and the formatting through AppendFormatted. The instantiations at the end provide
 * both widths to the rest of the program.
 */
#include "platform/base/String.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

template <typename T>
bool IsAsciiSpace(T c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Independent of the process locale, so bytes from 0x80 up pass unchanged.
template <typename T>
T AsciiLower(T c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<T>(c - 'A' + 'a') : c;
}

template <typename T>
T AsciiUpper(T c) {
  return (c >= 'a' && c <= 'z') ? static_cast<T>(c - 'a' + 'A') : c;
}

// A null pointer has length 0, which lets the callers treat it as empty text.
template <typename T>
size_t Len(const T* s) {
  if constexpr (std::is_same_v<T, char>)
    return s ? std::strlen(s) : 0;
  else
    return WcsLen(s);
}

// MSVC's 64-bit length prefix "I64" becomes "ll"; everything else passes unchanged.
std::string TranslateFormat(const char* fmt) {
  // Flags, width and precision are copied first, so that the prefix is found behind them:
  // "%08I64x" becomes "%08llx".
  std::string out;
  for (const char* p = fmt; *p; ++p) {
    out += *p;
    if (*p != '%') continue;
    ++p;
    // Both percent signs are consumed together, or the second would start a conversion: "%%I64d"
    // has to stay as it is.
    if (*p == '%') {
      out += '%';
      continue;
    }
    while (*p && std::strchr("-+ #0123456789.*", *p)) out += *p++;
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      out += "ll";
      p += 3;
    }
    // The format ended inside a conversion; going on would step the loop past the terminator.
    if (!*p) break;
    out += *p;
  }
  return out;
}

// Appends the printf-formatted text to the string.
void AppendFormatted(std::string& s, const char* fmt, va_list args) {
  if (!fmt) return;
  std::string f = TranslateFormat(fmt);
  // vsnprintf uses up the list it is given. The first try runs on a copy, so args is still fresh
  // for the second.
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, f.c_str(), copy);
  va_end(copy);
  if (n < 0) return;
  // n leaves out the terminator: 255 characters still fit into small, 256 need the vector of 257.
  if (static_cast<size_t>(n) < sizeof small) {
    s.append(small, static_cast<size_t>(n));
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), f.c_str(), args);
  s.append(big.data(), static_cast<size_t>(n));
}

}  // namespace

// i must be the first byte of a character: asked at the second byte of B0 A1, it would take A1 for
// a lead byte. A lead byte at the end of the string or before a NUL counts as a single character,
// so a walk does not step past the end.
template <typename T>
int CStringT<T>::CharSizeAt(size_t i) const {
  if constexpr (kMbcs) {
    if (i + 1 < s_.size() && IsGbkLeadByte(static_cast<unsigned char>(s_[i])) && s_[i + 1] != '\0')
      return 2;
  }
  return 1;
}

// Growing the buffer also grows the string: GetLength counts the padding until ReleaseBuffer sets
// the real length. A smaller minLength does not shorten the text.
template <typename T>
typename CStringT<T>::PXSTR CStringT<T>::GetBuffer(int minLength) {
  if (minLength > GetLength()) s_.resize(static_cast<size_t>(minLength));
  return s_.data();
}

template <typename T>
typename CStringT<T>::PXSTR CStringT<T>::GetBufferSetLength(int length) {
  s_.resize(static_cast<size_t>(length < 0 ? 0 : length));
  return s_.data();
}

template <typename T>
void CStringT<T>::ReleaseBuffer(int newLength) {
  size_t n;
  if (newLength < 0) {
    n = 0;
    while (n < s_.size() && s_[n] != T(0)) ++n;
  } else {
    // Limited to the present size, since anything beyond it was not part of the buffer handed out.
    n = std::min(static_cast<size_t>(newLength), s_.size());
  }
  s_.resize(n);
}

template <typename T>
int CStringT<T>::Compare(PCXSTR s) const {
  // A null s compares as empty text; the view then points at this string's terminator with length
  // 0.
  std::basic_string_view<T> a(s_), b(s ? s : &s_[s_.size()], Len(s));
  // Byte order as unsigned values, the order strcmp gives on Windows.
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // As signed char, the byte 0xB0 would be negative and sort before the ASCII letters instead of
    // after them.
    auto ca = static_cast<std::make_unsigned_t<T>>(a[i]);
    auto cb = static_cast<std::make_unsigned_t<T>>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // With equal beginnings the shorter text comes first: "ab" before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename T>
int CStringT<T>::CompareNoCase(PCXSTR s) const {
  size_t lb = Len(s);
  size_t n = std::min(s_.size(), lb);
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<std::make_unsigned_t<T>>(AsciiLower(s_[i]));
    auto cb = static_cast<std::make_unsigned_t<T>>(AsciiLower(s[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return s_.size() == lb ? 0 : (s_.size() < lb ? -1 : 1);
}

template <typename T>
CStringT<T> CStringT<T>::Mid(int first, int count) const {
  // A negative first becomes 0 without shortening count, so Mid(-2, 3) gives three characters.
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  int len = GetLength();
  if (first > len) first = len;
  // Compared with len - first because first + count could overflow. Mid(4, 10) of "abcdef" has 2
  // left and gives "ef".
  if (count > len - first) count = len - first;
  return CStringT(s_.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

template <typename T>
CStringT<T> CStringT<T>::Left(int count) const {
  return Mid(0, count);
}

template <typename T>
CStringT<T> CStringT<T>::Right(int count) const {
  if (count < 0) count = 0;
  int len = GetLength();
  if (count > len) count = len;
  return Mid(len - count, count);
}

// Tells whether the character of size n at offset i is in the set. Size and bytes must both agree,
// and the set is walked by characters as well, so neither half of a pair matches a single byte. A
// null set contains nothing.
template <typename T>
bool CStringT<T>::InSet(PCXSTR set, size_t i, int n) const {
  if (!set) return false;
  size_t setLen = Len(set);
  for (size_t k = 0; k < setLen;) {
    int m = 1;
    if constexpr (kMbcs) {
      if (k + 1 < setLen && IsGbkLeadByte(static_cast<unsigned char>(set[k]))) m = 2;
    }
    if (m == n && std::char_traits<T>::compare(set + k, s_.data() + i, static_cast<size_t>(n)) == 0) return true;
    k += static_cast<size_t>(m);
  }
  return false;
}

template <typename T>
CStringT<T> CStringT<T>::SpanIncluding(PCXSTR charSet) const {
  size_t i = 0;
  while (i < s_.size()) {
    int n = CharSizeAt(i);
    // With a null set the span ends at once and the result is empty; SpanExcluding then returns
    // the whole string.
    if (!InSet(charSet, i, n)) break;
    i += static_cast<size_t>(n);
  }
  return Left(static_cast<int>(i));
}

template <typename T>
CStringT<T> CStringT<T>::SpanExcluding(PCXSTR charSet) const {
  size_t i = 0;
  while (i < s_.size()) {
    int n = CharSizeAt(i);
    if (InSet(charSet, i, n)) break;
    i += static_cast<size_t>(n);
  }
  return Left(static_cast<int>(i));
}

// Runs of delimiters count as one, so no empty token comes out of the middle. For "a,,b" and ","
// the first call gives "a" and start 2, the second "b" and start 4, the third an empty string and
// start -1. Callers should test start for the end.
template <typename T>
CStringT<T> CStringT<T>::Tokenize(PCXSTR delims, int& start) const {
  if (start < 0 || start >= GetLength()) {
    start = -1;
    return CStringT();
  }
  size_t i = static_cast<size_t>(start);
  while (i < s_.size() && InSet(delims, i, CharSizeAt(i))) i += static_cast<size_t>(CharSizeAt(i));
  if (i >= s_.size()) {
    start = -1;
    return CStringT();
  }
  size_t j = i;
  while (j < s_.size() && !InSet(delims, j, CharSizeAt(j))) j += static_cast<size_t>(CharSizeAt(j));
  // Steps over the delimiter that ended the token by its own size, which is 2 for a GBK pair.
  start = static_cast<int>(j + (j < s_.size() ? CharSizeAt(j) : 0));
  return CStringT(s_.substr(i, j - i));
}

// start has to be a character's first byte, or the walk is out of step and may report a trail
// byte.
template <typename T>
int CStringT<T>::Find(T ch, int start) const {
  if (start < 0) start = 0;
  for (size_t i = static_cast<size_t>(start); i < s_.size(); i += static_cast<size_t>(CharSizeAt(i)))
    if (s_[i] == ch && CharSizeAt(i) == 1) return static_cast<int>(i);
  return -1;
}

template <typename T>
int CStringT<T>::Find(PCXSTR sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t n = Len(sub);
  // Empty text is found where the search starts, even at the very end of the string.
  if (n == 0) return start;
  if constexpr (kMbcs) {
    // memmem finds the candidates; one counts where a character begins (never at a GBK pair's
    // trail byte). The characters are walked once, only up to each candidate: a schema or a
    // reply of tens of kilobytes is searched at memmem's pace, not compared at every byte.
    size_t begins = static_cast<size_t>(start);
    for (size_t from = begins; from + n <= s_.size();) {
      const void* hit = memmem(s_.data() + from, s_.size() - from, sub, n);
      if (!hit) return -1;
      const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - s_.data());
      while (begins < at) begins += static_cast<size_t>(CharSizeAt(begins));
      if (begins == at) return static_cast<int>(at);
      // The hit lay inside a pair. Searching for "|" (7C) in B0 7C 7C, memmem first hits offset 1
      // while begins moves from 0 to 2; the search resumes at 2 and finds the real one there.
      from = at + 1;
    }
    return -1;
  } else {
    for (size_t i = static_cast<size_t>(start); i + n <= s_.size(); i += static_cast<size_t>(CharSizeAt(i)))
      if (std::char_traits<T>::compare(s_.data() + i, sub, n) == 0) return static_cast<int>(i);
    return -1;
  }
}

// Goes forwards and keeps the last hit: from the end, a byte equal to ch could not be told from
// the trail byte of a pair.
template <typename T>
int CStringT<T>::ReverseFind(T ch) const {
  int found = -1;
  for (size_t i = 0; i < s_.size(); i += static_cast<size_t>(CharSizeAt(i)))
    if (s_[i] == ch && CharSizeAt(i) == 1) found = static_cast<int>(i);
  return found;
}

template <typename T>
int CStringT<T>::FindOneOf(PCXSTR charSet) const {
  for (size_t i = 0; i < s_.size(); i += static_cast<size_t>(CharSizeAt(i)))
    if (InSet(charSet, i, CharSizeAt(i))) return static_cast<int>(i);
  return -1;
}

template <typename T>
int CStringT<T>::Replace(T oldCh, T newCh) {
  int count = 0;
  for (size_t i = 0; i < s_.size(); i += static_cast<size_t>(CharSizeAt(i))) {
    if (s_[i] == oldCh && CharSizeAt(i) == 1) {
      s_[i] = newCh;
      ++count;
    }
  }
  return count;
}

template <typename T>
int CStringT<T>::Replace(PCXSTR oldText, PCXSTR newText) {
  size_t n = Len(oldText);
  if (n == 0) return 0;
  std::basic_string<T> out;
  // A null newText removes the matches: the view is empty and only borrows a valid pointer from
  // oldText.
  std::basic_string_view<T> repl(newText ? newText : oldText + n, Len(newText));
  int count = 0;
  size_t i = 0;
  while (i < s_.size()) {
    // The scan goes on behind the match and never looks at inserted text, so replacing "a" with
    // "aa" comes to an end. Matches do not overlap: "aa" to "b" turns "aaa" into "ba" and counts
    // 1.
    if (i + n <= s_.size() && std::char_traits<T>::compare(s_.data() + i, oldText, n) == 0) {
      out += repl;
      i += n;
      ++count;
    } else {
      int m = CharSizeAt(i);
      out.append(s_, i, static_cast<size_t>(m));
      i += static_cast<size_t>(m);
    }
  }
  // Until here the string is unchanged, so oldText and newText may point into it.
  if (count) s_.swap(out);
  return count;
}

template <typename T>
int CStringT<T>::Remove(T ch) {
  std::basic_string<T> out;
  int count = 0;
  for (size_t i = 0; i < s_.size();) {
    int m = CharSizeAt(i);
    // A pair is copied whole even when its trail byte equals ch.
    if (m == 1 && s_[i] == ch)
      ++count;
    else
      out.append(s_, i, static_cast<size_t>(m));
    i += static_cast<size_t>(m);
  }
  s_.swap(out);
  return count;
}

// index is a byte position, limited to the string but not moved to a character's start, so the
// caller must not point into a pair.
template <typename T>
int CStringT<T>::Insert(int index, T ch) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  s_.insert(static_cast<size_t>(index), 1, ch);
  return GetLength();
}

template <typename T>
int CStringT<T>::Insert(int index, PCXSTR s) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  if (s) s_.insert(static_cast<size_t>(index), s);
  return GetLength();
}

template <typename T>
int CStringT<T>::Delete(int index, int count) {
  if (index < 0) index = 0;
  // erase stops at the end by itself, so a count that is too large deletes the rest.
  if (count > 0 && index < GetLength()) s_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

// Pairs are left out because GBK trail bytes can have the values of ASCII letters; changing one
// would make another character of it.
template <typename T>
CStringT<T>& CStringT<T>::MakeUpper() {
  for (size_t i = 0; i < s_.size(); i += static_cast<size_t>(CharSizeAt(i)))
    if (CharSizeAt(i) == 1) s_[i] = AsciiUpper(s_[i]);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::MakeLower() {
  for (size_t i = 0; i < s_.size(); i += static_cast<size_t>(CharSizeAt(i)))
    if (CharSizeAt(i) == 1) s_[i] = AsciiLower(s_[i]);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::MakeReverse() {
  // Characters are reversed as units, so a double-byte character stays readable.
  std::basic_string<T> out;
  out.reserve(s_.size());
  for (size_t i = 0; i < s_.size();) {
    int m = CharSizeAt(i);
    // Each character goes in front of those before it: 41 B0 A1 becomes B0 A1 41.
    out.insert(0, s_, i, static_cast<size_t>(m));
    i += static_cast<size_t>(m);
  }
  s_.swap(out);
  return *this;
}

template <typename T>
template <typename Pred>
CStringT<T>& CStringT<T>::TrimLeftWhere(Pred trim) {
  size_t i = 0;
  while (i < s_.size() && trim(i, CharSizeAt(i))) i += static_cast<size_t>(CharSizeAt(i));
  // Erased once after the walk, because the predicates read the string at the offsets they are
  // given.
  s_.erase(0, i);
  return *this;
}

// Walks forwards and remembers where the trailing run began, so that a trail byte is never
// mistaken for a character of its own.
template <typename T>
template <typename Pred>
CStringT<T>& CStringT<T>::TrimRightWhere(Pred trim) {
  size_t keep = 0;
  for (size_t i = 0; i < s_.size();) {
    int m = CharSizeAt(i);
    // keep is the end of the last character that stays: "a b" followed by two spaces gives 3, and
    // the inner space survives. When everything is trimmed it remains 0.
    if (!trim(i, m)) keep = i + static_cast<size_t>(m);
    i += static_cast<size_t>(m);
  }
  s_.resize(keep);
  return *this;
}

template <typename T>
CStringT<T>& CStringT<T>::TrimLeft() {
  return TrimLeftWhere([this](size_t i, int n) { return n == 1 && IsAsciiSpace(s_[i]); });
}

template <typename T>
CStringT<T>& CStringT<T>::TrimLeft(T ch) {
  return TrimLeftWhere([this, ch](size_t i, int n) { return n == 1 && s_[i] == ch; });
}

template <typename T>
CStringT<T>& CStringT<T>::TrimLeft(PCXSTR set) {
  return TrimLeftWhere([this, set](size_t i, int n) { return InSet(set, i, n); });
}

template <typename T>
CStringT<T>& CStringT<T>::TrimRight() {
  return TrimRightWhere([this](size_t i, int n) { return n == 1 && IsAsciiSpace(s_[i]); });
}

template <typename T>
CStringT<T>& CStringT<T>::TrimRight(T ch) {
  return TrimRightWhere([this, ch](size_t i, int n) { return n == 1 && s_[i] == ch; });
}

// The set may hold double-byte characters, such as the full-width space A1 A1, which the
// single-character form cannot express.
template <typename T>
CStringT<T>& CStringT<T>::TrimRight(PCXSTR set) {
  return TrimRightWhere([this, set](size_t i, int n) { return InSet(set, i, n); });
}

// clang makes a constrained member with its class even where the constraint fails (the
// 16-bit instantiation below): the bodies are for 8-bit strings only.
template <typename T>
void CStringT<T>::Format(const char* fmt, ...)
  requires std::is_same_v<T, char>
{
  va_list args;
  va_start(args, fmt);
  if constexpr (std::is_same_v<T, char>) FormatV(fmt, args);
  va_end(args);
}

template <typename T>
void CStringT<T>::AppendFormat(const char* fmt, ...)
  requires std::is_same_v<T, char>
{
  va_list args;
  va_start(args, fmt);
  if constexpr (std::is_same_v<T, char>) AppendFormatV(fmt, args);
  va_end(args);
}

template <typename T>
void CStringT<T>::FormatV(const char* fmt, va_list args)
  requires std::is_same_v<T, char>
{
  // Formatted into a fresh string first: an argument may be this string's own text.
  if constexpr (std::is_same_v<T, char>) {
    // A null format or a failed conversion leaves this empty, so the string becomes empty, whereas
    // AppendFormatV leaves it as it was.
    std::string formatted;
    AppendFormatted(formatted, fmt, args);
    s_.swap(formatted);
  }
}

// Needs no fresh string: AppendFormatted touches s_ only after the text is complete, so an
// argument may still point into it.
template <typename T>
void CStringT<T>::AppendFormatV(const char* fmt, va_list args)
  requires std::is_same_v<T, char>
{
  if constexpr (std::is_same_v<T, char>) AppendFormatted(s_, fmt, args);
}

// The header declares both widths as extern templates and the member bodies are here, so other
// files link against these two; another character type would need its own line.
template class CStringT<char>;
template class CStringT<char16_t>;
