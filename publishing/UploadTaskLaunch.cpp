/*
 * Starts upload tasks on threads of their own, after asking the user for whatever the task kind
 * needs. StartUploadTask lets RunOptionDialog fill a TaskOptions, copies the result into the
 * thread object and starts it; StartUploadOutputTask does the same for log-view tasks with an XML
 * launch text. The dialogs come from the publishing host, and a cancelled one ends the launch
 * before any thread runs. Everything a thread needs must be set before StartTaskThread, because
 * the thread begins work there.
 */
#include "publishing/UploadTaskLaunch.h"

#include "foundation/UrlCoding.h"
#include "platform/ui/MessageBox.h"
#include "publishing/PublishingHost.h"
#include "publishing/UploadTaskKinds.h"
#include "publishing/UploadTaskOutputFrame.h"
#include "publishing/UploadTaskOutputThread.h"
#include "publishing/UploadTaskThread.h"
#include "service/TBService.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"

#include <cstdlib>

namespace {

// What the kind's option dialog completes of the task; false when the launch ends there.
struct TaskOptions {
  // Starts as the caller's title; the field-mask kinds append their tags to it.
  CString title;
  // Its format depends on the kind: a category id, SKU properties, a semicolon-joined list or a
  // "type:days" pair.
  CString param;
  int value = 0;
  // Both input and output: it enters with the caller's text, which some kinds parse as a decimal
  // number, and the template kinds overwrite it with the template item's id.
  CString launchText;
};

// Text that does not begin with a number gives 0, so an empty launch text means an empty mask.
DWORD ReadUnsigned(const CString& text) { return DWORD(strtoul(text.GetString(), nullptr, 10)); }

// The chosen id goes both to this task's param and to the host; a cancel leaves both as they were.
bool ChoosePictureCategory(TaskOptions& options) {
  CPictureCategoryChoice choice;
  if (!GetPublishingHost().SelectPictureCategory(choice)) return false;
  options.param = choice.id;
  GetPublishingHost().SetPictureCategoryId(choice.id);
  return true;
}

// The template item must be stored among the on-sale items; when it is not, it is fetched
// into them first, here.
bool TemplateItemExists(const CString& numIid) {
  IPublishingHost& host = GetPublishingHost();
  CGoodsNumIID number;
  number.SetFromString(numIid);
  CGoodsInfo goods;
  // An id that does not parse is never looked up locally, and the check after the fetch rejects it
  // too.
  if (CLocalDB* db = host.LocalDB(); db && number.IsValid() && db->GetItem(number, 0x2000, &goods)) return true;
  CTBService* service = host.Service();
  if (!service) return false;
  // The fetch gives the reply's code (0 when the reply was stored): the item stored now counts.
  service->GetItemsSellerListQueued(numIid, 0x1000000, 1, 0, 1, 2, nullptr, 1);
  CLocalDB* db = host.LocalDB();
  return db && number.IsValid() && db->GetItem(number, 0x2000, &goods);
}

// Returns true for kinds without a case, which then launch with an empty param and value 0.
bool RunOptionDialog(DWORD kind, TaskOptions& options) {
  IPublishingHost& host = GetPublishingHost();
  switch (kind) {
    case UPLOAD_TASK_PUBLISH_NEW:
    case UPLOAD_TASK_PUBLISH_NEW_EX:
      if (!ChoosePictureCategory(options)) return false;
      // Answering No does not cancel the launch; it only leaves value at 0 instead of 1.
      options.value =
          AfxMessageBox("宝贝PC描述和手机描述中图片，是否执行图片搬家？", MB_ICONQUESTION | MB_YESNO) == IDYES;
      return true;
    case UPLOAD_TASK_PICTURE_SPACE_DESC:
    case UPLOAD_TASK_SQUARE_MAIN_IMAGE:
      return ChoosePictureCategory(options);
    case UPLOAD_TASK_PUBLISH_FROM_TEMPLATE:
    case UPLOAD_TASK_COPY_UPDATE: {
      CTemplateFieldsChoice choice;
      if (!host.SelectTemplateFields(choice)) return false;
      if (!TemplateItemExists(choice.numIid)) {
        AfxMessageBox("指定的线上宝贝ID不存在");
        return false;
      }
      options.param = choice.categoryId;
      // The mask travels through the signed value field, so a reader has to convert it back to
      // DWORD before testing bits.
      options.value = int(choice.fieldMask);
      options.launchText = choice.numIid;
      return true;
    }
    case UPLOAD_TASK_MAIN_IMAGE:
      options.value = int(ReadUnsigned(options.launchText));
      return true;
    case UPLOAD_TASK_SKU_QUANTITY: {
      CSkuQuantityChoice choice;
      if (!host.InputSkuQuantity(choice)) return false;
      options.param = choice.properties;
      options.value = atoi(choice.quantity);
      return true;
    }
    case UPLOAD_TASK_SKU_QUANTITY_PRICE: {
      CSkuQuantityPriceChoice choice;
      if (!host.InputSkuQuantityPrice(choice)) return false;
      // The receiver has to split by position: properties, price, quantity, then "check" or
      // "none". A price of 9.90 and a quantity of 5 end the text with ";9.90;5;check". The
      // quantity stays text here, and value remains 0.
      options.param = choice.properties + ";" + choice.price + ";" + choice.quantity + ";" +
                      (choice.uniqueOnly ? "check" : "none");
      return true;
    }
    case UPLOAD_TASK_DELIVERY_TIME: {
      CDeliveryTimeChoice choice;
      if (!host.SelectDeliveryTime(choice)) return false;
      options.param.Format("%d:%d", choice.type, choice.days);
      return true;
    }
    case UPLOAD_TASK_SELECTED_FIELDS:
    case UPLOAD_TASK_UPDATE_FIELDS: {
      // Launch text "513" is 0x201, so value becomes 513 and the title gains "([标题][价格])".
      DWORD mask = ReadUnsigned(options.launchText);
      options.value = int(mask);
      options.title += UploadFieldMaskTags(mask);
      return true;
    }
    default:
      return true;
  }
}

// The task's thread started suspended with an 8 MiB stack reservation, at normal priority; a
// thread that cannot be made is discarded.
BOOL StartTaskThread(CWinThread* thread) {
  // Starting suspended lets the priority be set before the thread runs any code. After
  // ResumeThread the pointer is not used again here.
  if (!thread->CreateThread(CREATE_SUSPENDED, 0x800000)) {
    delete thread;
    return FALSE;
  }
  thread->SetThreadPriority(THREAD_PRIORITY_NORMAL);
  thread->ResumeThread();
  return TRUE;
}

// The options of the local items upload: "<xml><uploadparam>mask</uploadparam>
// <piccategoryid>id</piccategoryid></xml>", the category "0" unless one was chosen.
bool ChooseLocalUploadOptions(CString& launchText) {
  DWORD mask = 0;
  if (!GetPublishingHost().SelectUpdateGoodsParams(mask)) return false;
  TaskOptions options;
  options.param = "0";
  // Bit 0x10 of the mask calls for a picture category: mask 0x11 opens the picker and is written
  // as 17, while mask 1 skips it and keeps category "0". A cancel returns before launchText is
  // touched.
  if ((mask & 0x10) && !ChoosePictureCategory(options)) return false;
  launchText.Format("<xml><uploadparam>%d</uploadparam><piccategoryid>%s</piccategoryid></xml>", int(mask),
                    HtmlEntityEncode(options.param).GetString());
  return true;
}

}  // namespace

