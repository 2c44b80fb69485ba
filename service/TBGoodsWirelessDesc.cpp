// The mobile description made from a PC description: its pictures (local files the seller
// chose uploaded into the picture space, foundation/ChosenPictures.h) and its texts in
// document order, written both as the itemParam field "descForMobile" and as the <wapDesc>
// text. Nothing in the program calls it yet.
#include "service/TBGoods.h"

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/HtmlDocument.h"
#include "foundation/LocalDescPictures.h"
#include "foundation/UrlCoding.h"
#include "service/ServiceHost.h"
#include "transport/TopResponse.h"

#include <functional>
#include <map>
#include <vector>

namespace {

// Bytes of pictures one description may upload.
constexpr DWORD kPictureBudget = 2621440;
// Characters of one text entry of the mobile description.
constexpr int kTextPieceChars = 500;

struct CDescEntry {
  bool picture;
  CString value;
};

// The text cut into pieces of at most kTextPieceChars characters (not bytes: a Chinese
// character counts once).
std::vector<CString> CutText(const CString& text) {
  CStringW wide = ToWideString(text);
  std::vector<CString> pieces;
  for (int at = 0; at < wide.GetLength(); at += kTextPieceChars)
    pieces.push_back(FromWideString(wide.Mid(at, kTextPieceChars)));
  return pieces;
}

// An element's own text: only elements whose content holds no further markup, so a text is
// taken once, from the element that holds it.
CString OwnText(const CHtmlElement& element) {
  if (!element.HasTextChild() || element.GetInnerHTML().Find('<') >= 0) return CString();
  CString text = element.GetInnerText();
  text.Trim();
  return text;
}

CString XmlText(const CString& text) { return HtmlEntityEncode(text); }

CString WapDescOf(const std::vector<CDescEntry>& entries) {
  CString out = "<wapDesc>";
  for (const CDescEntry& e : entries)
    out += e.picture ? "<img>" + XmlText(e.value) + "</img>" : "<txt>" + XmlText(e.value) + "</txt>";
  return out + "</wapDesc>";
}

CString ContentValue(const CDescEntry& e) {
  return "<complex-values><field id=\"value\" type=\"input\"><value>" + XmlText(e.value) +
         "</value></field><field id=\"type\" type=\"singleCheck\"><value>" +
         (e.picture ? "image" : "text") + "</value></field></complex-values>";
}

CString ItemParamOf(const std::vector<CDescEntry>& entries) {
  CString content;
  for (const CDescEntry& e : entries) content += ContentValue(e);
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam>"
         "<field id=\"update_fields\" type=\"multiCheck\"><values><value>descForMobile</value>"
         "</values></field><field id=\"descForMobile\" type=\"complex\"><complex-values>"
         "<field id=\"content\" type=\"multiComplex\">" +
         content + "</field></complex-values></field></itemParam>";
}

}  // namespace

DWORD CTBGoods::UploadDescPicture(const char*, CString& url) {
  url.Empty();
  return TOP_E_FAILED;
}

namespace {

// The entries of the description; pictures uploaded through the service.
std::vector<CDescEntry> ReadDescription(const char* html, bool cutTexts,
                                        const std::function<DWORD(const char*, CString&)>& upload) {
  std::vector<CDescEntry> entries;
  CHtmlDocument document;
  if (!html || !*html || !document.LoadHtmlText(html)) return entries;
  CString account = GetServiceHost().UserDataDir();
  std::map<CString, CString> uploaded;  // a source used twice goes up once
  DWORD spent = 0;
  CHtmlElementCollection all = document.GetAll();
  for (LONG i = 0; i < all.GetLength(); ++i) {
    CHtmlElement element = all.Item(i);
    CString src = element.GetAttribute("src");
    if (!src.IsEmpty()) {
      // A file of this machine, by the program's one rule, goes up; any other address is
      // the picture's address.
      CString file;
      if (!IsLocalPictureAddress(src, &file)) {
        entries.push_back({true, src});
        continue;
      }
      auto known = uploaded.find(file);
      if (known != uploaded.end()) {
        entries.push_back({true, known->second});
        continue;
      }
      // Only a picture the seller chose goes up, and what goes up is a copy of the file that
      // was judged; any other local address is left out.
      CPictureFile picture;
      LocalPictureStand stand = OpenChosenPicture(account, file, picture);
      if (stand == LocalPictureStand::kNotChosen) LogLeftOutPicture("手机描述", file);
      DWORD size = picture.Size();
      if (stand != LocalPictureStand::kTaken || size == 0 || spent + size > kPictureBudget || account.IsEmpty())
        continue;
      CPictureUploadCopy copy(picture, account + "/tmp_image/", file);
      CString url;
      if (copy.Path().IsEmpty() || upload(copy.Path(), url) != 0 || url.IsEmpty()) continue;
      spent += size;
      uploaded[file] = url;
      entries.push_back({true, url});
      continue;
    }
    CString text = OwnText(element);
    if (text.IsEmpty()) continue;
    if (!cutTexts) {
      entries.push_back({false, text});
      continue;
    }
    for (const CString& piece : CutText(text)) entries.push_back({false, piece});
  }
  return entries;
}

}  // namespace

int CTBGoods::BuildWirelessDescXml(const char* html, CString& itemParam, CString& wapDesc) {
  std::vector<CDescEntry> entries = ReadDescription(
      html, true, [this](const char* path, CString& url) { return UploadDescPicture(path, url); });
  itemParam = ItemParamOf(entries);
  wapDesc = WapDescOf(entries);
  return int(entries.size());
}

int CTBGoods::BuildWapDescXml(const char* html, CString& wapDesc) {
  std::vector<CDescEntry> entries = ReadDescription(
      html, false, [this](const char* path, CString& url) { return UploadDescPicture(path, url); });
  wapDesc = WapDescOf(entries);
  return int(entries.size());
}
