// The worker's body of an upload task: the task's preparation, then its items one after the
// other under the task's in-flight limit, each handed to the procedure of the task kind
// through its own notify context; and the local work some kinds do before their marketplace
// call (description pictures moved into the picture space, the main picture swapped).
#include "publishing/UploadTaskFrame.h"

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "foundation/XmlTree.h"
#include "platform/base/FileApi.h"
#include "platform/base/Profile.h"
#include "platform/ui/MessageBox.h"
#include "publishing/DescBeforeSend.h"
#include "publishing/OutsideItemPictures.h"
#include "publishing/PublishingHost.h"
#include "publishing/SchemaFieldMask.h"
#include "publishing/UploadTaskKinds.h"
#include "publishing/UploadTaskOperateWnd.h"
#include "schema/ItemParamBuilder.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/TopSchemaUtil.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "store/ItemPicturePath.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const int kOnsaleListKind = 0x2000;

// The list kind names the shop's items on the marketplace: every view of them (on sale, in
// stock, filtered, the edits' own kind) is kept in the store's table of online items, and
// whatever changes there must reach the marketplace too.
bool NamesOnlineItems(int listKind) { return strcmp(CLocalDB::ItemTableOf(listKind), "items") == 0; }

const DWORD kDescriptionField = 0x2000;
const char kNoMoveText[] = "没有执行图片搬家";
const char kNothingToMoveText[] = "描述中图片处理完成，没有需要搬家的图片";

void Send(CNotifyContext* ctx, UINT message, LPARAM lParam = 0) {
  CNotifyContext::SendNotify(ctx, message, lParam);
}
void SendItemText(CNotifyContext* ctx, UINT message, const char* text) {
  Send(ctx, message, reinterpret_cast<LPARAM>(text));
}

int MovePictures() {
  CString ini = GetModuleDir() + "tbsystem.ini";
  return int(GetPrivateProfileInt("system", "movepicture", 1, ini));
}

// Whether a publish of the kind moves the description pictures first.
bool MovesDescBeforePublish(DWORD kind, int taskValue) {
  if (kind == UPLOAD_TASK_PUBLISH_FROM_TEMPLATE)
    return MovePictures() && (taskValue & 0x8000000) && !(taskValue & (0x2000 | 0x400000));
  return taskValue != 0 && MovePictures();
}

// Whether a task of the kind sends its items' own pictures (main, list and SKU pictures).
bool SendsItemPictures(DWORD kind) {
  switch (kind) {
    case UPLOAD_TASK_PUBLISH_NEW:
    case UPLOAD_TASK_PUBLISH_NEW_EX:
    case UPLOAD_TASK_PUBLISH_FROM_TEMPLATE:
    case UPLOAD_TASK_COPY_UPDATE:
    case UPLOAD_TASK_ITEM_IMAGES:
    case UPLOAD_TASK_MAIN_IMAGE:
    case UPLOAD_TASK_NET_DATA:
    case UPLOAD_TASK_NET_DATA_EX:
    case UPLOAD_TASK_SELECTED_FIELDS:
    case UPLOAD_TASK_UPDATE_FIELDS: return true;
    default: return false;
  }
}

// The mode of the description move a task of the kind runs for every item, 0 for none: a PC
// mode (its mobile description is moved as well), or 4 where only the mobile one is moved.
// The task's one question covers the pictures of these moves: the movers on the worker ask
// nothing (pictures/DescImageManager.h).
int DescMoveMode(DWORD kind, int taskValue) {
  switch (kind) {
    case UPLOAD_TASK_PICTURE_SPACE_DESC: return 1;
    case UPLOAD_TASK_CHECK_DESC_IMAGES: return 3;
    case UPLOAD_TASK_SELECTED_FIELDS: return (taskValue & 0x400000) ? 4 : 0;
    case UPLOAD_TASK_PUBLISH_NEW:
    case UPLOAD_TASK_PUBLISH_NEW_EX:
    case UPLOAD_TASK_PUBLISH_FROM_TEMPLATE: return MovesDescBeforePublish(kind, taskValue) ? 3 : 0;
    default: return 0;
  }
}

