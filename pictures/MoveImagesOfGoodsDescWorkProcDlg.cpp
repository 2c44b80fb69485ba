#include "pictures/MoveImagesOfGoodsDescWorkProcDlg.h"

#include <strings.h>

#include <atomic>
#include <cstring>

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/HtmlDocument.h"
#include "foundation/LocalDescPictures.h"
#include "foundation/PictureFile.h"
#include "foundation/UrlCoding.h"
#include "pictures/ImageHelper.h"
#include "pictures/PicturesHost.h"
#include "platform/base/Com.h"
#include "platform/base/FileApi.h"
#include "platform/kernel/Kernel.h"
#include "schema/ItemSchemaHelper.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"

namespace TBGoodsDescImageManage {

namespace {

CTBService* Service() { return GetPicturesHost() ? GetPicturesHost()->Service() : nullptr; }

// An element's character data or "". The tree holds it in the program's code page already
// (only names stay UTF-8): converting it again would turn every Chinese character of a text or
// of a picture's path into '?'.
const char* ValueOf(const tag_XMLElement* e) { return e && e->value ? e->value : ""; }

// Initialises COM for the worker and undoes it when the worker's job ends.
struct ComScope {
  ComScope() : ok(SUCCEEDED(CoInitializeEx(nullptr, 0))) {}
  ~ComScope() {
    if (ok) CoUninitialize();
  }
  bool ok;
};

}  // namespace

CString WapDescElement(const char* name, const char* value) {
  CString out;
  out.Format("<%s>%s</%s>", name, HtmlEntityEncode(CString(value)).GetString(), name);
  return out;
}

CMoveImagesOfGoodsDescWorkProcDlg::CMoveImagesOfGoodsDescWorkProcDlg(int mode, CWnd* owner, CDescImageManager* manager,
                                                                     const char* categoryId, const char* desc,
                                                                     const char* item)
    : CProgressDlg2(owner), m_mode(mode), m_manager(manager), m_categoryId(categoryId ? categoryId : ""),
      m_desc(desc ? desc : ""), m_item(item ? item : "") {}

void CMoveImagesOfGoodsDescWorkProcDlg::DoWork() {
  ComScope com;
  m_sellerUserId = GetServiceHost().SellerUserId();
  m_tempFolder = GetServiceHost().UserDataDir() + "/tmp_image/";
  CreateDirectoryPath(m_tempFolder);
  m_ownFitted.clear();
  m_leftOutText.Empty();
  switch (m_mode) {
    case 1: m_result = Finished(MovePcDescImages()); break;
    case 2: m_result = Finished(MoveWapDescImages()); break;
    case 3: m_result = Finished(MovePcDescImagesFitted()); break;
    case 4: m_result = Finished(MoveWapDescImagesFitted()); break;
    case 5: m_result = Finished(MovePcDescImages()); break;
    case 6: m_result = Finished(MoveWapDescImages()); break;
    default: m_result = 0; break;
  }
}

int CMoveImagesOfGoodsDescWorkProcDlg::Finished(int result) {
  if (m_leftOutText.IsEmpty()) return result;
  m_errorText = m_leftOutText;
  m_output.Empty();
  return -1;
}

int CMoveImagesOfGoodsDescWorkProcDlg::Cancelled() {
  IPicturesHost* host = GetPicturesHost();
  if (host) return host->WaitWithMessageLoop(m_hCancelEvent, 0);
  return WaitForSingleObject(m_hCancelEvent, 0) == WAIT_OBJECT_0 ? 1 : 0;
}

int CMoveImagesOfGoodsDescWorkProcDlg::UploadLocalImage(const char* categoryId, const char* path, CString& url) {
  // What is not a picture must not land in the public picture space.
  if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES || !IsPictureFile(path)) {
    m_errorText.Format("%s文件不存在", path);
    return 0;
  }
  CTBService* service = Service();
  if (!service) {
    m_errorText = "未登录";
    return 0;
  }
  if (service->UploadPicture(categoryId, path, m_hCancelEvent, url) != 0) {
    m_errorText = service->GetLastErrorText();
    return 0;
  }
  return 1;
}

