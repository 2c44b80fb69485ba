#pragma once
// What the upload tasks need of the layers above them (the application, the item lists, the
// item editor, the option dialogs of the batch tools and the picture space), reached through
// an interface that the application implements and registers at start-up. Until one is
// registered, or where the application does not answer, every question gets the empty
// answer: no nick, no window, and every option dialog counts as cancelled.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CGoodsInfo;
class CLocalDB;
class CTBService;

// What the option dialogs of the task kinds give back on OK (the dialogs themselves belong to
// the batch tools and the picture space).
struct CPictureCategoryChoice {  // dialog 259 "图片空间分类选择"
  CString id, name;
};
struct CTemplateFieldsChoice {  // dialog 1268 "从线上宝贝复制可选内容"
  CString numIid;      // the template item
  DWORD fieldMask = 0;
  CString categoryId;  // picture-space category, empty when none was chosen
};
struct CSkuQuantityChoice {  // dialog 277 "批量修改销售属性数量"
  CString properties, quantity;
};
struct CSkuQuantityPriceChoice {  // dialog 1266
  CString properties, quantity, price;
  BOOL uniqueOnly = FALSE;  // "只保留唯一的SKU属性"
};
struct CDeliveryTimeChoice {  // dialog 283 "修改发货时效"
  int type = 0;  // 3 "24小时内发货", 0 "48小时内发", 2 "大于48小时发货，选择天数："
  int days = 0;  // 0 unless type 2
};

class IPublishingHost {
 public:
  virtual ~IPublishingHost() = default;
  // The seller's nick: task window titles are "【nick】title".
  virtual CString SellerNick() const { return CString(); }
  // The application's picture-space category for uploads (CMerchoraApp::SetPictureCategoryId).
  virtual void SetPictureCategoryId(const char* id) {}
  // The database manager of the account.
  virtual CLocalDB* LocalDB() const { return nullptr; }
  // The marketplace service (the template fetch of the copy kinds).
  virtual CTBService* Service() const { return nullptr; }
  // The item-list frame (CGoodsFrame), told to reload its views with 0x3337.
  virtual HWND GoodsFrameWnd() const { return nullptr; }
  // CMerchoraApp::OpenGoodsDetailFrame: the item detail window with the record's values (read
  // at once; the caller keeps the record). Called on the thread of the asking window.
  virtual void OpenGoodsDetailFrame(const char* title, CGoodsInfo* item, HWND owner, int mode) {}

  // The option dialogs, modal on the calling thread: TRUE for OK with the choice filled in.
  virtual BOOL SelectPictureCategory(CPictureCategoryChoice& choice) { return FALSE; }
  // Dialog 1238 "修改宝贝明细选择": the field mask.
  virtual BOOL SelectUpdateFields(DWORD& fieldMask) { return FALSE; }
  virtual BOOL SelectTemplateFields(CTemplateFieldsChoice& choice) { return FALSE; }
  virtual BOOL InputSkuQuantity(CSkuQuantityChoice& choice) { return FALSE; }
  virtual BOOL InputSkuQuantityPrice(CSkuQuantityPriceChoice& choice) { return FALSE; }
  virtual BOOL SelectDeliveryTime(CDeliveryTimeChoice& choice) { return FALSE; }

  // The description-picture mover of the pictures subsystem (CDescImageManager), modal on the
  // calling thread with the owner window as parent: 1 with the rewritten text in `out`, 0
  // nothing to move, -1 failed or interrupted (MoverErrorText says why). The item's number
  // names the description in the log of the local pictures left out. Until the application
  // answers there is never anything to move.
  virtual int RunMovePcDesc(HWND owner, const char* categoryId, const char* desc, CString& out, const char* item) {
    return 0;
  }
  virtual int RunMovePcDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out,
                                  const char* item) {
    return 0;
  }
  virtual int RunMoveWapDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out,
                                   const char* item) {
    return 0;
  }
  // The calling thread's reason of its last move that gave -1.
  virtual CString MoverErrorText() const { return CString(); }

  // ---- the log-view task that uploads local items ----
  // Dialog 262 "参数选择" (CUpdateGoodsParamDlg), modal on the calling thread: TRUE for OK with
  // the option mask (1 always, 0x2 first main picture, 0x4 other main pictures, 0x8
  // sale-property pictures, 0x10 move the description pictures, 0x20 mobile details).
  virtual BOOL SelectUpdateGoodsParams(DWORD& optionMask) { return FALSE; }
};

// Registration, done once by the application before the first task starts. NULL answers
// with the empty host above.
void SetPublishingHost(IPublishingHost* host);
IPublishingHost& GetPublishingHost();