// What a mover's -1 does: in most kinds the item ends there; in the others it goes on.
enum class OnMoveFailure { EndItem, GoOn };

void ReportMoveFailure(CNotifyContext* ctx, const CString& reason, OnMoveFailure mode) {
  SendItemText(ctx, WM_UPLOAD_ITEM_FAILED, reason);
  if (mode == OnMoveFailure::EndItem) {
    SendItemText(ctx, WM_UPLOAD_DESC_PICTURES_TEXT, reason);
    SendItemText(ctx, WM_UPLOAD_MAIN_PICTURE_TEXT, "中断传输");
  } else {
    SendItemText(ctx, WM_UPLOAD_MAIN_PICTURE_TEXT, "中断传输");
    SendItemText(ctx, WM_UPLOAD_DESC_PICTURES_TEXT, reason);
  }
}

}  // namespace

// The state one run of the worker shares between its steps.
struct CUploadTaskFrame::CItemRun {
  CTBService* service = nullptr;
  CLocalDB* db = nullptr;
  char sellerType = 'C';
  TopSchema::FieldMap* templateFields = nullptr;
  CString templateNumIid;
  CString templateCid;
  CString skuQuantity;
};

// ---- description pictures ------------------------------------------------------------------

// One pass of a mover over the item's mobile (wap) or PC description: -1 when the mover
// failed (already reported as the mode says), else its result, the rewritten text stored.
int CUploadTaskFrame::MoveDescPass(CItemRun& run, CNotifyContext* ctx, bool wap, bool fitted,
                                   OnMoveText texts, int failureGoesOn) {
  CGoodsNumIID numIid = m_items[int(ctx->m_wParam)];
  IPublishingHost& host = GetPublishingHost();
  CString desc = wap ? run.db->GetItemWirelessDesc(numIid, m_nListKind)
                     : run.db->GetItemDesc(numIid, m_nListKind);
  if (wap && !TopSchema::theItemSchemaHelper.HasWapDescContent(desc)) return 0;
  CString out, item = numIid.ToString();
  int moved = wap ? host.RunMoveWapDescFitted(m_hWnd, m_strParam, desc, out, item)
              : fitted ? host.RunMovePcDescFitted(m_hWnd, m_strParam, desc, out, item)
                       : host.RunMovePcDesc(m_hWnd, m_strParam, desc, out, item);
  if (moved == -1) {
    ReportMoveFailure(ctx, host.MoverErrorText(),
                      failureGoesOn ? OnMoveFailure::GoOn : OnMoveFailure::EndItem);
    return -1;
  }
  if (moved == 1) {
    if (wap)
      run.db->SetItemWirelessDesc(numIid.ToString(), m_nListKind, out);
    else
      run.db->SetItemDesc(numIid, m_nListKind, out);
    if (texts.successReport) Send(ctx, WM_UPLOAD_ITEM_SUCCEEDED);
    Send(ctx, WM_UPLOAD_DESC_PICTURES_MOVED);
  } else if (moved == 0) {
    if (texts.successReport) Send(ctx, WM_UPLOAD_ITEM_SUCCEEDED);
    SendItemText(ctx, WM_UPLOAD_DESC_PICTURES_TEXT, wap ? texts.wapNothing : texts.pcNothing);
  }
  return moved;
}

// Both passes of a publish; false when the item ends here.
bool CUploadTaskFrame::MoveDescPictures(CItemRun& run, CNotifyContext* ctx) {
  OnMoveText texts{kNothingToMoveText, kNothingToMoveText, false};
  if (MoveDescPass(run, ctx, true, true, texts, 0) == -1) return false;
  return MoveDescPass(run, ctx, false, true, texts, 0) != -1;
}