int CMoveImagesOfGoodsDescWorkProcDlg::DownloadFile(const char* url, const char* path) {
  CTBService* service = Service();
  // The address came with the description: only the open web is reached, and the cancel
  // ends the transfer under way.
  return service && service->DownloadOutsideFileSync(url, path, m_hCancelEvent) == 0 ? 1 : 0;
}

CString CMoveImagesOfGoodsDescWorkProcDlg::LookUp(const CString& key) const {
  CDescImageRecord record{key, "", ""};
  return m_manager->FindUploadedImage(&record) ? record.url : CString();
}

int CMoveImagesOfGoodsDescWorkProcDlg::Fetch(const CString& url, CString& path, bool* nameOk) {
  CString name;
  int named = CDescImageManager::GetUrlFileName(url, name);
  if (nameOk) *nameOk = named != 0;
  if (!named) return 0;
  path = m_tempFolder + UniqueDownloadName(name);
  if (DownloadFile(url, path) && IsPictureFile(path)) return 1;
  DeleteFile(path);
  return 0;
}

CString CMoveImagesOfGoodsDescWorkProcDlg::UploadAndRemember(const CString& key, const CString& path) {
  CString url;
  if (!UploadLocalImage(m_categoryId, path, url)) return CString();
  CDescImageRecord record{key, url, ""};
  m_manager->RememberUploadedImage(&record);
  return url;
}

int CMoveImagesOfGoodsDescWorkProcDlg::OpenLocal(const CString& path, CPictureFile& picture) {
  switch (OpenChosenPicture(GetServiceHost().UserDataDir(), path, picture)) {
    case LocalPictureStand::kTaken: return 1;
    case LocalPictureStand::kNoPicture: m_errorText.Format("%s文件不存在", path.GetString()); return 0;
    case LocalPictureStand::kNotChosen: break;
  }
  LogLeftOutPicture(m_item.IsEmpty() ? CString("宝贝描述") : "宝贝" + m_item + "的描述", path);
  if (m_leftOutText.IsEmpty()) m_leftOutText = "上传图片失败，宝贝详情中" + LeftOutPictureText(path);
  return -1;
}

int CMoveImagesOfGoodsDescWorkProcDlg::UploadLocalCached(const CString& path, CString& url) {
  // Judged before the cache is asked: a file left out takes no address of an earlier upload.
  CPictureFile picture;
  if (int taken = OpenLocal(path, picture); taken <= 0) return taken;
  url = LookUp(path);
  if (!url.IsEmpty()) return 1;
  // What goes up is a copy of the file that was judged, never what its name leads to later.
  CPictureUploadCopy copy(picture, m_tempFolder, path);
  if (copy.Path().IsEmpty()) {
    m_errorText.Format("%s文件不存在", path.GetString());
    return 0;
  }
  if (!UploadLocalImage(m_categoryId, copy.Path(), url)) return 0;
  CDescImageRecord record{path, url, ""};
  m_manager->RememberUploadedImage(&record);
  return 1;
}

CString CMoveImagesOfGoodsDescWorkProcDlg::UploadLocalFitted(const CString& key, const CString& path) {
  // The copy is made from the file that was judged, never from what its name leads to later.
  CPictureFile picture;
  if (OpenLocal(path, picture) <= 0) return CString();
  CString url = LookUp(key);
  if (!url.IsEmpty()) return url;
  int cut = path.ReverseFind('/');
  CString copy = m_tempFolder + UniqueDownloadName(cut >= 0 ? path.Mid(cut + 1) : path);
  if (!picture.CopyTo(copy)) return CString();
  g_imageHelper.FitImageForDesc(copy, "");
  url = UploadAndRemember(key, copy);
  DeleteFile(copy);
  return url;
}

CString CMoveImagesOfGoodsDescWorkProcDlg::MoveRemote(const CString& key, bool* nameOk) {
  CString url = LookUp(key);
  if (nameOk) *nameOk = true;
  if (!url.IsEmpty()) return url;
  CString path;
  if (!Fetch(key, path, nameOk)) return CString();
  url = UploadAndRemember(key, path);
  DeleteFile(path);
  return url;
}

