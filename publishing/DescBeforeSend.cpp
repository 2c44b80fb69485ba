#include "publishing/DescBeforeSend.h"

#include <vector>

#include "pictures/DescImageManager.h"
#include "service/ServiceHost.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"

namespace {

const char kLocalAddressLeftText[] = "宝贝描述中有本机图片地址，未上传到图片空间，宝贝没有上传";

}  // namespace

bool DescNamesLocalPictures(const char* desc) {
  std::vector<CString> paths;
  g_descImageManager.ListLocalPictures(5, desc, paths);
  return !paths.empty();
}

bool DescMaySend(const char* desc, CString& reason) {
  if (!DescNamesLocalPictures(desc)) return true;
  reason = kLocalAddressLeftText;
  return false;
}

bool MoveDescLocalPicturesBeforeSend(CGoodsInfo& item, int itemState, CString& reason) {
  if (!DescNamesLocalPictures(item.desc)) return true;
  IServiceHost& host = GetServiceHost();
  CString moved;
  // Nobody is asked here: a picture the seller chose in this program goes up, any other
  // fails the item with its reason.
  int result = g_descImageManager.RunMoveLocalPcDesc(nullptr, host.PictureCategoryId(), item.desc, moved,
                                                     item.num_iid.ToString());
  if (result == -1) {
    reason = g_descImageManager.GetLastErrorText();
    if (reason.IsEmpty()) reason = kLocalAddressLeftText;
    return false;
  }
  if (result != 1 || DescNamesLocalPictures(moved)) {
    reason = kLocalAddressLeftText;
    return false;
  }
  item.desc = moved;
  if (CLocalDB* db = host.LocalDB()) db->SetItemDesc(item.num_iid, itemState, moved);
  return true;
}
