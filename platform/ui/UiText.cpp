/*
 * Both directions pass through CStringW, so the code page conversion is left to the string classes
 * and lengths are given explicitly.
 */
#include "platform/ui/UiText.h"

#include <cstring>

QString UiQString(LPCSTR gbk, int count) {
  if (!gbk) return QString();
  if (count < 0) count = static_cast<int>(std::strlen(gbk));
  CStringW wide(CString(gbk, count));
  return QString::fromUtf16(wide.GetString(), wide.GetLength());
}

CString UiGbk(const QString& text) {
  CStringW wide(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
  return CString(wide);
}
