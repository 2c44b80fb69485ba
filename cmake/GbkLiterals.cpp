#include "cmake/GbkLiterals.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A piece of the source: a literal (with its prefix) or anything else, copied as it is.
struct Piece {
  enum Kind { kOther, kString, kChar } kind = kOther;
  std::string text;    // the piece as written, prefix included
  std::string prefix;  // "", "R", "u8", "L", "uR", ...
};

bool IsLiteralPrefix(const std::string& word) {
  for (const char* p : {"R", "u8", "u", "U", "L", "u8R", "uR", "UR", "LR"})
    if (word == p) return true;
  return false;
}

// The end of the literal whose opening quote is at `quote`; a raw string ends at its
// delimiter, others at the first quote without a backslash before it.
size_t LiteralEnd(const std::string& s, size_t quote, bool raw) {
  char q = s[quote];
  if (raw) {
    size_t open = s.find('(', quote);
    if (open == std::string::npos) return s.size();
    std::string close = ")" + s.substr(quote + 1, open - quote - 1) + "\"";
    size_t end = s.find(close, open);
    return end == std::string::npos ? s.size() : end + close.size();
  }
  size_t i = quote + 1;
  while (i < s.size() && s[i] != q && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
  return i < s.size() ? i + 1 : s.size();
}

std::vector<Piece> Split(const std::string& s) {
  std::vector<Piece> pieces;
  auto other = [&](size_t from, size_t to) {
    if (pieces.empty() || pieces.back().kind != Piece::kOther) pieces.push_back({});
    pieces.back().text.append(s, from, to - from);
  };
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '/' && i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '*')) {
      size_t end = s[i + 1] == '/' ? s.find('\n', i) : s.find("*/", i + 2);
      end = end == std::string::npos ? s.size() : end + (s[i + 1] == '/' ? 0 : 2);
      other(i, end);
      i = end;
    } else if (IsIdentStart(c)) {
      size_t end = i;
      while (end < s.size() && IsIdentChar(s[end])) ++end;
      std::string word = s.substr(i, end - i);
      if (end < s.size() && (s[end] == '"' || s[end] == '\'') && IsLiteralPrefix(word) &&
          (s[end] == '"' || word.find('R') == std::string::npos)) {
        bool raw = word.find('R') != std::string::npos;
        size_t stop = LiteralEnd(s, end, raw);
        pieces.push_back({s[end] == '"' ? Piece::kString : Piece::kChar, s.substr(i, stop - i), word});
        i = stop;
      } else {
        other(i, end);
        i = end;
      }
    } else if (IsDigit(c) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
      // A number, digit separators ("1'000") and exponent signs included.
      size_t end = i + 1;
      while (end < s.size() &&
             (IsIdentChar(s[end]) || s[end] == '.' || (s[end] == '\'' && end + 1 < s.size() && IsIdentChar(s[end + 1])) ||
              ((s[end] == '+' || s[end] == '-') && strchr("eEpP", s[end - 1]))))
        ++end;
      other(i, end);
      i = end;
    } else if (c == '"' || c == '\'') {
      size_t stop = LiteralEnd(s, i, false);
      pieces.push_back({c == '"' ? Piece::kString : Piece::kChar, s.substr(i, stop - i), ""});
      i = stop;
    } else {
      other(i, i + 1);
      ++i;
    }
  }
  return pieces;
}

bool IsAscii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// GB18030 bytes of a UTF-8 text, as the compiler converts literals.
bool ToGb18030(const std::string& utf8, std::string& out) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = utf8;
  out.assign(in.size() * 4 + 8, '\0');
  char* src = in.data();
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == size_t(-1)) return false;
  out.resize(out.size() - dstLeft);
  return true;
}

void AppendHex(std::string& out, unsigned char byte) {
  char hex[8];
  snprintf(hex, sizeof hex, "\\x%02x", byte);
  out += hex;
}

