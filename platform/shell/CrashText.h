// A line of text built in a fixed buffer without the heap, for code that runs inside a
// crash signal handler (where malloc and stdio may hold broken locks). Text that does not
// fit is cut off; the buffer always stays terminated.
#pragma once

#include <cstddef>
#include <cstdint>

class CCrashText {
 public:
  CCrashText() { m_text[0] = '\0'; }

  CCrashText& Append(const char* text) {
    for (; text && *text && m_length + 1 < sizeof(m_text); ++text) m_text[m_length++] = *text;
    m_text[m_length] = '\0';
    return *this;
  }

  // Unsigned decimal, padded with zeros to at least width digits (the text of "%0*lu").
  CCrashText& AppendDecimal(uint64_t value, int width = 0) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value && n < 20);
    while (n < width && n < 20) digits[n++] = '0';
    char out[24];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    return Append(out);
  }

  // "0x" and lower-case hexadecimal digits without leading zeros.
  CCrashText& AppendHex(uint64_t value) {
    char out[24] = {'0', 'x'};
    int n = 2;
    bool started = false;
    for (int shift = 60; shift >= 0; shift -= 4) {
      unsigned digit = static_cast<unsigned>(value >> shift) & 0xF;
      if (!digit && !started && shift) continue;
      started = true;
      out[n++] = "0123456789abcdef"[digit];
    }
    out[n] = '\0';
    return Append(out);
  }

  const char* c_str() const { return m_text; }
  size_t size() const { return m_length; }

 private:
  char m_text[1024];
  size_t m_length = 0;
};
