/*
 * Turns GBK (936) and UTF-8 bytes into UTF-16 units and back. The two public conversion functions
 * check their arguments, resolve a length of -1 to the text plus its NUL, and hand the input to
 * one decoder or encoder, which writes through a Sink; the Sink's count or overflow then becomes
 * the return value. Both GBK directions read one shared table, built at first use and constant
 * afterwards. The helpers for cutting and repairing text use the same trail-byte test and UTF-8
 * scanner as the decoders, so they must change together with them.
 */
#include "platform/base/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/LastError.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// The table is a rectangle of 126 lead bytes by 191 trail bytes. The column for 0x7F, which is no
// trail byte, is kept so that indexing stays simple, and its cells remain 0.
constexpr int kLeadCount = 0xFE - 0x81 + 1;
constexpr int kTrailCount = 0xFE - 0x40 + 1;

// Code page 936's double-byte table in both directions, built once from the system's GBK
// converter with 936's own points pinned on top of it.
class Gbk936Table {
 public:
  // The static local is initialised once even when threads race for it. The table is never
  // deleted, so it can still be used while static objects are destroyed at exit.
  static const Gbk936Table& Get() {
    static const Gbk936Table* table = new Gbk936Table();
    return *table;
  }

  // UTF-16 unit of a double-byte character, 0 when the cell has no character.
  char16_t Decode(unsigned char lead, unsigned char trail) const {
    // Nothing is range-checked here: the caller must pass a lead byte 0x81-0xFE and a trail byte
    // 0x40-0xFE.
    return m_toUnicode[Index(lead, trail)];
  }

  // 936 code of a UTF-16 unit: a byte (< 0x100), a double-byte code (lead << 8 | trail),
  // or 0 when 936 has no such character. U+0000 is handled by the callers.
  uint16_t Encode(char16_t ch) const { return m_fromUnicode[ch]; }

 private:
  // The order matters. Both arrays start zeroed, and 0 means "none", so the single-byte codes go
  // in first and Set cannot replace them; private-use characters come last because they go only
  // into cells the system's converter left empty.
  Gbk936Table() : m_toUnicode(), m_fromUnicode() {
    for (unsigned c = 1; c < 0x80; ++c) m_fromUnicode[c] = static_cast<uint16_t>(c);
    // Single bytes of 936 beyond ASCII.
    m_fromUnicode[0x20AC] = 0x80;
    m_fromUnicode[0xF8F5] = 0xFF;
    FillFromSystemGbk();
    FillPrivateUse();
  }

  // Row by lead byte, column by trail byte: 0x81 0x40 is cell 0, and 0x82 0x41 is 1 * 191 + 1 =
  // 192.
  static size_t Index(int lead, int trail) {
    return static_cast<size_t>((lead - 0x81) * kTrailCount + (trail - 0x40));
  }

  // Several cells may decode to the same character, but the first one stored stays its code for
  // encoding. Filling in ascending order therefore makes the lowest code win.
  void Set(int lead, int trail, char16_t ch) {
    m_toUnicode[Index(lead, trail)] = ch;
    if (m_fromUnicode[ch] == 0) m_fromUnicode[ch] = static_cast<uint16_t>((lead << 8) | trail);
  }

