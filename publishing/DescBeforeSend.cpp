#include "publishing/DescBeforeSend.h"

#include <vector>

#include "foundation/LocalDescPictures.h"
#include "pictures/DescImageManager.h"
#include "service/ServiceHost.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"

namespace {

const char kLocalAddressLeftText[] = "宝贝描述中有本机图片地址，未上传到图片空间，宝贝没有上传";
const char kWapLocalAddressLeftText[] = "无线描述中有本机图片地址，未上传到图片空间，宝贝没有上传";

// One description's mover job and judge: the PC one or the mobile one.
struct DescKind {
  bool (*namesLocal)(const char*);
  int (TBGoodsDescImageManage::CDescImageManager::*move)(CWnd*, const char*, const char*, CString&, const char*);
  const char* leftText;
};

const DescKind kPcDesc{&DescNamesLocalPictures, &TBGoodsDescImageManage::CDescImageManager::RunMoveLocalPcDesc,
                       kLocalAddressLeftText};
const DescKind kWapDesc{&WapDescNamesLocalPictures, &TBGoodsDescImageManage::CDescImageManager::RunMoveLocalWapDesc,
                        kWapLocalAddressLeftText};

// Moves one description's local pictures: true with `text` the moved text (or as it was when
// it names none); false with the reason.
bool MoveOne(const DescKind& kind, const CGoodsInfo& item, CString& text, bool& changed, CString& reason) {
  changed = false;
  if (!kind.namesLocal(text)) return true;
  CString moved;
  // Nobody is asked here: a picture the seller chose in this program goes up, any other
  // fails the item with its reason.
  int result = (g_descImageManager.*kind.move)(nullptr, GetServiceHost().PictureCategoryId(), text, moved,
                                               item.num_iid.ToString());
  if (result == -1) {
    reason = g_descImageManager.GetLastErrorText();
    if (reason.IsEmpty()) reason = kind.leftText;
    return false;
  }
  if (result != 1 || kind.namesLocal(moved)) {
    reason = kind.leftText;
    return false;
  }
  text = moved;
  changed = true;
  return true;
}

}  // namespace

bool DescNamesLocalPictures(const char* desc) {
  std::vector<CString> paths;
  g_descImageManager.ListLocalPictures(5, desc, paths);
  return !paths.empty();
}

// The mover's own reading, and the scrub's, which reads the text as every other reader of a
// mobile description does (entities decoded once or twice): either finding a local picture
// keeps the description home.
bool WapDescNamesLocalPictures(const char* wapDesc) {
  if (!wapDesc || !*wapDesc) return false;
  std::vector<CString> paths;
  g_descImageManager.ListLocalPictures(6, wapDesc, paths);
  if (!paths.empty()) return true;
  CString copy = wapDesc;
  return DropLocalWapDescPictures(copy, nullptr) > 0;
}

bool DescMaySend(const char* desc, CString& reason) {
  if (!DescNamesLocalPictures(desc)) return true;
  reason = kLocalAddressLeftText;
  return false;
}

bool ItemDescsMaySend(const CGoodsInfo& item, DWORD descs, CString& reason) {
  if ((descs & ITEMFIELD_DESC) && !DescMaySend(item.desc, reason)) return false;
  if ((descs & ITEMFIELD_WIRELESS_DESC) && WapDescNamesLocalPictures(item.wireless_desc)) {
    reason = kWapLocalAddressLeftText;
    return false;
  }
  return true;
}

bool MoveDescLocalPicturesBeforeSend(CGoodsInfo& item, int itemState, CString& reason, DWORD descs) {
  CLocalDB* db = GetServiceHost().LocalDB();
  bool changed = false;
  if (descs & ITEMFIELD_DESC) {
    if (!MoveOne(kPcDesc, item, item.desc, changed, reason)) return false;
    if (changed && db) db->SetItemDesc(item.num_iid, itemState, item.desc);
  }
  if (descs & ITEMFIELD_WIRELESS_DESC) {
    if (!MoveOne(kWapDesc, item, item.wireless_desc, changed, reason)) return false;
    if (changed && db) db->SetItemWirelessDesc(item.num_iid.ToString(), itemState, item.wireless_desc);
  }
  return true;
}
