#include "shell/CdnImageUrls.h"

#include "platform/base/Profile.h"
#include "transport/TBHttp.h"

#include <string>

namespace {

const char kDefaultHostMark[] = ".mercdn.net/";
const char kOpener[] = " src=\"";  // the attribute opener: six characters

std::string Lower(const char* text) {
  std::string s(text ? text : "");
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  return s;
}

}  // namespace

CString CdnImageHostMark() {
  char value[256] = {};
  CString ini = ProgramFolder() + "tbsystem.ini";
  GetPrivateProfileString("system", "imagecdnhost", "", value, sizeof value, ini);
  if (!value[0]) return kDefaultHostMark;
  return CString(Lower(value).c_str());
}

int PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) {
  return PrefixCdnImageUrls(html, prefix, CdnImageHostMark(), out);
}

int PrefixCdnImageUrls(const char* html, const char* prefix, const char* hostMark, CString& out) {
  const std::string h(html ? html : "");
  const std::string lower = Lower(html);
  const std::string mark = Lower(hostMark);
  const std::string plain = std::string(kOpener) + "http://";
  const std::string secure = std::string(kOpener) + "https://";
  const size_t npos = std::string::npos;
  std::string o;
  size_t c = 0;
  int count = 0;
  while (!mark.empty()) {
    size_t tag = lower.find("<img ", c);
    if (tag == npos) break;
    size_t s = lower.find(plain, tag);
    size_t e = lower.find('>', tag);
    bool isSecure = false;
    if (s == npos || (e != npos && e < s)) {
      s = lower.find(secure, tag);
      isSecure = true;
    }
    if (s == npos || e == npos) break;
    if (s > e) {  // the tag has no such attribute
      o.append(h, c, e - c);
      c = e;
      continue;
    }
    size_t d = lower.find(mark, s);
    if (d == npos) break;
    size_t t = d;
    if (d < e) {
      size_t openerLength = (isSecure ? secure : plain).size();
      t = lower.find(isSecure ? "https://" : "http://", s + openerLength);
    }
    if (d >= e || (t != npos && t <= e)) {
      o.append(h, c, e - c);
    } else {
      o.append(h, c, s - c);
      o += kOpener;
      o += prefix ? prefix : "";
      o.append(h, s + 6, e - (s + 6));
      ++count;
    }
    c = e;
  }
  o.append(h, c, npos);
  out += o.c_str();
  return count;
}