  // Every character of glibc's GBK.
  void FillFromSystemGbk() {
    // Naming the byte order keeps a byte order mark out of the output, which would break the
    // two-byte length test below.
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[8] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 2, outLeft = sizeof(out);
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Puts the converter back in its initial state, so a refused or incomplete pair cannot
        // affect the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Only a pair consumed whole that gives exactly one UTF-16 unit is taken; any other cell
        // stays 0 for FillPrivateUse.
        if (r == static_cast<size_t>(-1) || inLeft != 0 || sizeof(out) - outLeft != 2) continue;
        char16_t ch = static_cast<char16_t>(out[0] | (out[1] << 8));
        // ASCII, U+20AC and U+F8F5 already have single-byte codes, and a surrogate is no character
        // by itself, so none of them may occupy a double-byte cell.
        if (ch < 0x80 || ch == 0x20AC || ch == 0xF8F5 || (ch >= 0xD800 && ch <= 0xDFFF)) continue;
        Set(lead, trail, ch);
      }
    }
    iconv_close(cd);
  }

  // 936 gives every double-byte cell outside GBK's characters a private-use character: the
  // three user-defined areas U+E000-U+E765 by position, and the remaining unassigned cells
  // (A2AB, ..., A6D9, ..., A8BC, A8BF, A989-A995, ..., FE50-FEA0) U+E766-U+E864 in
  // ascending code order.
  void FillPrivateUse() {
    char16_t next = 0xE766;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F || m_toUnicode[Index(lead, trail)] != 0) continue;
        // The bases follow from the sizes of the areas: 6 rows of 94 cells from U+E000 end before
        // U+E234, 7 rows of 94 from there end before U+E4C6, and 7 rows of 96 end before U+E766,
        // where next starts.
        if (lead >= 0xAA && lead <= 0xAF && trail >= 0xA1) {
          Set(lead, trail, static_cast<char16_t>(0xE000 + (lead - 0xAA) * 94 + (trail - 0xA1)));
        } else if (lead >= 0xF8 && trail >= 0xA1) {
          Set(lead, trail, static_cast<char16_t>(0xE234 + (lead - 0xF8) * 94 + (trail - 0xA1)));
        } else if (lead >= 0xA1 && lead <= 0xA7 && trail <= 0xA0) {
          // Closes the gap at 0x7F: trail 0x7E is column 62 and 0x80 is column 63, so 0xA1 0x80
          // becomes U+E4C6 + 63 = U+E505.
          int column = trail - 0x40 - (trail > 0x7F ? 1 : 0);
          Set(lead, trail, static_cast<char16_t>(0xE4C6 + (lead - 0xA1) * 96 + column));
        } else if (next <= 0xE864) {
          // Each use takes the next unit, so the numbering depends on exactly which cells the
          // earlier pass left empty and on the ascending loops. After U+E864 a cell is left at 0.
          Set(lead, trail, next++);
        }
      }
    }
  }

  std::array<char16_t, kLeadCount * kTrailCount> m_toUnicode;
  // One entry for every possible char16_t value, so Encode needs no bounds check.
  std::array<uint16_t, 0x10000> m_fromUnicode;
};

size_t WideLength(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

bool IsAnsiCodePage(UINT cp) {
  return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == CP_GBK;
}

// Output sink that counts when there is no buffer and stops at the buffer's end.
template <typename T>
class Sink {
 public:
  // A capacity of 0 selects counting, whether or not a buffer is given.
  Sink(T* buf, int cap) : m_buf(buf), m_cap(buf ? cap : 0), m_countOnly(cap == 0) {}
  // The count goes on after the buffer is full, but nothing is written past m_cap.
  void Put(T v) {
    if (!m_countOnly) {
      if (m_count < m_cap) {
        m_buf[m_count] = v;
      } else {
        m_overflow = true;
      }
    }
    ++m_count;
  }
  // The run of characters that stand for themselves (ASCII) starting at s[i], in one copy:
  // most texts of a form are numbers, codes and Latin words, converted on every show. Returns
  // the index of the run's last character.
  template <typename S>
  size_t PutAsciiRun(const S* s, size_t i, size_t end) {
    // s[i] itself is not tested, so the caller must already know it is ASCII.
    size_t last = i;
    while (last + 1 < end && s[last + 1] < 0x80) ++last;
    const size_t n = last + 1 - i;
    if (!m_countOnly) {
      // With m_cap 4, m_count 2 and a run of 5, room is 2: two characters are copied, the overflow
      // is recorded and the count becomes 7. Once the count has passed m_cap, room is 0 instead of
      // a wrapped negative number.
      const size_t room = m_count < m_cap ? static_cast<size_t>(m_cap - m_count) : 0;
      const size_t k = std::min(n, room);
      for (size_t j = 0; j < k; ++j) m_buf[static_cast<size_t>(m_count) + j] = static_cast<T>(s[i + j]);
      if (k < n) m_overflow = true;
    }
    m_count += static_cast<int>(n);
    return last;
  }
  // The result Windows gives: the count, or 0 with ERROR_INSUFFICIENT_BUFFER.
  int Result() const {
    // On overflow the part that fitted stays in the buffer, without a terminating NUL being added.
    if (m_overflow) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    return m_count;
  }

 private:
  T* m_buf;
  int m_cap;
  bool m_countOnly;
  bool m_overflow = false;
  int m_count = 0;
};

// Returns false only in strict mode, at the first bad byte or empty cell. Otherwise a lead byte
// without a trail byte gives '?' and is consumed alone: 0x81 0x0A becomes '?' and a line feed.
bool DecodeGbk(const unsigned char* s, size_t n, bool strict, Sink<char16_t>& out) {
  const Gbk936Table& table = Gbk936Table::Get();
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = s[i];
    if (c < 0x80) {
      // The index of the run's last character comes back, and the loop's ++i then steps to the
      // first byte after it.
      i = out.PutAsciiRun(s, i, n);
    } else if (c == 0x80) {
      out.Put(0x20AC);
    } else if (c == 0xFF) {
      out.Put(0xF8F5);
    } else if (i + 1 < n && IsGbkTrailByte(s[i + 1])) {
      char16_t ch = table.Decode(c, s[i + 1]);
      if (ch == 0 && strict) return false;
      out.Put(ch ? ch : u'?');
      ++i;
    } else {
      if (strict) return false;
      out.Put(u'?');
    }
  }
  return true;
}