bool CUploadTaskFrame::MoveDescBeforePublish(CItemRun& run, CNotifyContext* ctx) {
  if (!MovesDescBeforePublish(m_dwTaskKind, m_nTaskValue)) {
    SendItemText(ctx, WM_UPLOAD_DESC_PICTURES_TEXT, kNoMoveText);
    return true;
  }
  return MoveDescPictures(run, ctx);
}

// ---- the steps of the kinds ---------------------------------------------------------------

void CUploadTaskFrame::UploadMainPicture(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid) {
  CGoodsInfo item;
  if (run.db->GetItemColumns(numIid, m_nListKind, "num_iid,picfilepath", &item) <= 0) return;
  CString file = item.picfilepath;
  if (file.IsEmpty()) file = GetServiceHost().MakePicturePathByNumIid(m_nListKind, numIid);
  // Only a picture the seller chose goes up (foundation/ChosenPictures.h), from the copy of
  // the file judged, which the request keeps until its reply.
  auto chosen = std::make_shared<CChosenPictureUpload>(GetServiceHost().UserDataDir(), file, numIid.ToString());
  if (chosen->Stand() == LocalPictureStand::kNotChosen) {
    SendItemText(ctx, WM_UPLOAD_ITEM_FAILED, chosen->Reason());
    return;
  }
  run.service->UploadItemImage(numIid, nullptr, nullptr, 1, 0, chosen->Path(), ctx, 0, chosen);
}

void CUploadTaskFrame::SwapMainPicture(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid) {
  CString number = numIid.ToString();
  CppSQLite3Table rows = run.db->UserGetTable("select id,url,position from itemimg where num_iid=" +
                                              SqlQuote(number) + " order by position asc;");
  if (rows.NumRows() == 0) {
    SendItemText(ctx, WM_UPLOAD_ITEM_FAILED, "下载宝贝时没有勾选宝贝多图下载");
    return;
  }
  if (rows.NumRows() == 1) {
    SendItemText(ctx, WM_UPLOAD_ITEM_FAILED, "宝贝仅有一张主图");
    return;
  }
  int other = rand() % (rows.NumRows() - 1) + 1;
  rows.SetRow(0);
  CString idA = rows.GetStringField(0, ""), positionA = rows.GetStringField(2, "");
  rows.SetRow(other);
  CString idB = rows.GetStringField(0, ""), positionB = rows.GetStringField(2, "");
  IServiceHost& host = GetServiceHost();
  CString fileA = host.MakePropPicturePath(kOnsaleListKind, number, kItemPictureRow, idA);
  CString fileB = host.MakePropPicturePath(kOnsaleListKind, number, kItemPictureRow, idB);
  char tempA[MAX_PATH] = {}, tempB[MAX_PATH] = {};
  bool ready = MakeTempFileName(tempA) && CopyFile(fileA, tempA, FALSE) && MakeTempFileName(tempB) &&
               CopyFile(fileB, tempB, FALSE);
  if (ready) {
    run.service->UploadItemImage(numIid, idA, positionA, 1, 0, tempB, ctx, 0);
    run.service->UploadItemImage(numIid, idB, positionB, 0, 0, tempA, ctx, 0);
  }
  // The uploads read their files when they are sent, so the copies can go now.
  if (*tempA) DeleteFile(tempA);
  if (*tempB) DeleteFile(tempB);
}

// The Tmall publish reads its description in the service, beneath the publishing steps:
// the local pictures the seller chose are moved here first (publishing/DescBeforeSend.h);
// false when the item ended with the reason.
bool CUploadTaskFrame::MoveLocalDescPictures(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid) {
  CGoodsInfo item;
  if (run.db->GetItem(numIid, m_nListKind, &item) <= 0) return true;  // the publish reports it
  CString reason;
  if (MoveDescLocalPicturesBeforeSend(item, m_nListKind, reason)) return true;
  ReportMoveFailure(ctx, reason, OnMoveFailure::EndItem);
  return false;
}

