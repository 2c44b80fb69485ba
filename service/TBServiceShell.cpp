// The service's small routines around the shell and the browser: the server-time offset,
// the authorisation pages, the code exchange at the container page, and pages shown in the
// seller's browser.
#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "foundation/UrlCoding.h"
#include "foundation/XmlTree.h"
#include "foundation/TimeText.h"
#include "platform/base/FileApi.h"
#include "platform/base/SystemTime.h"
#include "platform/shell/ShellExecute.h"
#include "service/ServiceHost.h"
#include "service/ShellOpen.h"
#include "service/TBService.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"

#include <strings.h>
#include <unistd.h>

#include <atomic>

namespace {

// Writes the page to a fresh file in the program's temp folder; empty on failure. The
// browser takes the page by its ".html" name.
CString WriteTemporaryPage(const CString& html) {
  static std::atomic<unsigned> counter{0};
  CString folder = GetModuleDir() + "temp/";
  CreateDirectoryPath(folder);
  SYSTEMTIME st;
  GetLocalTime(&st);
  CString page;
  page.Format("%spage%04d%02d%02d%02d%02d%02d%03d_%d_%u.html", folder.GetString(), st.wYear,
              st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds,
              int(getpid()), counter.fetch_add(1));
  WriteFileData(html.GetString(), DWORD(html.GetLength()), page, FALSE);
  return GetFileAttributes(page) == INVALID_FILE_ATTRIBUTES ? CString() : page;
}

int ShowPage(const CString& html) {
  CString page = WriteTemporaryPage(html);
  return page.IsEmpty() ? SE_ERR_FNF : ShellOpen(page);
}

}  // namespace

int32_t CTBService::GetServerTime() {
  CString body = MakeTimeGetRequest();
  tag_XMLElement* root = nullptr;
  CString errorText;
  DWORD code = PostSyncRetry(kGatewayCatalogue, body, body.GetLength(), nullptr, &root, errorText);
  if (code != TOP_OK) return 0;
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  CString serverTime = reply.GetEnumValue("time", 15);
  // A missing or short time text counts as the present, which gives 0.
  return CompareTimeStrings(serverTime, GetNowTimeString());
}

void CTBService::ShellOpen(LPCSTR address) { ::ShellOpen(address); }

CString CTBService::MakeAuthorizeAddress(int token) const {
  CString base = GetServiceHost().AuthorizePageAddress();
  if (base.IsEmpty()) return CString();
  CString address = base + (base.Find('?') >= 0 ? "&" : "?");
  address += CString(token ? "response_type=token" : "response_type=code") + "&client_id=" +
             UrlEncode(CTransportContext::Get().CurrentPair().key);
  address += token ? "&state=1212&view=web" : "&redirect_uri=urn:ietf:wg:oauth:2.0:oob";
  return address;
}

int CTBService::OpenAuthorizeCodePage() { return ::ShellOpen(MakeAuthorizeAddress(0)); }
int CTBService::OpenAuthorizeTokenPage() { return ::ShellOpen(MakeAuthorizeAddress(1)); }

CString CTBService::GetContainerParams(const char* code) {
  CString base = GetServiceHost().ContainerAddress();
  if (base.IsEmpty() || !code || !*code) return CString();
  CString address = base + (base.Find('?') >= 0 ? "&" : "?") + "authcode=" + UrlEncode(code);
  HttpTransferData reply;
  CString redirect;
  if (GetUrlSync(address, reply, redirect, nullptr) != TOP_OK) return CString();
  int query = redirect.Find('?');
  return query < 0 ? CString() : redirect.Mid(query + 1);
}

int CTBService::ShowHtmlInBrowser(const char* html) {
  return ShowPage(html ? CString(html) : CString());
}

// The fields become hidden inputs of a form that posts itself when the page loads; every
// name and value is escaped into the page, so posted data cannot add markup.
int CTBService::OpenPostInBrowser(const char* address, const char* postData) {
  if (!address || (strncasecmp(address, "http://", 7) != 0 && strncasecmp(address, "https://", 8) != 0))
    return SE_ERR_ACCESSDENIED;
  CString html = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
                 "</head><body onload=\"document.forms[0].submit()\"><form method=\"post\" action=\"";
  html += HtmlEntityEncode(address) + "\">";
  CStringArray pairs;
  SplitString('&', CString(postData ? postData : ""), pairs);
  for (INT_PTR i = 0; i < pairs.GetSize(); ++i) {
    if (pairs[i].IsEmpty()) continue;
    int eq = pairs[i].Find('=');
    CString name = UrlDecode(eq < 0 ? pairs[i] : pairs[i].Left(eq));
    CString value = eq < 0 ? CString() : UrlDecode(pairs[i].Mid(eq + 1));
    html += "<input type=\"hidden\" name=\"" + HtmlEntityEncode(name) + "\" value=\"" +
            HtmlEntityEncode(value) + "\">";
  }
  html += "</form></body></html>";
  return ShowPage(html);
}
