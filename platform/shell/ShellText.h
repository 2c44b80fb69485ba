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

// The other way: a UTF-8 name of the system as GBK. False when the name has a character GBK
// cannot spell (its GBK text would name no file).
inline bool ShellGbkFromUtf8(const std::string& utf8, std::string* gbk) {
  gbk->clear();
  if (utf8.empty()) return true;
  int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wide <= 0) return false;
  std::u16string utf16(static_cast<size_t>(wide), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), utf16.data(), wide);
  BOOL lossy = FALSE;
  int bytes = WideCharToMultiByte(CP_ACP, 0, utf16.data(), wide, nullptr, 0, nullptr, &lossy);
  if (bytes <= 0 || lossy) return false;
  gbk->resize(static_cast<size_t>(bytes));
  WideCharToMultiByte(CP_ACP, 0, utf16.data(), wide, gbk->data(), bytes, nullptr, &lossy);
  return !lossy;
}