BOOL StartUploadTask(DWORD taskKind, const char* title, int listKind, const CArray<CGoodsNumIID>& items,
                     CWnd* owner, const char* launchText) {
  CObject* object = RUNTIME_CLASS(CUploadTaskThread)->CreateObject();
  auto* thread = dynamic_cast<CUploadTaskThread*>(object);
  // The cast also gives null when no object was created; deleting a null pointer does nothing.
  if (!thread) {
    delete object;
    return FALSE;
  }
  TaskOptions options;
  options.title = title ? title : "";
  options.launchText = launchText ? launchText : "";
  if (!RunOptionDialog(taskKind, options)) {
    // The thread was never started, so its object has to be deleted here.
    delete thread;
    return FALSE;
  }
  thread->SetTask(taskKind, options.title, listKind, items, owner, options.launchText);
  thread->SetParamText(options.param);
  thread->SetTaskValue(options.value);
  return StartTaskThread(thread);
}

BOOL StartUploadOutputTask(DWORD taskKind, const char* title, CWnd* owner) {
  CString launchText;
  // Asked before the thread object exists, so a cancel has nothing to clean up.
  if (taskKind == OUTPUT_TASK_LOCAL_ITEMS && !ChooseLocalUploadOptions(launchText)) return FALSE;
  CObject* object = RUNTIME_CLASS(CUploadTaskOutputThread)->CreateObject();
  auto* thread = dynamic_cast<CUploadTaskOutputThread*>(object);
  if (!thread) {
    delete object;
    return FALSE;
  }
  thread->SetTask(taskKind, title, owner, launchText.IsEmpty() ? nullptr : launchText.GetString());
  return StartTaskThread(thread);
}