void CUploadTaskFrame::CheckDescPictures(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid) {
  // The descriptions of an item on the marketplace are sent once moved, as the mover's task
  // sends them: stored alone they would leave the shop with the old pictures and the list
  // showing the item as the marketplace has it. A local item's wait for its publish.
  bool online = NamesOnlineItems(m_nListKind);
  OnMoveText texts{"无线描述中图片检测完成，没有需要处理的图片", "宝贝描述中图片检测完成，没有需要处理的图片", !online};
  int wap = MoveDescPass(run, ctx, true, true, texts, 1);
  int pc = MoveDescPass(run, ctx, false, true, texts, 0);
  if (!online || pc == -1) return;
  DWORD fields = (wap == 1 ? ITEMFIELD_WIRELESS_DESC : 0) | (pc == 1 ? ITEMFIELD_DESC : 0);
  if (fields)
    run.service->EditItemWithDescPictures(numIid.ToString(), fields, ctx, 0);
  else if (wap != -1)
    Send(ctx, WM_UPLOAD_ITEM_SUCCEEDED);
}

void CUploadTaskFrame::RunItemStep(CItemRun& run, CNotifyContext* ctx, const CGoodsNumIID& numIid) {
  CTBService& s = *run.service;
  CString item = numIid.ToString();
  bool ordinaryShop = run.sellerType == 'C';
  switch (m_dwTaskKind) {
    case UPLOAD_TASK_PUBLISH_NEW:
    case UPLOAD_TASK_PUBLISH_NEW_EX:
      if (!MoveDescBeforePublish(run, ctx)) return;
      if (run.sellerType == 'B' && MoveLocalDescPictures(run, ctx, numIid))
        s.PublishTmallItem(numIid, 0xFFFFFF, 0, 0, ctx);
      else if (run.sellerType == 'B')
        return;
      else if (m_dwTaskKind == UPLOAD_TASK_PUBLISH_NEW)
        s.PublishItem(item, ctx, 0);
      else
        s.PublishItemWithSchema(item, ctx, 0);
      return;
    case UPLOAD_TASK_ITEM_IMAGES:
      UploadMainPicture(run, ctx, numIid);
      return;
    case UPLOAD_TASK_DELETE_ONLINE:
      s.DeleteItem(item, ctx, 0);
      return;
    case UPLOAD_TASK_DELIST:
      s.DelistItem(item, ctx, 0);
      return;
    case UPLOAD_TASK_LIST:
      s.ListItem(item, ctx, 1);
      return;
    case UPLOAD_TASK_TIMED_LISTING:
      s.ListItem(item, ctx, 0);
      return;
    case UPLOAD_TASK_PUBLISH_FROM_TEMPLATE:
      if (!MoveDescBeforePublish(run, ctx)) return;
      if (ordinaryShop)
        s.PublishItemFromTemplate(run.templateFields, run.templateNumIid, run.templateCid, item,
                                  DWORD(m_nTaskValue), ctx, 0);
      return;
    case UPLOAD_TASK_COPY_UPDATE:
      if (ordinaryShop)
        s.CopyUpdateItem(run.templateFields, run.templateNumIid, run.templateCid, item,
                         DWORD(m_nTaskValue), ctx, 0);
      return;
    case UPLOAD_TASK_PICTURE_SPACE_DESC: {
      OnMoveText texts{"", "处理完成，没有需要搬家的图片", false};
      CString desc = run.db->GetItemDesc(numIid, m_nListKind);
      CString out;
      IPublishingHost& host = GetPublishingHost();
      int moved = host.RunMovePcDesc(m_hWnd, m_strParam, desc, out, item);
      if (moved == -1) {
        ReportMoveFailure(ctx, host.MoverErrorText(), OnMoveFailure::EndItem);
      } else if (moved == 1) {
        run.db->SetItemDesc(numIid, m_nListKind, out);
        Send(ctx, WM_UPLOAD_DESC_PICTURES_MOVED);
        s.EditItemWithDescPictures(item, UPLOAD_TASK_PICTURE_SPACE_DESC, ctx, 0);
      } else {
        SendItemText(ctx, WM_UPLOAD_ITEM_FAILED, "没有上传");
        SendItemText(ctx, WM_UPLOAD_DESC_PICTURES_TEXT, texts.pcNothing);
      }
      return;
    }
    case UPLOAD_TASK_RANDOM_MAIN_IMAGE:
      SwapMainPicture(run, ctx, numIid);
      return;
    case UPLOAD_TASK_MAIN_IMAGE:
      s.UploadItemImages(m_nTaskValue, m_nListKind, item, item, ctx, 0);
      return;
    case UPLOAD_TASK_SKU_QUANTITY:
      s.UpdateSkuAsync(numIid, m_strParam, run.skuQuantity, nullptr, nullptr, ctx, 0);
      return;
    case UPLOAD_TASK_SKU_QUANTITY_PRICE:
      s.UpdateSkuByProperties(numIid, m_strParam, ctx);
      return;
    case UPLOAD_TASK_SELECTED_FIELDS: {
      if (m_nTaskValue & 0x400000) {
        OnMoveText texts{kNothingToMoveText, kNothingToMoveText, false};
        MoveDescPass(run, ctx, true, true, texts, 1);
      }
      s.UpdateSelectedFields(item, DWORD(m_nTaskValue), ctx, 0);
      return;
    }
    case UPLOAD_TASK_NET_DATA:
      s.EditItem(item, ctx, 0);
      return;
    case UPLOAD_TASK_NET_DATA_EX:
      s.StartNetDataUpdate(item, ctx, 0);
      return;
    case UPLOAD_TASK_MAIN_VIDEO:
      s.UpdateMainVideo(item, m_strParam, ctx, 0);
      return;
    case UPLOAD_TASK_DELIVERY_TIME: {
      int colon = m_strParam.Find(':');
      int type = atoi(colon < 0 ? m_strParam.GetString() : m_strParam.Left(colon).GetString());
      int days = colon < 0 ? 0 : atoi(m_strParam.Mid(colon + 1));
      s.UpdateDeliveryTime(item, type, days, ctx, 0);
      return;
    }
    case UPLOAD_TASK_UPDATE_FIELDS:
      s.UpdateSelectedFields(item, DWORD(m_nTaskValue), ctx, 0);
      return;
    case UPLOAD_TASK_DESC:
      // The description-template dialog stored the descriptions before it started the task:
      // each item sends its description.
      s.UpdateSelectedFields(item, kDescriptionField, ctx, 0);
      return;
    case UPLOAD_TASK_RENEW_ITEMS:
      s.RenewItem(item, ctx);
      return;
    case UPLOAD_TASK_SQUARE_MAIN_IMAGE:
      s.MakeSquareMainImage(numIid, m_strParam, ctx);
      return;
    case UPLOAD_TASK_CHECK_DESC_IMAGES:
      CheckDescPictures(run, ctx, numIid);
      return;
    default:
      return;
  }
}

