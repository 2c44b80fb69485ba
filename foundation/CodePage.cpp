#include "foundation/CodePage.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

char* NewEmptyString() { return new (std::nothrow) char[1]{}; }

// Converts len units of s; an empty result for an empty input or a failed conversion.
CString NarrowString(const char16_t* s, int len, UINT codePage, DWORD flags = 0) {
  CString out;
  if (len <= 0) return out;
  int n = WideCharToMultiByte(codePage, flags, s, len, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return out;
  n = WideCharToMultiByte(codePage, flags, s, len, out.GetBuffer(n), n, nullptr, nullptr);
  out.ReleaseBuffer(n > 0 ? n : 0);
  return out;
}

CStringW WidenString(const char* s, int len, UINT codePage) {
  CStringW out;
  if (len <= 0) return out;
  int n = MultiByteToWideChar(codePage, 0, s, len, nullptr, 0);
  if (n <= 0) return out;
  n = MultiByteToWideChar(codePage, 0, s, len, out.GetBuffer(n), n);
  out.ReleaseBuffer(n > 0 ? n : 0);
  return out;
}

// text -> zero-filled wide buffer of the converted units plus a NUL; empty on failure.
std::vector<char16_t> ToWideBuffer(const char* text, int count, UINT codePage) {
  int n = MultiByteToWideChar(codePage, 0, text, count, nullptr, 0);
  if (n <= 0) return {};
  std::vector<char16_t> wide(static_cast<size_t>(n) + 1, 0);
  MultiByteToWideChar(codePage, 0, text, count, wide.data(), n);
  return wide;
}

// NUL-terminated wide text -> new[] NUL-terminated buffer in the code page.
char* FromWideBuffer(const char16_t* wide, UINT codePage) {
  int n = WideCharToMultiByte(codePage, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return NewEmptyString();
  char* out = new (std::nothrow) char[static_cast<size_t>(n) + 1]();
  if (!out) return NewEmptyString();
  WideCharToMultiByte(codePage, 0, wide, -1, out, n, nullptr, nullptr);
  return out;
}

}  // namespace

char* AnsiToUtf8(const char* text, int count) {
  if (!text) return nullptr;
  std::vector<char16_t> wide = ToWideBuffer(text, count, CP_ACP);
  if (wide.empty()) return NewEmptyString();
  return FromWideBuffer(wide.data(), CP_UTF8);
}

char* Utf8ToAnsi(const char* text) {
  if (!text) return nullptr;
  std::vector<char16_t> wide = ToWideBuffer(text, -1, CP_UTF8);
  if (wide.empty()) return NewEmptyString();
  return FromWideBuffer(wide.data(), CP_ACP);
}

char* CloneString(const char* text, int n) {
  if (!text) return nullptr;
  size_t len = n > 0 ? strnlen(text, static_cast<size_t>(n)) : std::strlen(text);
  size_t size = n > 0 ? static_cast<size_t>(n) : len;
  char* out = new (std::nothrow) char[size + 1]();
  if (!out) return nullptr;
  std::memcpy(out, text, len);  // never reads past the text's own NUL
  return out;
}

void FreeString(char*& p) {
  delete[] p;
  p = nullptr;
}

CString AnsiToUtf8String(const CString& text) {
  CStringW wide = WidenString(text.GetString(), text.GetLength(), CP_ACP);
  return NarrowString(wide.GetString(), wide.GetLength(), CP_UTF8);
}

CString Utf8ToAnsiString(const char* text) {
  if (!text) return CString();
  char* ansi = Utf8ToAnsi(text);
  CString out(ansi);
  FreeString(ansi);
  return out;
}

CStringW ToWideString(const CString& text, UINT codePage) {
  return WidenString(text.GetString(), text.GetLength(), codePage);
}

CString FromWideString(const CStringW& text, UINT codePage) {
  return NarrowString(text.GetString(), text.GetLength(), codePage);
}

void StringToLower(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

void ToHalfWidth(CStringW& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    char16_t c = text[i];
    if (c == 0x3000) {
      text.SetAt(i, u' ');
    } else if (c >= 0xFF01 && c <= 0xFF5E) {
      text.SetAt(i, static_cast<char16_t>(c - 0xFEE0));
    }
  }
}

CString MaskSecondHalf(const CString& text) {
  CStringW wide = ToWideString(text, CP_ACP);
  int half = wide.GetLength() / 2;
  if (half <= 1) return text;
  for (int i = half; i < wide.GetLength(); ++i) wide.SetAt(i, u'*');
  return FromWideString(wide, CP_ACP);
}

int TruncateMbcsString(const char* src, char* dst, int n) {
  int len = src ? static_cast<int>(std::strlen(src)) : 0;
  if (n < 0) n = 0;
  if (len == 0) {
    if (dst) dst[0] = '\0';
    return 0;
  }
  if (n >= len) {
    std::memcpy(dst, src, static_cast<size_t>(len) + 1);
    return len;
  }
  // Step over whole characters: a GBK pair is a lead byte with a trail byte after it,
  // whatever the trail byte's high bit (trail bytes start at 0x40).
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  int i = 0;
  while (i < n) {
    bool pair = IsDBCSLeadByte(s[i]) && i + 1 < len && IsGbkTrailByte(s[i + 1]);
    if (pair && i + 2 > n) break;  // the character would end past the limit: leave it out
    i += pair ? 2 : 1;
  }
  std::memcpy(dst, src, static_cast<size_t>(i));
  dst[i] = '\0';
  return i;
}

CString TruncateMbcsToCString(const CString& text, int n) {
  if (n < 0) n = 0;
  std::vector<char> buf(static_cast<size_t>(n) + 1, 0);
  int copied = TruncateMbcsString(text.GetString(), buf.data(), n);
  return CString(buf.data(), copied);
}

bool IsUtf8Text(const void* data, int len) {
  const auto* s = static_cast<const unsigned char*>(data);
  for (int i = 0; i < len; ++i) {
    unsigned char c = s[i];
    if (c < 0x80) continue;
    int ones = 0;
    while (ones < 8 && (c & (0x80 >> ones))) ++ones;
    for (int k = 1; k < ones; ++k) {
      if (i + k >= len || (s[i + k] & 0xC0) != 0x80) return false;
    }
    i += ones > 1 ? ones - 1 : 0;
  }
  return true;
}

bool IsValidUtf8(const void* data, int len) {
  // The strict converter refuses exactly the ill-formed sequences of RFC 3629.
  if (len <= 0) return true;
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, static_cast<const char*>(data), len, nullptr, 0) > 0;
}
