#include "transport/TextCoding.h"

#include "platform/base/CodePage.h"

namespace {

// Plain ASCII reads the same in GBK and UTF-8: most request values and every signature text
// of an ASCII request pass unconverted.
bool IsPlainAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

std::string Convert(const std::string& text, UINT from, UINT to) {
  if (IsPlainAscii(text)) return text;
  int wide = MultiByteToWideChar(from, 0, text.data(), int(text.size()), nullptr, 0);
  if (wide <= 0) return std::string();
  std::u16string w(size_t(wide), u'\0');
  MultiByteToWideChar(from, 0, text.data(), int(text.size()), w.data(), wide);
  int bytes = WideCharToMultiByte(to, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(size_t(bytes), '\0');
  WideCharToMultiByte(to, 0, w.data(), wide, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace

std::string GbkToUtf8(const std::string& gbk) { return Convert(gbk, CP_ACP, CP_UTF8); }
std::string Utf8ToGbk(const std::string& utf8) { return Convert(utf8, CP_UTF8, CP_ACP); }