// ---- preparation and the loop ---------------------------------------------------------------

bool CUploadTaskFrame::PrepareItemRun(CItemRun& run) {
  IPublishingHost& host = GetPublishingHost();
  run.service = host.Service();
  run.db = host.LocalDB();
  run.sellerType = CurrentSellerType();
  if (!run.service || !run.db) return false;
  if (m_dwTaskKind == UPLOAD_TASK_SKU_QUANTITY) run.skuQuantity.Format("%d", m_nTaskValue);
  if (m_dwTaskKind != UPLOAD_TASK_PUBLISH_FROM_TEMPLATE && m_dwTaskKind != UPLOAD_TASK_COPY_UPDATE)
    return true;
  run.templateNumIid = m_strLaunchText;
  CGoodsNumIID templateNumIid;
  templateNumIid.SetFromString(run.templateNumIid);
  CGoodsInfo templ;
  if (run.db->GetItem(templateNumIid, kOnsaleListKind, &templ) > 0) run.templateCid = templ.cid;
  run.templateFields = run.service->GetEditSchemaFieldMap(run.templateNumIid);
  if (!run.templateFields) {
    if (m_pOperate) m_pOperate->ShowFinished();
    ::MessageBox(nullptr, "获取线上宝贝信息失败，任务退出！！！", "", MB_OK);
    return false;
  }
  if (m_dwTaskKind == UPLOAD_TASK_PUBLISH_FROM_TEMPLATE) {
    ClearSchemaFieldsOutsideMask(DWORD(m_nTaskValue), run.templateFields, run.sellerType);
    if (run.sellerType == 'B' && !templ.product_id.IsEmpty() && templ.product_id != "0")
      CopyTemplateProduct(run, templ.product_id);
  }
  return true;
}

