#include "service/MessengerWebLogin.h"

#include "foundation/CodePage.h"
#include "foundation/UrlCoding.h"

CString CMessengerWebLogin::MakeAddress(const char* account, const char* token) const {
  if (m_loginPage.IsEmpty() || !account || !*account || !token || !*token) return CString();
  return m_loginPage + (m_loginPage.Find('?') >= 0 ? "&" : "?") + "uid=" +
         UrlEncode(AnsiToUtf8String(account)) + "&token=" + UrlEncode(token);
}
