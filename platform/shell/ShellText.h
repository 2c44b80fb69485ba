// The shell's edge conversion: the program's GBK texts become UTF-8 for file names, desktop
// entries and the opener's arguments.
#pragma once

#include <string>

#include "platform/base/CodePage.h"

inline std::string ShellUtf8FromGbk(const char* gbk) {
  if (!gbk || !*gbk) return std::string();
  int wide = MultiByteToWideChar(CP_ACP, 0, gbk, -1, nullptr, 0);
  if (wide <= 0) return std::string();
  std::u16string utf16(static_cast<size_t>(wide), u'\0');
  MultiByteToWideChar(CP_ACP, 0, gbk, -1, utf16.data(), wide);
  int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(bytes - 1));
  return utf8;
}
