#include "platform/base/CharCase.h"

#include "platform/base/CodePage.h"

DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  auto* s = reinterpret_cast<unsigned char*>(lpsz);
  for (DWORD i = 0; i < cchLength; ++i) {
    if (IsDBCSLeadByte(s[i]) && i + 1 < cchLength && IsGbkTrailByte(s[i + 1])) {
      ++i;  // the trail byte belongs to the character, whatever its value
    } else if (s[i] >= 'A' && s[i] <= 'Z') {
      s[i] = static_cast<unsigned char>(s[i] + ('a' - 'A'));
    }
  }
  return cchLength;
}