CString CMoveImagesOfGoodsDescWorkProcDlg::MoveRemoteFitted(const CString& key, DescImageClass kind) {
  CString url = LookUp(key);
  if (!url.IsEmpty()) return url;
  bool own = kind == DescImageClass::Own;
  if (own && m_ownFitted.count(key.GetString())) return CString();
  CString path;
  if (!Fetch(key, path)) return CString();
  int fitted = g_imageHelper.FitImageForDesc(path, "");
  if (own && fitted == 0) m_ownFitted.insert(key.GetString());
  if (fitted == 1 || !own) url = UploadAndRemember(key, path);
  DeleteFile(path);
  return url;
}

// ---- mode 1 and mode 3 ------------------------------------------------------------------

namespace {

int PcOutput(CHtmlDocument& doc, bool changed, CString& output) {
  if (!changed) return 0;
  CHtmlElement body = doc.GetBody();
  if (!body.IsValid()) return 0;
  output = body.GetInnerHTML();
  return 1;
}

}  // namespace

int CMoveImagesOfGoodsDescWorkProcDlg::LoadPcDesc(CHtmlDocument& doc, CHtmlElementCollection& images) {
  if (!doc.LoadHtmlText(m_desc, 0, CP_ACP)) {
    m_errorText = "分析宝贝详情失败";
    return -1;
  }
  images = doc.GetImages();
  if (!images.IsValid()) {
    m_errorText = "分析宝贝详情，读取图片列表失败";
    return -1;
  }
  SetRange(0, images.GetLength());
  SetPos(0);
  return 0;
}

int CMoveImagesOfGoodsDescWorkProcDlg::MovePcDescImages() {
  CHtmlDocument doc;
  CHtmlElementCollection images;
  if (LoadPcDesc(doc, images) < 0) return -1;
  LONG count = images.GetLength();
  bool changed = false;
  // Moves one img or background address of the remote classes; false when left alone.
  auto moveRemote = [&](CHtmlElement& element, const char* attribute, const CString& src, DescImageClass kind) {
    if (m_mode == 5) return;  // the local pictures only
    if (kind != DescImageClass::OtherSeller && kind != DescImageClass::Foreign) return;
    CString key = DecodeAndRepairUrl(src);
    bool nameOk = true;
    CString url = MoveRemote(key, &nameOk);
    if (!url.IsEmpty()) {
      element.SetAttribute(attribute, url);
      changed = true;
    } else if (kind == DescImageClass::OtherSeller || nameOk) {
      // A background element holds content and is never removed.
      if (strcmp(attribute, "src") == 0) {
        element.RemoveNode(TRUE);
        changed = true;
      }
    }
  };
  bool cancelled = false;
  for (LONG i = count - 1; i >= 0 && !cancelled; --i) {
    CHtmlElement img = images.Item(i);
    CString src = img.GetAttribute("src");
    src.Trim();
    CString path;
    DescImageClass kind = m_manager->Classify(src, m_sellerUserId);
    if (kind == DescImageClass::Local) {
      IsLocalImageUrl(src, &path);
      CString url;
      int taken = UploadLocalCached(path, url);
      if (taken < 0) return -1;  // left out: the item fails with the reason, its text kept
      if (taken == 0) return -1;
      if (url.IsEmpty()) {
        m_errorText.Format("上传图片失败，宝贝详情中%s文件不存在", path.GetString());
        return -1;
      }
      img.SetAttribute("src", url);
      changed = true;
    } else {
      moveRemote(img, "src", src, kind);
    }
    StepIt();
    cancelled = Cancelled() != 0;
  }
  CHtmlElementCollection all = doc.GetAll();
  if (all.IsValid() && !cancelled) {
    LONG n = all.GetLength();
    if (n > 0) {
      SetRange(0, n);
      SetPos(0);
    }
    for (LONG i = n - 1; i >= 0 && !cancelled; --i) {
      CHtmlElement element = all.Item(i);
      CString background = element.GetAttribute("background");
      CString path;
      if (IsLocalBackgroundUrl(background, &path)) {
        CString url, error = m_errorText;  // a background's failure does not end the job
        int taken = UploadLocalCached(path, url);
        m_errorText = error;
        if (taken < 0) return -1;  // left out: the item fails with the reason, its text kept
        if (!url.IsEmpty()) {
          element.SetAttribute("background", url);
          changed = true;
        }
      } else if (background.GetLength() > 10) {
        CString trimmed = background;
        trimmed.Trim();
        moveRemote(element, "background", trimmed, m_manager->Classify(trimmed, m_sellerUserId));
      }
      StepIt();
      cancelled = Cancelled() != 0;
    }
  }
  return PcOutput(doc, changed, m_output);
}