// The body of a narrow literal (between its quotes) with runs of other than ASCII as
// escapes. A hex escape takes every hex digit after it, so a string literal is closed and
// opened again before one that follows; `escapeAll` is for a raw body, whose backslashes,
// quotes and line breaks become escapes too.
bool RewriteBody(const std::string& body, bool isString, bool escapeAll, std::string& out) {
  bool afterHex = false;
  for (size_t i = 0; i < body.size();) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (c >= 0x80) {
      size_t end = i;
      while (end < body.size() && static_cast<unsigned char>(body[end]) >= 0x80) ++end;
      std::string bytes;
      if (!ToGb18030(body.substr(i, end - i), bytes)) return false;
      for (char b : bytes) AppendHex(out, static_cast<unsigned char>(b));
      afterHex = true;
      i = end;
      continue;
    }
    if (afterHex && isString && IsHexDigit(char(c))) out += "\" \"";
    afterHex = false;
    if (!escapeAll && c == '\\' && i + 1 < body.size()) {
      out.append(body, i, 2);
      i += 2;
      continue;
    }
    if (escapeAll && (c == '\\' || c == '"')) out += '\\';
    if (escapeAll && c == '\n') out += "\\n";
    else if (escapeAll && c == '\r') out += "\\r";
    else out += char(c);
    ++i;
  }
  return true;
}

bool RewriteLiteral(const Piece& piece, std::string& out) {
  const std::string& t = piece.text;
  bool isString = piece.kind == Piece::kString;
  if (piece.prefix == "R") {
    size_t open = t.find('(');
    size_t delimiter = open - 2;  // the characters between the quote and the bracket
    std::string body = t.substr(open + 1, t.size() - open - 1 - (delimiter + 2));
    out += '"';
    if (!RewriteBody(body, true, true, out)) return false;
    out += '"';
    return true;
  }
  char q = t[0];
  size_t end = t.size() >= 2 && t.back() == q ? t.size() - 1 : t.size();
  out += q;
  if (!RewriteBody(t.substr(1, end - 1), isString, false, out)) return false;
  out.append(t, end, std::string::npos);
  return true;
}

// The word before the text's end, blanks skipped ("QStringLiteral(" gives QStringLiteral).
std::string WordBefore(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  if (end == 0 || text[end - 1] != '(') return std::string();
  --end;
  while (end > 0 && IsBlank(text[end - 1])) --end;
  size_t start = end;
  while (start > 0 && IsIdentChar(text[start - 1])) --start;
  return text.substr(start, end - start);
}

bool OnlyBlanksAndComments(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    if (IsBlank(text[i])) {
      ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) return false;
      i = end + 2;
    } else if (text.compare(i, 2, "//") == 0) {
      size_t end = text.find('\n', i);
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool RewriteGbkLiterals(const std::string& source, std::string& out) {
  std::vector<Piece> pieces = Split(source);
  out.clear();
  out.reserve(source.size() + source.size() / 8);
  for (size_t i = 0; i < pieces.size();) {
    if (pieces[i].kind != Piece::kString) {
      const Piece& p = pieces[i++];
      if (p.kind == Piece::kChar && p.prefix.empty() && !IsAscii(p.text)) {
        if (!RewriteLiteral(p, out)) return false;
      } else {
        out += p.text;
      }
      continue;
    }
    // A run of string literals joined by the compiler: one encoding for all of them.
    size_t end = i + 1;
    while (end + 1 < pieces.size() && pieces[end].kind == Piece::kOther && OnlyBlanksAndComments(pieces[end].text) &&
           pieces[end + 1].kind == Piece::kString)
      end += 2;
    bool narrow = i == 0 || WordBefore(pieces[i - 1].text) != "QStringLiteral";
    for (size_t k = i; k < end; k += 2)
      if (pieces[k].prefix != "" && pieces[k].prefix != "R") narrow = false;
    for (size_t k = i; k < end; ++k) {
      const Piece& p = pieces[k];
      if (narrow && p.kind == Piece::kString && !IsAscii(p.text)) {
        if (!RewriteLiteral(p, out)) return false;
      } else {
        out += p.text;
      }
    }
    i = end;
  }
  return true;
}
