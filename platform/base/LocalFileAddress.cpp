#include "platform/base/LocalFileAddress.h"

#include <strings.h>

#include <string>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string Trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsAddressBlank(text[begin])) ++begin;
  while (end > begin && IsAddressBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every valid %XX as its byte, once; anything else as it is.
std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    int hi, lo;
    if (text[i] == '%' && i + 2 < text.size() && (hi = HexDigit(text[i + 1])) >= 0 &&
        (lo = HexDigit(text[i + 2])) >= 0) {
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A separator that no second separator follows.
bool IsAbsolutePath(const std::string& text, size_t at) {
  return at < text.size() && IsSeparator(text[at]) && (at + 1 == text.size() || !IsSeparator(text[at + 1]));
}

// Whether a trimmed text has a local form; `path` gets what it names (empty: no path).
bool LocalForm(const std::string& text, std::string& path) {
  path.clear();
  if (text.size() >= 5 && strncasecmp(text.c_str(), "file:", 5) == 0) {
    if (text.compare(5, 2, "//") == 0 && IsAbsolutePath(text, 7)) path = text.substr(7);
    return true;
  }
  if (!IsAbsolutePath(text, 0)) return false;
  path = text;
  return true;
}

}  // namespace

bool IsAddressBlank(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }

bool IsLocalFileAddress(const char* address, CString* file) {
  if (file) file->Empty();
  if (!address) return false;
  std::string written = Trimmed(address);
  std::string decoded = Trimmed(PercentDecoded(written));
  std::string path;
  bool local = false;
  // As written: the path's escapes are decoded once.
  if (LocalForm(written, path)) {
    local = true;
    if (!path.empty()) {
      if (file) *file = CString(PercentDecoded(path).c_str());
      return true;
    }
  }
  // Decoded: the path is what the decoding gave.
  if (LocalForm(decoded, path)) {
    local = true;
    if (file && !path.empty()) *file = CString(path.c_str());
  }
  return local;
}