// Length of the well-formed UTF-8 prefix of a sequence starting at s[0] (1 when s[0] is
// itself invalid), and the code point when the whole sequence is well-formed.
size_t Utf8Sequence(const unsigned char* s, size_t n, char32_t* cp, bool* ok) {
  unsigned char c = s[0];
  *ok = false;
  size_t need;
  // These bounds apply to the second byte only. Narrowing them refuses overlong forms (after E0
  // and F0), surrogates (after ED) and values above U+10FFFF (after F4).
  unsigned char lo = 0x80, hi = 0xBF;
  if (c < 0x80) {
    *cp = c;
    *ok = true;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    *cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    *cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    *cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    // A stray continuation byte, C0, C1 or F5-FF can start no character and is consumed alone.
    return 1;
  }
  size_t i = 1;
  for (; i <= need; ++i) {
    if (i >= n) return i;
    unsigned char t = s[i];
    // The offending byte is not counted, so it is read again as a possible start: E4 B8 41 gives
    // length 2, one replacement, and then the letter 'A'.
    if (t < lo || t > hi) return i;
    lo = 0x80;
    hi = 0xBF;
    *cp = (*cp << 6) | (t & 0x3F);
  }
  *ok = true;
  return i;
}

bool DecodeUtf8(const unsigned char* s, size_t n, bool strict, Sink<char16_t>& out) {
  size_t i = 0;
  while (i < n) {
    char32_t cp = 0;
    bool ok = false;
    // The length is at least 1 because n - i is not 0 here, so the loop always advances.
    size_t len = Utf8Sequence(s + i, n - i, &cp, &ok);
    i += len;
    if (!ok) {
      if (strict) return false;
      out.Put(kReplacement);
    } else if (cp >= 0x10000) {
      // Splits the 20 bits above the BMP into two halves: U+1F600 leaves 0xF600, which gives D83D
      // and DE00.
      cp -= 0x10000;
      out.Put(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.Put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.Put(static_cast<char16_t>(cp));
    }
  }
  return true;
}

// Only ever sets *usedDefault to true, so the caller must clear it first.
void EncodeGbk(const char16_t* s, size_t n, char defaultChar, bool* usedDefault, Sink<char>& out) {
  const Gbk936Table& table = Gbk936Table::Get();
  for (size_t i = 0; i < n; ++i) {
    char16_t ch = s[i];
    if (ch < 0x80) {  // ASCII and NUL are their own bytes
      i = out.PutAsciiRun(s, i, n);
      continue;
    }
    // Surrogates have no entry in the table, so each half of a pair is replaced separately.
    uint16_t code = table.Encode(ch);
    if (code == 0) {
      *usedDefault = true;
      out.Put(defaultChar);
    } else if (code < 0x100) {
      // ASCII was handled above, so only 0x80 and 0xFF arrive here; double-byte codes start at
      // 0x8140.
      out.Put(static_cast<char>(code));
    } else {
      out.Put(static_cast<char>(code >> 8));
      out.Put(static_cast<char>(code & 0xFF));
    }
  }
}

bool EncodeUtf8(const char16_t* s, size_t n, bool strict, Sink<char>& out) {
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The second unit is
      // consumed here too.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (strict) return false;
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.Put(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.Put(static_cast<char>(0xC0 | (cp >> 6)));
      out.Put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // U+4E2D is split into 4, 0x38 and 0x2D, giving E4 B8 AD.
      out.Put(static_cast<char>(0xE0 | (cp >> 12)));
      out.Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.Put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.Put(static_cast<char>(0xF0 | (cp >> 18)));
      out.Put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.Put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.Put(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return true;
}

}  // namespace

bool IsGbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

std::string WholeGbkCharacters(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    // The length never changes, since a lone lead byte is overwritten in place. The byte after it
    // is examined next on its own, so 0x81 0x22 becomes '?' and a quote.
    if (!IsDBCSLeadByte(static_cast<BYTE>(out[i]))) continue;
    if (i + 1 < out.size() && IsGbkTrailByte(static_cast<unsigned char>(out[i + 1])))
      ++i;
    else
      out[i] = '?';
  }
  return out;
}

size_t Utf8UnitLength(const unsigned char* s, size_t n) {
  if (n == 0) return 0;
  char32_t cp = 0;
  bool ok = false;
  return Utf8Sequence(s, n, &cp, &ok);
}

BOOL IsDBCSLeadByte(BYTE TestChar) { return TestChar >= 0x81 && TestChar <= 0xFE; }

UINT GetACP() { return CP_GBK; }

UINT GetOEMCP() { return CP_GBK; }

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  bool ansi = IsAnsiCodePage(CodePage);
  if ((!ansi && CodePage != CP_UTF8) || lpMultiByteStr == nullptr || cbMultiByte == 0 ||
      cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && lpWideCharStr == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (CodePage == CP_UTF8 && (dwFlags & ~MB_ERR_INVALID_CHARS) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // Only -1 looks for the NUL; an explicit count converts embedded NULs like other characters and
  // adds none at the end.
  size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  const auto* s = reinterpret_cast<const unsigned char*>(lpMultiByteStr);
  bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
  Sink<char16_t> out(lpWideCharStr, cchWideChar);
  bool ok = ansi ? DecodeGbk(s, n, strict, out) : DecodeUtf8(s, n, strict, out);
  // Strict decoding may have written part of the output before it failed.
  if (!ok) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return out.Result();
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar) {
  bool ansi = IsAnsiCodePage(CodePage);
  bool utf8 = CodePage == CP_UTF8;
  if ((!ansi && !utf8) || lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 ||
      cbMultiByte < 0 || (cbMultiByte > 0 && lpMultiByteStr == nullptr) ||
      (utf8 && (lpDefaultChar || lpUsedDefaultChar))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (utf8 && (dwFlags & ~WC_ERR_INVALID_CHARS) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t n = cchWideChar == -1 ? WideLength(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  Sink<char> out(lpMultiByteStr, cbMultiByte);
  if (utf8) {
    if (!EncodeUtf8(lpWideCharStr, n, (dwFlags & WC_ERR_INVALID_CHARS) != 0, out)) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else {
    bool usedDefault = false;
    // Only the first byte of the default is used, so a double-byte default character cannot be
    // given.
    char defaultChar = lpDefaultChar ? lpDefaultChar[0] : '?';
    EncodeGbk(lpWideCharStr, n, defaultChar, &usedDefault, out);
    // Reported also when only the size was asked for or the buffer proved too small, because the
    // encoder reads the whole input in either case.
    if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
  }
  return out.Result();
}