int CMoveImagesOfGoodsDescWorkProcDlg::MovePcDescImagesFitted() {
  CHtmlDocument doc;
  CHtmlElementCollection images;
  if (LoadPcDesc(doc, images) < 0) return -1;
  LONG count = images.GetLength();
  bool changed = false;
  for (LONG i = count - 1; i >= 0; --i) {
    CHtmlElement img = images.Item(i);
    CString src = img.GetAttribute("src");
    src.Trim();
    DescImageClass kind = m_manager->Classify(src, m_sellerUserId);
    CString url;
    bool keep = false;
    if (kind == DescImageClass::Local) {
      CString path;
      IsLocalImageUrl(src, &path);
      url = UploadLocalFitted(path, path);
    } else if (kind == DescImageClass::Own || kind == DescImageClass::OtherSeller) {
      url = MoveRemoteFitted(DecodeAndRepairUrl(src), kind);
      keep = url.IsEmpty() && kind == DescImageClass::Own;
    } else if (kind == DescImageClass::Foreign) {
      url = MoveRemoteFitted(DecodeAndRepairUrl(src), kind);
    } else {
      keep = true;
    }
    if (!keep) {
      if (url.IsEmpty())
        img.RemoveNode(TRUE);
      else
        img.SetAttribute("src", url);
      changed = true;
    }
    StepIt();
    if (Cancelled()) break;
  }
  return PcOutput(doc, changed, m_output);
}

// ---- modes 2 and 4 ----------------------------------------------------------------------

namespace {

// A child as it was: its name and its value.
CString WrittenBack(const tag_XMLElement* child) {
  CString value = ValueOf(child);
  return WapDescElement(Utf8ToAnsiString(child->name ? child->name : ""), value);
}

}  // namespace

int CMoveImagesOfGoodsDescWorkProcDlg::MoveWapDesc(bool fitted) {
  tag_XMLElement* tree = nullptr;
  const tag_XMLElement* root = TopSchema::ParseWapDescTree(m_desc, &tree);
  if (!root) {
    FreeXmlNodePtr(tree);
    return 0;
  }
  int count = 0;
  for (const tag_XMLElement* c = root->firstChild; c; c = c->nextSib) ++count;
  SetRange(0, count);
  SetPos(0);
  CString text = "<wapDesc>";
  bool changed = false;
  const tag_XMLElement* child = root->firstChild;
  for (; child; child = child->nextSib) {
    text += fitted ? MoveWapChildFitted(child, changed) : MoveWapChild(child, changed);
    StepIt();
    if (Cancelled()) {
      child = child->nextSib;
      break;
    }
  }
  // Children not reached before a cancel go back as they were, so nothing is lost.
  for (; child; child = child->nextSib) text += WrittenBack(child);
  text += "</wapDesc>";
  FreeXmlNodePtr(tree);
  if (!changed) return 0;
  m_output = text;
  return 1;
}

int CMoveImagesOfGoodsDescWorkProcDlg::MoveWapDescImages() { return MoveWapDesc(false); }
int CMoveImagesOfGoodsDescWorkProcDlg::MoveWapDescImagesFitted() { return MoveWapDesc(true); }