// The template's standard product becomes every item's product, in one transaction.
void CUploadTaskFrame::CopyTemplateProduct(CItemRun& run, const CString& productId) {
  run.db->UserDB().RunAtomic([&] {
    for (int i = 0; i < int(m_items.GetSize()); ++i) {
      CString sql = "update local_items set product_id=" + SqlQuote(productId) +
                    " where num_iid=" + SqlQuote(m_items[i].ToString()) + ";";
      if (run.db->UserExecDML(sql) < 0) return -1;
    }
    return 0;
  });
}

int CUploadTaskFrame::RunItemTasks() {
  CItemRun run;
  if (!PrepareItemRun(run)) return 0;
  // One question for the task about the local pictures the seller did not choose.
  AskAboutOutsideItemPictures(m_hWnd, *run.db, m_nListKind, m_items, SendsItemPictures(m_dwTaskKind),
                              DescMoveMode(m_dwTaskKind, m_nTaskValue));
  for (int i = 0; i < int(m_items.GetSize()); ++i) {
    if (!WaitForFreeSlot()) break;
    CNotifyContext* ctx = NewItemContext(i);
    if (!ctx) break;
    RunItemStep(run, ctx, m_items[i]);
    NotifyAndReleaseContext(ctx, WM_UPLOAD_STEP_FINISHED);
  }
  TopSchema::CTopSchemaUtil::FreeFieldMapPtr(run.templateFields);
  return 0;
}

// ---- anti-theft pictures ---------------------------------------------------------------------

CAntiTheftImageOptions ReadAntiTheftOptions(const char* launchText) {
  CAntiTheftImageOptions options;
  CString utf8 = AnsiToUtf8String(launchText ? launchText : "");
  tag_XMLElement* tree = XML2Tree(utf8, utf8.GetLength(), 1);
  CXMLElement root(tree);
  tag_XMLElement* params = tree ? root.GetEnum("xmlparams", 0, 15) : nullptr;
  if (params) {
    CXMLElement p(params);
    auto text = [&](const char* name) {
      const char* value = p.GetChildValue(name, 1);
      return CString(value ? value : "");
    };
    options.imgreverse = atoi(text("imgreverse")) == 1 ? 1 : 0;
    options.gifimg = atoi(text("gifimg")) == 1 ? 1 : 0;
    options.gifmulpictype = unsigned(strtoul(text("gifmulpictype"), nullptr, 10));
    options.buildimgtype = unsigned(strtoul(text("buildimgtype"), nullptr, 10));
    options.waterfilepath = text("waterfilepath");
    options.mulfilepath = text("mulfilepath");
  }
  FreeXmlNodePtr(tree);
  return options;
}

int CUploadTaskFrame::RunAntiTheftPictureTask() {
  CTBService* service = GetPublishingHost().Service();
  if (!service) return 0;
  CAntiTheftImageOptions options = ReadAntiTheftOptions(m_strLaunchText);
  for (int i = 0; i < int(m_items.GetSize()); ++i) {
    if (!WaitForFreeSlot()) break;
    CNotifyContext* ctx = NewItemContext(i);
    if (!ctx) break;
    if (options.buildimgtype & 1) service->MakeAntiTheftImages(m_items[i], options, ctx);
    if (options.buildimgtype & 2) service->MakeAntiTheftPropImages(m_items[i], options, ctx);
    NotifyAndReleaseContext(ctx, WM_UPLOAD_STEP_FINISHED);
  }
  return 0;
}
