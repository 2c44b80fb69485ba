/*
 * Builds and shows error texts in GBK, walks GBK text by character and passes buyer data to the
 * security client, taking null text as empty.
 */
#include "shell/AppErrorText.h"

#include <cstring>

#include "foundation/CodePage.h"
#include "platform/ui/MessageBox.h"
#include "transport/SecurityClient.h"

CString FormatErrorText(DWORD error, DWORD extra) {
  // The system's text is UTF-8 here; the program shows GBK.
  CString description = Utf8ToAnsiString(strerror(int(error)));
  CString text;
  text.Format("错误号:0x%X\r\n错误描述:%s\r\n附加号:0x%X", unsigned(error), description.GetString(), unsigned(extra));
  return text;
}

void ShowErrorText(DWORD error, DWORD extra) {
  MessageBox(nullptr, FormatErrorText(error, extra), "程序出错", MB_OK | MB_ICONERROR);
}

const char* NextGbkChar(const char* text) {
  if (!text || !*text) return nullptr;
  unsigned char lead = static_cast<unsigned char>(*text);
  // A lead byte with nothing after it counts as one character, so the step cannot jump over the
  // final zero. The bytes B0 A1 41 count as 2: one pair, then one single byte.
  if (lead >= 0x81 && lead <= 0xFE && text[1]) return text + 2;
  return text + 1;
}

int CountGbkChars(const char* text) {
  int n = 0;
  for (const char* p = text; p && *p; p = NextGbkChar(p)) ++n;
  return n;
}

int BuyerDataAvailable() { return 1; }

CString CopyBuyerData(const char* text) { return CString(text ? text : ""); }

CString EncryptBuyerData(const char* text, int type, const char* nick) {
  return TopSecurityClient().Encrypt(text ? text : "", type, nick ? nick : "", 0);
}