CString CMoveImagesOfGoodsDescWorkProcDlg::MoveWapChild(const tag_XMLElement* child, bool& changed) {
  if (!child->name || strcmp(child->name, "img") != 0) return WrittenBack(child);
  CString src = ValueOf(child);
  src.Trim();
  DescImageClass kind = m_manager->Classify(src, m_sellerUserId);
  CString url;
  if (kind == DescImageClass::Local) {
    CString path;
    IsLocalImageUrl(src, &path);
    UploadLocalCached(path, url);  // one left out fails the item when the walk is over
  } else if ((kind == DescImageClass::OtherSeller || kind == DescImageClass::Foreign) && m_mode != 6) {
    // Mode 6 moves the local pictures only: other addresses stay as written.
    bool nameOk = true;
    url = MoveRemote(DecodeAndRepairUrl(src), &nameOk);
    if (url.IsEmpty() && kind == DescImageClass::Foreign && nameOk) changed = true;
  } else {
    return WapDescElement("img", src);
  }
  if (url.IsEmpty()) return CString();
  changed = true;
  return WapDescElement("img", url);
}

CString CMoveImagesOfGoodsDescWorkProcDlg::MoveWapChildFitted(const tag_XMLElement* child, bool& changed) {
  const char* name = child->name ? child->name : "";
  if (strcmp(name, "txt") == 0) {
    CString value = ValueOf(child);
    value.Trim();
    if (value.IsEmpty()) return CString();
    CString url;
    // A text that cannot become a picture stays, so no text is lost.
    if (!m_manager->UploadTextAsImage(m_categoryId, value, url)) return WrittenBack(child);
    changed = true;
    return WapDescElement("img", url);
  }
  if (strcmp(name, "img") != 0) return WrittenBack(child);
  CString src = ValueOf(child);
  src.Trim();
  DescImageClass kind = m_manager->Classify(src, m_sellerUserId);
  CString url;
  if (kind == DescImageClass::Local) {
    CString path;
    IsLocalImageUrl(src, &path);
    url = UploadLocalFitted(path, path);
  } else if (kind == DescImageClass::Own || kind == DescImageClass::OtherSeller || kind == DescImageClass::Foreign) {
    CString key = DecodeAndRepairUrl(src);
    url = MoveRemoteFitted(key, kind);
    // The decoded address stays only while it is no local file to the next reader, who
    // decodes it once more.
    if (url.IsEmpty() && kind == DescImageClass::Own && !IsLocalPictureAddress(key)) return WapDescElement("img", key);
  } else {
    return WapDescElement("img", src);
  }
  changed = true;
  return url.IsEmpty() ? CString() : WapDescElement("img", url);
}

// ---- the conversion ---------------------------------------------------------------------

int HtmlToWapDesc(const char* html, const char* fallbackPicture, CString& out) {
  CString fallback = fallbackPicture ? fallbackPicture : "";
  CHtmlDocument doc;
  if (!doc.LoadHtmlText(html ? html : "", 0, CP_ACP)) {
    if (fallback.GetLength() < 11) return -1;
    out = "<wapDesc>" + WapDescElement("img", fallback) + "</wapDesc>";
    return 1;
  }
  CString text = "<wapDesc>";
  bool any = false;
  CHtmlElement body = doc.GetBody();
  CString inner = body.IsValid() ? body.GetInnerText() : CString();
  inner.Trim();
  if (!inner.IsEmpty()) {
    text += WapDescElement("txt", inner);
    any = true;
  }
  CHtmlElementCollection images = doc.GetImages();
  if (images.IsValid()) {
    for (LONG i = 0, n = images.GetLength(); i < n; ++i) {
      CString src = images.Item(i).GetAttribute("src");
      src.Trim();
      CString path;
      if (IsLocalImageUrl(src, &path)) {
        text += WapDescElement("img", path);
        any = true;
      } else if (src.GetLength() > 10) {
        // The decoded address goes in only while the mobile description's reader, who
        // decodes it once more, takes it for no local file.
        CString web = DecodeAndRepairUrl(src);
        if (IsLocalPictureAddress(web)) continue;
        text += WapDescElement("img", web);
        any = true;
      }
    }
  }
  if (!any && fallback.GetLength() > 10) text += WapDescElement("img", fallback);
  out = text + "</wapDesc>";
  return 1;
}

}  // namespace TBGoodsDescImageManage
