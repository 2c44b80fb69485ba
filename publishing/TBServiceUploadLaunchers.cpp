// The service object's launchers of upload tasks: each names its kind's title and list kind,
// asks what must be asked before anything starts, and hands the task to StartUploadTask.
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinThread.h"
#include "publishing/PublishingHost.h"
#include "publishing/UploadTaskKinds.h"
#include "publishing/UploadTaskLaunch.h"
#include "service/TBService.h"
#include "transport/windows/PlatformVerification.h"

namespace {

const char* TitleOf(DWORD kind) {
  const CUploadTaskKindInfo* info = FindUploadTaskKind(kind);
  return info ? info->title : "";
}

}  // namespace

int CTBService::StartBatchUploadTask(int listKind, const CArray<CGoodsNumIID>& items, const char* title,
                                     DWORD taskKind, const char* launchText) {
  StartUploadTask(taskKind, title, listKind, items, nullptr, launchText);
  return 0;
}

namespace {

// The plain launchers: the kind's title and list kind, nothing asked.
int StartPlain(CTBService& service, DWORD kind, int callerListKind, const CArray<CGoodsNumIID>& items,
               const char* launchText = nullptr) {
  return service.StartBatchUploadTask(UploadTaskListKind(kind, callerListKind), items, TitleOf(kind), kind,
                                      launchText);
}

}  // namespace

// New items count against the weekly meter, and the shop must have passed the platform's
// face verification before anything is published.
int CTBService::StartPublishNewItemsTask(int listKind, const CArray<CGoodsNumIID>& items) {
  if (!ConfirmWeeklyUploadLimit(int(items.GetSize()))) return 0;
  if (!EnsurePlatformVerified(nullptr)) return int(0x80000000);
  return StartPlain(*this, UPLOAD_TASK_PUBLISH_NEW, listKind, items);
}

int CTBService::StartPublishNewItemsExTask(int listKind, const CArray<CGoodsNumIID>& items) {
  if (!ConfirmWeeklyUploadLimit(int(items.GetSize()))) return 0;
  if (!EnsurePlatformVerified(nullptr)) return int(0x80000000);
  return StartPlain(*this, UPLOAD_TASK_PUBLISH_NEW_EX, listKind, items);
}

int CTBService::StartPublishFromTemplateTask(int listKind, const CArray<CGoodsNumIID>& items) {
  if (!EnsurePlatformVerified(nullptr)) return int(0x80000000);
  return StartPlain(*this, UPLOAD_TASK_PUBLISH_FROM_TEMPLATE, listKind, items);
}

int CTBService::StartRenewItemsTask(int listKind, const CArray<CGoodsNumIID>& items) {
  if (!EnsurePlatformVerified(nullptr)) return int(0x80000000);
  return StartPlain(*this, UPLOAD_TASK_RENEW_ITEMS, listKind, items);
}

int CTBService::StartDeleteOnlineTask(int listKind, const CArray<CGoodsNumIID>& items) {
  CString question;
  question.Format("确认删除淘宝网上商品？当前勾选了 %d 个宝贝", int(items.GetSize()));
  if (AfxMessageBox(question, MB_ICONQUESTION | MB_YESNO) != IDYES) return 0;
  return StartPlain(*this, UPLOAD_TASK_DELETE_ONLINE, listKind, items);
}

int CTBService::StartUploadDescTask(int listKind, const CArray<CGoodsNumIID>& items, int descFlag) {
  return StartBatchUploadTask(listKind, items, descFlag ? "上传宝贝描述数据" : "上传宝贝推荐数据", UPLOAD_TASK_DESC,
                              nullptr);
}

int CTBService::StartMainImageTask(int listKind, const CArray<CGoodsNumIID>& items, int selector) {
  CString text;
  text.Format("%d", selector);
  return StartBatchUploadTask(listKind, items, selector == 8 ? "修改宝贝SKU图片" : "修改宝贝主图",
                              UPLOAD_TASK_MAIN_IMAGE, text);
}

int CTBService::StartAntiTheftPictureTask(int listKind, const CArray<CGoodsNumIID>& items, const char* jobXml) {
  return StartPlain(*this, UPLOAD_TASK_ANTI_THEFT_PICTURE, listKind, items, jobXml);
}

int CTBService::StartUpdateSelectedFieldsTask(int listKind, const CArray<CGoodsNumIID>& items) {
  DWORD mask = 0;
  if (!GetPublishingHost().SelectUpdateFields(mask)) return int(0x80000000);
  CString text;
  text.Format("%u", unsigned(mask));
  return StartPlain(*this, UPLOAD_TASK_SELECTED_FIELDS, listKind, items, text);
}

int CTBService::StartUpdateFieldsTask(int listKind, const CArray<CGoodsNumIID>& items, DWORD fieldMask) {
  CString text;
  text.Format("%u", unsigned(fieldMask));
  return StartPlain(*this, UPLOAD_TASK_UPDATE_FIELDS, listKind, items, text);
}

// Fixed list kinds: the item numbers alone.
int CTBService::StartTimedListingTask(const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_TIMED_LISTING, 0, items);
}
int CTBService::StartRandomMainImageTask(const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_RANDOM_MAIN_IMAGE, 0, items);
}
int CTBService::StartFissionUploadTask(const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_FISSION, 0, items);
}
int CTBService::StartSkuQuantityTask(const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_SKU_QUANTITY, 0, items);
}
int CTBService::StartSkuQuantityPriceTask(const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_SKU_QUANTITY_PRICE, 0, items);
}

int CTBService::StartUploadNetDataTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_NET_DATA, listKind, items);
}
int CTBService::StartUploadNetDataExTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_NET_DATA_EX, listKind, items);
}
int CTBService::StartItemImageUploadTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_ITEM_IMAGES, listKind, items);
}
int CTBService::StartDelistTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_DELIST, listKind, items);
}
int CTBService::StartListTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_LIST, listKind, items);
}
int CTBService::StartCopyUpdateTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_COPY_UPDATE, listKind, items);
}
int CTBService::StartPictureSpaceDescTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_PICTURE_SPACE_DESC, listKind, items);
}
int CTBService::StartMainVideoTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_MAIN_VIDEO, listKind, items);
}
int CTBService::StartDeliveryTimeTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_DELIVERY_TIME, listKind, items);
}
int CTBService::StartSquareMainImageTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_SQUARE_MAIN_IMAGE, listKind, items);
}
int CTBService::StartCheckDescImagesTask(int listKind, const CArray<CGoodsNumIID>& items) {
  return StartPlain(*this, UPLOAD_TASK_CHECK_DESC_IMAGES, listKind, items);
}

int CTBService::StartBatchOutputTask(const char* title, DWORD taskKind) {
  StartUploadOutputTask(taskKind, title, AfxGetMainWnd());
  return 0;
}
