#include "foundation/UrlCoding.h"

#include <cctype>
#include <cstring>

#include "foundation/HtmlEntityTable.h"
#include "platform/base/CodePage.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr bool IsUrlSafeByRule(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         c == '\'' || c == '(' || c == ')' || c == '*' || c == '-' || c == '.';
}

// The rule as a table of the 256 bytes: one look a byte of a request body's schema.
struct CUrlSafeTable {
  bool safe[256] = {};
  constexpr CUrlSafeTable() {
    for (int c = 0; c < 256; ++c) safe[c] = IsUrlSafeByRule(static_cast<unsigned char>(c));
  }
};
constexpr CUrlSafeTable kUrlSafe;

bool IsUrlSafe(unsigned char c) { return kUrlSafe.safe[c]; }

struct NamedEntity {
  const char* text;
  size_t length;
  char character;
};

const NamedEntity kNamedEntities[] = {
    {"&lt;", 4, '<'},   {"&gt;", 4, '>'},   {"&quot;", 6, '"'},
    {"&apos;", 6, '\''}, {"&amp;", 5, '&'}, {"&nbsp;", 6, ' '},
};

// Appends the code point in GBK; '?' for what GBK lacks (and for what no text may hold).
void AppendCodePoint(std::string& out, unsigned long cp) {
  if (cp > 0 && cp < 0x80) {
    out += char(cp);
    return;
  }
  if (cp == 0 || cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out += '?';
    return;
  }
  WCHAR wide = WCHAR(cp);
  char bytes[4];
  int n = WideCharToMultiByte(CP_ACP, 0, &wide, 1, bytes, sizeof(bytes), nullptr, nullptr);
  if (n <= 0) out += '?';
  else out.append(bytes, size_t(n));
}

// Any other entity HTML 4 names ("&le;", "&middot;"), its character in GBK; 0 when the
// text at p (an '&') is none.
size_t DecodeNamedEntity(const char* p, std::string& out) {
  size_t n = 1;
  while (n <= 10 && isalnum(static_cast<unsigned char>(p[n]))) ++n;
  if (p[n] != ';') return 0;
  unsigned long cp = HtmlEntityCodePoint(p + 1, n - 1);
  if (!cp) return 0;
  AppendCodePoint(out, cp);
  return n + 1;
}

// Decodes the entity starting at p (an '&'); returns its length, 0 when it is none.
size_t DecodeEntity(const char* p, std::string& out) {
  for (const auto& e : kNamedEntities)
    if (strncmp(p, e.text, e.length) == 0) {
      out += e.character;
      return e.length;
    }
  if (strncmp(p, "&#x", 3) != 0) return DecodeNamedEntity(p, out);
  // The entity is as long as its digits (a code point needs at most six) and its ';'.
  unsigned long cp = 0;
  size_t digits = 0;
  int v;
  while (digits < 6 && (v = HexValue(p[3 + digits])) >= 0) {
    cp = cp * 16 + unsigned(v);
    ++digits;
  }
  if (digits == 0) return 0;
  size_t length = 3 + digits;
  if (p[length] == ';') ++length;
  AppendCodePoint(out, cp);
  return length;
}

}  // namespace

CString UrlEncode(const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  // Written into room for every byte escaped, then cut: a request body's schema runs to
  // tens of kilobytes, and a byte appended at a time checks the room at every byte.
  std::string out(text ? strlen(text) * 3 : 0, '\0');
  char* w = out.data();
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
    if (IsUrlSafe(*p)) {
      *w++ = char(*p);
    } else {
      *w++ = '%';
      *w++ = kHex[*p >> 4];
      *w++ = kHex[*p & 0x0F];
    }
  }
  out.resize(size_t(w - out.data()));
  return CString(out);
}

CString UrlDecode(const char* text) {
  std::string out;
  for (const char* p = text; p && *p; ++p) {
    int hi, lo;
    if (*p == '%' && (hi = HexValue(p[1])) >= 0 && (lo = HexValue(p[2])) >= 0) {
      out += char(hi * 16 + lo);
      p += 2;
    } else {
      out += *p;
    }
  }
  return CString(out);
}

CString GetKeyValue(const char* text, const char* name, char separator) {
  if (!text || !name) return CString();
  const size_t nameLength = strlen(name);
  const char* pairStart = text;
  for (;;) {
    const char* eq = strchr(pairStart, '=');
    if (!eq) return CString();
    // The whole pair name must be the wanted name: a pair "a" is not the name "abc".
    if (size_t(eq - pairStart) == nameLength && strncmp(pairStart, name, nameLength) == 0) {
      const char* end = strchr(eq + 1, separator);
      return end ? CString(eq + 1, int(end - eq - 1)) : CString(eq + 1);
    }
    const char* sep = strchr(eq + 1, separator);
    if (!sep) return CString();
    pairStart = sep + 1;
  }
}

CString HtmlEntityEncode(const CString& text) {
  std::string out;
  out.reserve(size_t(text.GetLength()));
  for (char c : text.str()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return CString(out);
}

std::string HtmlEntityDecode(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p;) {
    size_t used = (*p == '&') ? DecodeEntity(p, out) : 0;
    if (used) {
      p += used;
    } else {
      out += *p++;
    }
  }
  return out;
}

CString HtmlEntityDecodeCString(const char* text) { return CString(HtmlEntityDecode(text)); }

int ContainsHtmlEntity(const char* text) {
  static const char* const kStarts[] = {"&lt;", "&gt;", "&quot;", "&apos;", "&amp;", "&nbsp;", "&#x"};
  std::string scratch;
  for (const char* p = text ? strchr(text, '&') : nullptr; p; p = strchr(p + 1, '&')) {
    for (const char* s : kStarts)
      if (strncmp(p, s, strlen(s)) == 0) return 1;
    if (DecodeNamedEntity(p, scratch)) return 1;
  }
  return 0;
}

int GetNumIIDFromUrl(const CString& url, CString& numIid, CString& itemKey) {
  // Each form counts only after the start of the address (position 0 is not a match).
  auto valueUpToAmp = [&](int valueStart, int searchFrom) {
    int amp = url.Find('&', searchFrom);
    return amp < 0 ? url.Mid(valueStart) : url.Mid(valueStart, amp - valueStart);
  };
  int pos;
  if ((pos = url.Find("?id=")) > 0) {
    numIid = valueUpToAmp(pos + 4, pos);
    return 1;
  }
  if ((pos = url.Find("&id=")) > 0) {
    numIid = valueUpToAmp(pos + 4, pos + 3);
    return 1;
  }
  if ((pos = url.Find("?item_id=")) > 0) {
    itemKey = url.Mid(pos + 9, 32);
    return 1;
  }
  if ((pos = url.Find("?item_num_id=")) > 0) {
    numIid = valueUpToAmp(pos + 13, pos);
    return 1;
  }
  if ((pos = url.Find("/item_detail-0db")) > 0) {
    itemKey = url.Mid(pos + 18, 32);
    return 1;
  }
  return 0;
}

CString GetNumIIDFromUrl(const CString& url) {
  CString numIid, itemKey;
  GetNumIIDFromUrl(url, numIid, itemKey);
  return numIid;
}

CString GetImagePathFromUrl(const char* url) {
  if (!url || !*url) return CString();
  if (const char* p = strstr(url, "/uploaded/i")) return CString(p + strlen("/uploaded/"));
  if (const char* p = strstr(url, "/imgextra/i")) return CString(p + strlen("/imgextra/"));
  return CString();
}
