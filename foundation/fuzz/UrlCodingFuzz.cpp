// Fuzz target: URL coding, entities and marketplace addresses over any text. Encoding gives
// only safe bytes and escapes and decodes back to the text; entity encoding decodes back;
// the readers of query values, entities and addresses take any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/UrlCoding.h"

namespace {

bool IsSafeOrEscape(const CString& encoded) {
  const char* s = encoded.GetString();
  for (int i = 0; s[i]; ++i) {
    char c = s[i];
    if (c == '%') {
      if (!strchr("0123456789ABCDEF", s[i + 1]) || !s[i + 1] || !strchr("0123456789ABCDEF", s[i + 2]) || !s[i + 2])
        return false;
      i += 2;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || strchr("_'()*-.", c))) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const char* text = bytes.c_str();  // up to the first NUL, as every caller passes it

  CString encoded = UrlEncode(text);
  if (!IsSafeOrEscape(encoded)) abort();
  if (UrlDecode(encoded) != CString(text)) abort();
  UrlDecode(text);
  GetKeyValue(text, "id", '&');
  GetKeyValue(text, "", ';');

  if (HtmlEntityDecodeCString(HtmlEntityEncode(CString(text))) != CString(text)) abort();
  HtmlEntityDecode(text);
  ContainsHtmlEntity(text);

  CString numIid, itemKey;
  GetNumIIDFromUrl(CString(text), numIid, itemKey);
  GetNumIIDFromUrl(CString(text));
  GetImagePathFromUrl(text);
  return 0;
}
