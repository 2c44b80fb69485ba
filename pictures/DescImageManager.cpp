#include "pictures/DescImageManager.h"

#include <strings.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/HtmlDocument.h"
#include "foundation/LocalDescPictures.h"
#include "foundation/Md5.h"
#include "foundation/UrlCoding.h"
#include "pictures/ImageHelper.h"
#include "pictures/MoveImagesOfGoodsDescWorkProcDlg.h"
#include "pictures/OutsidePicturesQuestion.h"
#include "pictures/PicturesHost.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/base/Profile.h"
#include "platform/kernel/Kernel.h"
#include "platform/user/WinUser.h"
#include "schema/ItemSchemaHelper.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "transport/TBHttp.h"

TBGoodsDescImageManage::CDescImageManager g_descImageManager;

namespace TBGoodsDescImageManage {

namespace {

// The marketplace's picture hosts, replaceable in the settings file.
const char kDefaultCdnMark1[] = ".mercdn.net/";
const char kDefaultCdnMark2[] = ".mercdn.com/";
const char kDefaultPicHostMark[] = "merimg.com/";

CString Marker(const char* key, const char* fallback) {
  char value[256] = {};
  CString ini = ProgramFolder() + "tbsystem.ini";
  GetPrivateProfileString("system", key, fallback, value, sizeof value, ini);
  return value[0] ? CString(value) : CString(fallback);
}

// An address's or a marker's host (lower case, no closing '.'), port as written, and path
// ('\\' read as '/', up to a '?' or '#').
struct HostParts {
  std::string host, port, path;
};

std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// The authority and path from the offset on; false when the host holds anything a host name
// does not (percent-escapes, brackets, spaces).
bool SplitAuthority(const std::string& text, size_t at, HostParts& parts) {
  size_t end = text.find_first_of("/\\?#", at);
  std::string host = Lowered(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
  size_t user = host.rfind('@');
  if (user != std::string::npos) host.erase(0, user + 1);
  size_t colon = host.find(':');
  if (colon != std::string::npos) {
    parts.port = host.substr(colon + 1);
    host.erase(colon);
  }
  if (!host.empty() && host.back() == '.') host.pop_back();
  for (char c : host)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
  parts.host = host;
  if (end != std::string::npos && text[end] != '?' && text[end] != '#') {
    size_t stop = text.find_first_of("?#", end);
    parts.path = text.substr(end, stop == std::string::npos ? std::string::npos : stop - end);
    for (char& c : parts.path)
      if (c == '\\') c = '/';
  }
  if (parts.path.empty()) parts.path = "/";
  return !parts.host.empty();
}

// The parts of an http(s) or scheme-relative address as a browser reads them.
bool AddressParts(const char* url, HostParts& parts) {
  std::string text;
  for (const char* p = url ? url : ""; *p; ++p)
    if (*p != '\t' && *p != '\n' && *p != '\r') text += *p;
  size_t begin = text.find_first_not_of(" \f\v");
  if (begin == std::string::npos) return false;
  text.erase(0, begin);
  const std::string lower = Lowered(text.substr(0, 8));
  size_t at;
  if (lower.compare(0, 7, "http://") == 0) at = 7;
  else if (lower.compare(0, 8, "https://") == 0) at = 8;
  else if (lower.compare(0, 2, "//") == 0) at = 2;
  else return false;
  // A browser takes any number of slashes and backslashes after a special scheme.
  while (at < text.size() && (text[at] == '/' || text[at] == '\\')) ++at;
  return SplitAuthority(text, at, parts);
}

// The parts of a marker (".mercdn.net/", "127.0.0.1:8080/ph/"): its domain without the dots
// before it, and the port and path it names, if any.
bool MarkerParts(const char* marker, HostParts& parts) {
  std::string text(marker ? marker : "");
  size_t start = text.find_first_not_of('.');
  return start != std::string::npos && SplitAuthority(text, start, parts);
}

// 1 when the byte can follow a lead byte in a GBK character ('/' never can).
bool IsGbkTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// The offset just past the last '/' or '\' of a GBK text (the trail byte of a two-byte
// character is never taken for a separator, and a byte that cannot be one ends no
// character: 0xFF before '/' leaves the '/' a separator); -1 when there is none.
int AfterLastSeparator(const char* text, bool backslashToo) {
  int last = -1;
  for (int i = 0; text[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsDBCSLeadByte(c) && IsGbkTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      ++i;
      continue;
    }
    if (c == '/' || (backslashToo && c == '\\')) last = i + 1;
  }
  return last;
}

// A name cut before its first '?' unless the '?' is its first character.
CString CutQuery(const CString& name) {
  int q = name.Find('?');
  return q > 0 ? name.Left(q) : name;
}

// An optional '-' and one or more digits, nothing else.
bool IsIntegerText(const CString& text) {
  const char* p = text;
  if (*p == '-') ++p;
  if (!*p) return false;
  for (; *p; ++p)
    if (!isdigit(static_cast<unsigned char>(*p))) return false;
  return true;
}

thread_local CString t_lastErrorText;

}  // namespace

bool AddressHostIsUnder(const char* url, const char* marker) {
  HostParts mark, address;
  if (!MarkerParts(marker, mark) || !AddressParts(url, address)) return false;
  const std::string& domain = mark.host;
  const std::string& host = address.host;
  bool under = host == domain ||
               (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
                host[host.size() - domain.size() - 1] == '.');
  // A marker that names a port or a path narrows the match further; it never widens it.
  return under && (mark.port.empty() || mark.port == address.port) &&
         address.path.compare(0, mark.path.size(), mark.path) == 0;
}

int CDescImageManager::GetUrlFileName(const char* url, CString& name) {
  if (!url || !*url) return 0;
  if (!strstr(url, "http://") && !strstr(url, "https://")) return 0;
  int start = AfterLastSeparator(url, true);
  if (start < 0) return 0;
  CString cut = CutQuery(CString(url + start));
  if (cut.IsEmpty() || cut == "." || cut == "..") return 0;
  name = cut;
  return 1;
}

int CDescImageManager::MatchesCdnMarker(const char* url) const {
  if (!url || !*url) return 0;
  return AddressHostIsUnder(url, Marker("desccdnmark1", kDefaultCdnMark1)) ||
                 AddressHostIsUnder(url, Marker("desccdnmark2", kDefaultCdnMark2))
             ? 1
             : 0;
}

int CDescImageManager::IsMarketplaceImageUrl(const char* url) const {
  if (!url || !*url) return 0;
  return MatchesCdnMarker(url) || AddressHostIsUnder(url, Marker("descpichostmark", kDefaultPicHostMark)) ? 1 : 0;
}

int CDescImageManager::ParseCdnImageUrl(const char* url, CString& ownerId, CString& fileName) const {
  if (!url || !*url) return 0;
  CString text(url);
  CString owner, name;
  if (MatchesCdnMarker(url)) {
    int last = text.ReverseFind('/');
    if (last < 0) return 0;
    CString front = text.Left(last);
    int before = front.ReverseFind('/');
    if (before < 0) return 0;
    owner = front.Mid(before + 1);
    name = text.Mid(last + 1);
  } else if (AddressHostIsUnder(url, Marker("descpichostmark", kDefaultPicHostMark))) {
    int last = text.ReverseFind('/');
    if (last < 0) return 0;
    name = text.Mid(last + 1);
    int underscore = name.ReverseFind('_');
    if (underscore < 0) return 0;
    int dot = name.Find('.', underscore + 1);
    owner = dot < 0 ? name.Mid(underscore + 1) : name.Mid(underscore + 1, dot - underscore - 1);
  } else {
    return 0;
  }
  if (!IsIntegerText(owner)) return 0;
  ownerId = owner;
  fileName = CutQuery(name);
  return 1;
}

DescImageClass CDescImageManager::Classify(const char* url, const char* sellerUserId) const {
  if (IsLocalImageUrl(url, nullptr)) return DescImageClass::Local;
  // A local address that names no file to take is left alone: it is never fetched either.
  if (strlen(url) <= 10 || IsLocalPictureAddress(url)) return DescImageClass::Other;
  CString owner, name;
  if (ParseCdnImageUrl(url, owner, name))
    return owner == (sellerUserId ? sellerUserId : "") ? DescImageClass::Own : DescImageClass::OtherSeller;
  return MatchesCdnMarker(url) ? DescImageClass::Other : DescImageClass::Foreign;
}

CDescImageRecord* CDescImageManager::FindUploadedImage(CDescImageRecord* record) const {
  CLocalDB* db = GetStoreLocalDB();
  if (!record || !db) return nullptr;
  CString url, md5;
  if (!db->FindImgFileMap(record->key, url, md5)) return nullptr;
  record->url = url;
  record->md5 = md5;
  return record;
}

void CDescImageManager::RememberUploadedImage(const CDescImageRecord* record) const {
  if (CLocalDB* db = GetStoreLocalDB(); db && record) db->AddImgFileMap(record->key, record->url, "");
}

int CDescImageManager::UploadTextAsImage(const char* categoryId, const char* text, CString& url) const {
  std::unique_ptr<char[]> md5(MD5String(text ? text : "", 1));
  if (!md5) return 0;
  CDescImageRecord record{md5.get(), "", ""};
  if (FindUploadedImage(&record)) {
    url = record.url;
    return 1;
  }
  CTBService* service = GetPicturesHost() ? GetPicturesHost()->Service() : nullptr;
  char temp[MAX_PATH] = {};
  if (!service || !MakeTempFileName(temp)) return 0;
  // The temporary picture goes in any outcome.
  int ok = g_imageHelper.TextToImageFile(text, temp);
  CString address;
  if (ok) ok = service->UploadPicture(categoryId, temp, nullptr, address) == 0;
  DeleteFile(temp);
  if (!ok) return 0;
  record.url = address;
  RememberUploadedImage(&record);
  url = address;
  return 1;
}

int CDescImageManager::ListPicturesToMove(const char* sellerUserId, const char* html, CStringArray& list) const {
  CHtmlDocument doc;
  if (!html || !doc.LoadHtmlText(html, 0, CP_ACP)) return -1;
  CHtmlElementCollection images = doc.GetImages();
  if (!images.IsValid()) return -1;
  // A movable address by its key: the local path, or the address decoded (not repaired).
  auto add = [&](const CString& trimmed) {
    CString path;
    switch (Classify(trimmed, sellerUserId)) {
      case DescImageClass::Local:
        IsLocalImageUrl(trimmed, &path);
        list.Add(path);
        break;
      case DescImageClass::OtherSeller:
      case DescImageClass::Foreign: list.Add(UrlDecode(trimmed)); break;
      default: break;
    }
  };
  for (LONG i = 0, n = images.GetLength(); i < n; ++i) {
    CString src = images.Item(i).GetAttribute("src");
    src.Trim();
    add(src);
  }
  CHtmlElementCollection all = doc.GetAll();
  for (LONG i = 0, n = all.IsValid() ? all.GetLength() : 0; i < n; ++i) {
    CString background = all.Item(i).GetAttribute("background"), path;
    if (IsLocalBackgroundUrl(background, &path)) {
      list.Add(path);
    } else if (background.GetLength() > 10) {
      background.Trim();
      add(background);
    }
  }
  return static_cast<int>(list.GetSize());
}

CString CDescImageManager::GetLastErrorText() const { return t_lastErrorText; }

void CDescImageManager::ListLocalPictures(int mode, const char* desc, std::vector<CString>& paths) const {
  auto add = [&](CString src) {
    src.Trim();
    CString path;
    if (IsLocalImageUrl(src, &path)) paths.push_back(path);
  };
  if (mode == 2 || mode == 4 || mode == 6) {
    tag_XMLElement* tree = nullptr;
    const tag_XMLElement* root = TopSchema::ParseWapDescTree(desc ? desc : "", &tree);
    for (const tag_XMLElement* c = root ? root->firstChild : nullptr; c; c = c->nextSib)
      if (c->name && strcmp(c->name, "img") == 0) add(c->value ? c->value : "");  // the code page's already
    FreeXmlNodePtr(tree);
    return;
  }
  CHtmlDocument doc;
  if (!desc || !doc.LoadHtmlText(desc, 0, CP_ACP)) return;
  CHtmlElementCollection images = doc.GetImages();
  for (LONG i = 0, n = images.IsValid() ? images.GetLength() : 0; i < n; ++i) add(images.Item(i).GetAttribute("src"));
  if (mode != 1 && mode != 5) return;
  CHtmlElementCollection all = doc.GetAll();
  for (LONG i = 0, n = all.IsValid() ? all.GetLength() : 0; i < n; ++i) {
    CString path;
    if (IsLocalBackgroundUrl(all.Item(i).GetAttribute("background"), &path)) paths.push_back(path);
  }
}

int CDescImageManager::RunMoveJob(int mode, CWnd* owner, const char* categoryId, const char* desc, CString& out,
                                  const char* item) {
  if (!desc || !*desc) return 0;
  // The seller is at the screen only on a thread of his windows: a worker (a task's, a pool's)
  // asks nothing and shows nothing, since a question or a progress box for every item would
  // disable his windows while the workers cycle; the task asked once before its items.
  bool atScreen = ThreadHasWindows();
  if (HWND window = owner && atScreen ? owner->GetSafeHwnd() : nullptr) {
    std::vector<CString> paths;
    ListLocalPictures(mode, desc, paths);
    COutsidePictures outside(GetServiceHost().UserDataDir());
    for (const CString& path : paths) outside.Note(path);
    AskAboutOutsidePictures(window, "宝贝描述", outside);
  }
  CMoveImagesOfGoodsDescWorkProcDlg dlg(mode, owner, this, categoryId, desc, item);
  if (atScreen)
    dlg.DoModal();
  else
    dlg.RunWithoutWindow();
  // The job's own result: a cancelled job still reports what it did.
  int result = dlg.Result();
  if (result == 1) out = dlg.Output();
  if (result == -1) t_lastErrorText = dlg.ErrorText();
  return result;
}

int CDescImageManager::RunMovePcDesc(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                                     const char* item) {
  return RunMoveJob(1, owner, categoryId, desc, out, item);
}
int CDescImageManager::RunMoveLocalPcDesc(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                                          const char* item) {
  return RunMoveJob(5, owner, categoryId, desc, out, item);
}
int CDescImageManager::RunMoveLocalWapDesc(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                                           const char* item) {
  return RunMoveJob(6, owner, categoryId, desc, out, item);
}
int CDescImageManager::RunMoveWapDesc(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                                      const char* item) {
  return RunMoveJob(2, owner, categoryId, desc, out, item);
}
int CDescImageManager::RunMovePcDescFitted(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                                           const char* item) {
  return RunMoveJob(3, owner, categoryId, desc, out, item);
}
int CDescImageManager::RunMoveWapDescFitted(CWnd* owner, const char* categoryId, const char* desc, CString& out,
                                            const char* item) {
  return RunMoveJob(4, owner, categoryId, desc, out, item);
}

CString CDescImageManager::RunHtmlToWapDesc(const char* html, const char* fallbackPicture) {
  CString out;
  if (!html || !*html || HtmlToWapDesc(html, fallbackPicture, out) != 1) return CString();
  out.Trim();
  return out;
}

int IsLocalImageUrl(const char* url, CString* path) {
  CString file;
  if (!url || strlen(url) < 11 || !IsLocalPictureAddress(url, &file) || file.IsEmpty()) return 0;
  if (path) *path = file;
  return 1;
}

int IsLocalBackgroundUrl(const char* value, CString* path) {
  if (!value || strlen(value) < 11 || strncasecmp(value, "http", 4) == 0) return 0;
  return IsLocalImageUrl(value, path);
}

CString UniqueDownloadName(const char* name) {
  static std::atomic<unsigned> counter{0};
  CString out;
  out.Format("%u_%u_%s", static_cast<unsigned>(GetCurrentThreadId()), ++counter, name ? name : "");
  return out;
}

CString DecodeAndRepairUrl(const char* url) {
  CString decoded = UrlDecode(url);
  if (strncmp(decoded, "about://", 8) == 0)
    decoded.Replace("about:", "https:");
  else if (strncmp(decoded, "//", 2) == 0)
    decoded = "https:" + decoded;
  return decoded;
}

int IsPictureFile(const char* path) {
  unsigned char head[8] = {};
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD read = 0;
  ReadFile(file, head, sizeof head, &read, nullptr);
  CloseHandle(file);
  if (read >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return 1;
  if (read >= 8 && memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return 1;
  if (read >= 6 && (memcmp(head, "GIF87a", 6) == 0 || memcmp(head, "GIF89a", 6) == 0)) return 1;
  if (read >= 2 && head[0] == 'B' && head[1] == 'M') return 1;
  return 0;
}

int CDescTextImageUploader::UploadTextAsImage(const std::string& text, std::string& link) {
  IPicturesHost* host = GetPicturesHost();
  CString url;
  if (!host || !g_descImageManager.UploadTextAsImage(host->PictureCategoryId(), text.c_str(), url)) return 0;
  link = url.GetString();
  return 1;
}

std::string CDescWapDescConverter::RunHtmlToWapDesc(const std::string& html, const std::string& picPath) {
  return g_descImageManager.RunHtmlToWapDesc(html.c_str(), picPath.c_str()).GetString();
}

}  // namespace TBGoodsDescImageManage
