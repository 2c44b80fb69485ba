// Item and property pictures: uploads, deletes and the replies of the joint requests, and the
// reply that stores an item just published from a local item. Each asynchronous operation is
// one step of an upload task: it reports through the task's context and ends by releasing it.
// The picture rows, the item's main-picture columns and the picture files are kept in step
// with what the marketplace answered.
#include "service/TBService.h"

#include "foundation/TextList.h"
#include "platform/base/FileApi.h"
#include "service/ServiceHost.h"
#include "store/ItemPicturePath.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "transport/TopResponse.h"

#include <cstdlib>

namespace {

// Uploads and deletes: a failure goes to the main-picture column, the step ends with 12854.
constexpr CTopReplyRoute kPictureStepRoute{WM_UPLOAD_MAIN_PICTURE_TEXT, WM_UPLOAD_STEP_FINISHED};
// The reply bodies report failures themselves.
constexpr CTopReplyRoute kSilentStepRoute{0, WM_UPLOAD_STEP_FINISHED};

// Selects where the picture files of online items lie when the host builds a path; the uploaded
// copies go there.
const int kOnSaleItemState = 8192;
const int kLocalItemState = 1;

// What the reply body needs once the sender has returned. The strings are copies, so the caller's
// pointers need not outlive the call.
struct CItemImgUploadParam : CTopCallbackParam {
  CString id, position, path;
};

struct CPropImgUploadParam : CTopCallbackParam {
  CString properties, id, position, path;
};

const char* PictureValueOr(const char* text) { return text ? text : ""; }

CLocalDB* PicturesDb() { return GetServiceHost().LocalDB(); }

void UserExec(const CString& sql) {
  if (CLocalDB* db = PicturesDb()) db->UserExecDML(sql);
}

// Copies the uploaded file to the path the picture's row names and stores the copy's
// digest with the row. Nothing is done when there is no path (an id or number that is not
// all digits).
void KeepPictureCopy(const char* table, const CString& numIid, const char* id, int kind,
                     const char* source) {
  // The kind picks between item and property pictures and has to fit the table passed in, since
  // the path and the row must describe the same picture.
  CString target = GetServiceHost().MakePropPicturePath(kOnSaleItemState, numIid, kind, id);
  if (target.IsEmpty() || !source || !*source) return;
  // FALSE lets the copy replace an older file of the same name.
  CopyFile(source, target, FALSE);
  // Taken from the copy and not from the source, so the stored digest describes the file that is
  // really in place. If it can't be read, the row stays as it was.
  CString digest = GetFileMD5String(target);
  if (digest.IsEmpty()) return;
  CString sql;
  // This only updates, so the row must already be there: callers save the picture's row first, or
  // the digest would be lost without a sign. The filepath is cleared because the file now lies at
  // the derived path.
  sql.Format("update %s set pic_md5='%s',filepath='' where num_iid='%s' and id='%s';", table,
             SqlEscape(digest).GetString(), SqlEscape(numIid).GetString(),
             SqlEscape(id).GetString());
  UserExec(sql);
}

// The item's main picture is now the uploaded one: its columns and its file.
void ReplaceMainPicture(const CGoodsNumIID& numIid, const char* url, const char* source) {
  CString number = numIid.ToString();
  CString mainPath = GetServiceHost().MakePicturePathByNumIid(kOnSaleItemState, numIid);
  if (mainPath.IsEmpty()) return;
  // If the source can't be digested, the columns keep their old values, while the copy below is
  // still tried.
  CString digest = GetFileMD5String(source);
  if (!digest.IsEmpty()) {
    CString sql;
    sql.Format("update items set pic_path='%s',pic_md5='%s',picfilepath='' where num_iid='%s';",
               SqlEscape(url).GetString(), SqlEscape(digest).GetString(),
               SqlEscape(number).GetString());
    UserExec(sql);
  }
  CopyFile(source, mainPath, FALSE);
}

// The reply's picture, when it names both an address and an id; a reply without either
// stores nothing and still counts as a success. An id that is not all digits names no
// file and stores nothing either.
bool ReplyPicture(const CTopReply& reply, CString& url, CString& id) {
  // Returns before touching the outputs when the reply failed. On a later false they may already
  // be partly filled, so callers use them only after true.
  if (!reply.Succeeded() || !reply.root) return false;
  url = PictureValueOr(reply.root.GetEnumValue("url", 15));
  id = PictureValueOr(reply.root.GetEnumValue("id", 15));
  return !url.IsEmpty() && !id.IsEmpty() && IsDigitText(id);
}

void ReportUploaded(CTopCallbackParam& p, const CTopReply& reply) {
  if (!reply.Succeeded()) return;  // the frame sent 12857 with the reason
  // The picture notice goes out before the item's success notice. Both are sent even when the
  // reply named no picture and nothing was stored.
  CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_MAIN_PICTURE_DONE, 0);
  CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
}

int32_t OnItemImgUpload(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunTopReply<CItemImgUploadParam>(
      code, root, user, errorText, kPictureStepRoute,
      [](CItemImgUploadParam& p, const CTopReply& reply) {
        CString url, id;
        if (ReplyPicture(reply, url, id) && IsDigitText(p.num_iid.ToString())) {
          CString number = p.num_iid.ToString();
          // Position 0 is the main picture. An empty position counts as 0 as well, since atoi of
          // "" is 0; position "2" only gets its row and its copy.
          if (atoi(p.position) == 0) ReplaceMainPicture(p.num_iid, url, p.path);
          if (CLocalDB* db = PicturesDb()) db->SaveItemImage(number, url, nullptr, atoi(p.position), id);
          // Has to follow SaveItemImage, because it updates the row that call writes.
          KeepPictureCopy("itemimg", number, id, kItemPictureRow, p.path);
        }
        ReportUploaded(p, reply);
      });
}

int32_t OnItemPropImgUpload(DWORD code, tag_XMLElement* root, void* user,
                            const char* errorText) {
  return RunTopReply<CPropImgUploadParam>(
      code, root, user, errorText, kPictureStepRoute,
      [](CPropImgUploadParam& p, const CTopReply& reply) {
        CString url, id;
        if (ReplyPicture(reply, url, id) && IsDigitText(p.num_iid.ToString())) {
          CString number = p.num_iid.ToString();
          // The row is saved with the property text kept in the block, and before KeepPictureCopy,
          // which looks for it by number and id. There is no main-picture case here.
          if (CLocalDB* db = PicturesDb()) db->SaveItemPropImage(number, url, nullptr, id, p.properties);
          KeepPictureCopy("itempropimg", number, id, kPropPictureRow, p.path);
        }
        ReportUploaded(p, reply);
      });
}

// Deletes the row the reply names; the local file stays.
void DeletePictureRow(const char* table, CTopCallbackParam& p, const CTopReply& reply) {
  if (!reply.Succeeded()) return;
  CString id = reply.root ? PictureValueOr(reply.root.GetEnumValue("id", 15)) : "";
  // The id is taken from the reply and not from the request, so a row is removed only when the
  // marketplace names it. Without a usable id the table stays as it is, but the step still reports
  // that it is done.
  if (!id.IsEmpty() && IsDigitText(id)) {
    CString sql;
    sql.Format("delete from %s where num_iid='%s' and id='%s';", table,
               SqlEscape(p.num_iid.ToString()).GetString(), SqlEscape(id).GetString());
    UserExec(sql);
  }
  CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_MAIN_PICTURE_DONE, 0);
}

int32_t OnItemImgDelete(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunTopReply<CTopCallbackParam>(code, root, user, errorText, kPictureStepRoute,
                                        [](CTopCallbackParam& p, const CTopReply& reply) {
                                          DeletePictureRow("itemimg", p, reply);
                                        });
}

int32_t OnItemPropImgDelete(DWORD code, tag_XMLElement* root, void* user,
                            const char* errorText) {
  return RunTopReply<CTopCallbackParam>(code, root, user, errorText, kPictureStepRoute,
                                        [](CTopCallbackParam& p, const CTopReply& reply) {
                                          DeletePictureRow("itempropimg", p, reply);
                                        });
}

// A joint step that did not attach its picture fails the item's upload.
void FailJointStep(CTopCallbackParam& p, const char* reason) {
  CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reason));
  // Marks the record as failed with edit_state 14, the same value the edit replies use, so a
  // failed joint step shows up like a failed edit.
  if (CLocalDB* db = PicturesDb()) db->SetItemError(p.num_iid, 16, reason, 14);
}

// The pieces join into one list, so each line but the last must end with a comma or two names
// would merge. StorePublishedItem depends on num_iid, approve_status and list_time being in it;
// the descriptions are not, which is why it takes them from the local item.
const char kItemSellerFields[] =
    "iid,detail_url,num_iid,title,nick,type,cid,seller_cids,props,pic_url,num,valid_thru,"
    "list_time,delist_time,stuff_status,location,price,post_fee,express_fee,ems_fee,"
    "has_discount,freight_payer,has_invoice,has_warranty,has_showcase,modified,increment,"
    "input_pids,input_str,auto_repost,approve_status,postage_id,product_id,auction_point,"
    "property_alias,item_img,prop_img,sku,outer_id,global_stock_type,global_stock_country,"
    "sell_promise,sell_point,barcode,newprepay,violation,item_weight,item_size,sub_stock,"
    "after_sale_id,props_name,cpv_memo,sold_quantity";

}  // namespace

// ---- senders ----------------------------------------------------------------------------------

int32_t CTBService::UploadItemImage(const CGoodsNumIID& numIid, const char* id,
                                    const char* position, int isMajor, int isRectangle,
                                    const char* filePath, CNotifyContext* notify, int runHere,
                                    std::shared_ptr<const void> fileOwner) {
  auto* p = new CItemImgUploadParam;
  // Shares ownership of whatever keeps the file in being until the block is released. The reply
  // body still copies from path, so the file has to last beyond the request itself.
  p->m_fileOwner = std::move(fileOwner);
  p->num_iid = numIid;
  p->id = PictureValueOr(id);
  p->position = PictureValueOr(position);
  p->path = PictureValueOr(filePath);
  CTopRequest r;
  r.notify = notify;
  r.gateway = kGatewayTop;
  r.mode = kPostMultipart;
  r.runHere = runHere;
  r.doneMessage = WM_UPLOAD_STEP_FINISHED;
  return SendTopRequest(r, [&] {
    CString body = MakeItemImgUploadBody(numIid.ToString(), filePath, position, id, isMajor,
                                         isRectangle, 0);
    // An empty body means there is no picture to send. The reason is reported here, in the
    // builder, and the empty body is still returned for SendTopRequest to deal with.
    if (body.IsEmpty())
      CNotifyContext::SendNotify(notify, WM_UPLOAD_MAIN_PICTURE_TEXT,
                                 reinterpret_cast<LPARAM>("宝贝图片为空或文件不存在"));
    return body;
  }, p, OnItemImgUpload);
}

int32_t CTBService::UploadPropImage(const CGoodsNumIID& numIid, const char* properties,
                                    const char* id, const char* position, const char* filePath,
                                    CNotifyContext* notify, int runHere, std::shared_ptr<const void> fileOwner) {
  auto* p = new CPropImgUploadParam;
  // Held for the same reason as in UploadItemImage: OnItemPropImgUpload copies the file only after
  // the reply has come.
  p->m_fileOwner = std::move(fileOwner);
  p->num_iid = numIid;
  p->properties = PictureValueOr(properties);
  p->id = PictureValueOr(id);
  p->position = PictureValueOr(position);
  p->path = PictureValueOr(filePath);
  CTopRequest r;
  r.notify = notify;
  r.mode = kPostMultipart;
  r.runHere = runHere;
  r.doneMessage = WM_UPLOAD_STEP_FINISHED;
  // A missing file still makes a body; the marketplace's refusal is the report.
  return SendTopRequest(r, [&] {
    return MakePropImgUploadBody(numIid, properties, filePath, id, position);
  }, p, OnItemPropImgUpload);
}

int32_t CTBService::SendPictureDelete(const CGoodsNumIID& numIid, const char* id,
                                      CNotifyContext* notify, int runHere, bool prop) {
  auto* p = new CTopCallbackParam;
  p->num_iid = numIid;
  p->SetText(id);
  CTopRequest r;
  r.notify = notify;
  r.gateway = kGatewaySku;
  r.runHere = runHere;
  r.doneMessage = WM_UPLOAD_STEP_FINISHED;
  return SendTopRequest(r, [&] {
    // The same flag picks the request here and the callback below. They must agree, because each
    // callback names the table its row is deleted from.
    return prop ? MakePropImgDeleteRequest(numIid, id) : MakeItemImgDeleteRequest(numIid, id);
  }, p, prop ? OnItemPropImgDelete : OnItemImgDelete);
}

int32_t CTBService::DeleteItemImage(const CGoodsNumIID& numIid, const char* id,
                                    CNotifyContext* notify, int runHere) {
  return SendPictureDelete(numIid, id, notify, runHere, false);
}

int32_t CTBService::DeletePropImage(const CGoodsNumIID& numIid, const char* id,
                                    CNotifyContext* notify, int runHere) {
  return SendPictureDelete(numIid, id, notify, runHere, true);
}

void CTBService::DeleteUploadedItemImages(const CGoodsNumIID& numIid, int flags,
                                          CNotifyContext* notify, int runHere) {
  CLocalDB* db = PicturesDb();
  if (!db) return;
  CString number = numIid.ToString();
  CString sql;
  // Bit 4 asks for the item pictures and bit 8 for the property pictures, so flags 12 does both
  // and flags 3 does nothing.
  if (flags & 4) {
    sql.Format("select id,position from itemimg where num_iid='%s' and state=1;",
               SqlEscape(number).GetString());
    // The table is a full copy of the result in memory, so rows deleted by replies while the loop
    // runs do not disturb it.
    CppSQLite3Table t = db->UserGetTable(sql);
    for (int row = 0; row < t.NumRows(); ++row) {
      t.SetRow(row);
      // The picture at position 0, the main one, is kept. A null or empty position also reads as 0
      // and is skipped.
      if (atoi(PictureValueOr(t.FieldValue(1))) != 0)
        DeleteItemImage(numIid, PictureValueOr(t.FieldValue(0)), notify, runHere);
    }
  }
  if (flags & 8) {
    sql.Format("select id from itempropimg where num_iid='%s' and state=1;",
               SqlEscape(number).GetString());
    CppSQLite3Table t = db->UserGetTable(sql);
    for (int row = 0; row < t.NumRows(); ++row) {
      t.SetRow(row);
      // Each delete is a request of its own and reports through notify by itself; nothing is
      // gathered here, so the caller learns the outcome only from those notices.
      DeletePropImage(numIid, PictureValueOr(t.FieldValue(0)), notify, runHere);
    }
  }
}

DWORD CTBService::UploadItemImageSync(const char* numIid, const char* position, int isMajor,
                                      const char* filePath, HANDLE cancel, CString& out) {
  CString body = MakeItemImgUploadBody(numIid, filePath, position, nullptr, isMajor, 0, 0);
  if (body.IsEmpty()) {
    // The output has two meanings: the picture's address when 0 is returned, the reason for the
    // failure otherwise. The code must be checked before it is used.
    out = "宝贝图片为空或文件不存在";
    return TOP_E_FAILED;
  }
  tag_XMLElement* root = nullptr;
  CString error;
  DWORD code = PostMultipartSyncRetry(kGatewayTop, body, body.GetLength(), cancel, &root, error);
  if (code != 0) {
    // No destroy flag is set in this method, so both ways out after the post free the tree by
    // hand.
    FreeXmlNodePtr(root);
    out = error;
    return code;
  }
  CXMLElement reply(root);
  // Copied into the CString before the tree is freed on the next line, as the value is read from
  // that tree.
  out = PictureValueOr(reply.GetEnumValue("url", 15));
  FreeXmlNodePtr(root);
  return 0;
}

// ---- joint replies ------------------------------------------------------------------------------

namespace {

// The frame of both joint replies: the reply's element (item_img or prop_img) attaches the
// picture, and `store` keeps it; without the element the step fails. 1 when attached,
// 0x80000000 otherwise, 0 without a block.
template <class Param, class Store>
int32_t RunJointReply(DWORD code, tag_XMLElement* root, void* user, const char* errorText,
                      const char* element, Store&& store) {
  // Failure is the default, so only a reply that brings the element can turn it into 1. The lambda
  // writes it by reference, and it is read as soon as RunTopReply returns.
  int32_t result = int32_t(TOP_E_FAILED);
  RunTopReply<Param>(code, root, user, errorText, kSilentStepRoute,
                     [&](Param& p, const CTopReply& reply) {
    tag_XMLElement* img =
        reply.Succeeded() && reply.root ? reply.root.GetEnum(element, 1, 15) : nullptr;
    if (!img) {
      // A reply that succeeded but lacks the element fails with an empty reason, since it carries
      // no error to pass on.
      FailJointStep(p, reply.Succeeded() ? "" : reply.errorText);
      return;
    }
    result = 1;
    // Runs before the success notice, so a receiver that reads the table on that notice finds the
    // picture's row already written.
    store(p, CXMLElement(img));
    CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
  });
  return user ? result : 0;
}

}  // namespace

int32_t CTBService::OnItemJointImg(DWORD code, tag_XMLElement* root, void* user,
                                   const char* errorText) {
  return RunJointReply<CJointImgParam>(code, root, user, errorText, "item_img",
                                       [](CJointImgParam& p, const CXMLElement& e) {
    const char* url = RecordField(e, "url");
    const char* id = RecordField(e, "id");
    CString number = p.num_iid.ToString();
    if (url && id && IsDigitText(id) && IsDigitText(number)) {
      CLocalDB* db = PicturesDb();
      // The position was put in the block when the request was sent; only the address and the id
      // come from the reply.
      int changed = db ? db->SaveItemImage(number, url, nullptr, p.position, id) : 0;
      // The file is copied only when a row was written, because KeepPictureCopy would otherwise
      // leave a file that no row describes. A block without a path stores the row alone.
      if (changed > 0 && !p.path.IsEmpty())
        KeepPictureCopy("itemimg", number, id, kItemPictureRow, p.path);
    }
    // Sent whether or not the picture was stored: the marketplace has attached it, and that is
    // what the step reports.
    CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_MAIN_PICTURE_DONE, 0);
  });
}

int32_t CTBService::OnItemJointPropImg(DWORD code, tag_XMLElement* root, void* user,
                                       const char* errorText) {
  return RunJointReply<CTopCallbackParam>(code, root, user, errorText, "prop_img",
                                          [](CTopCallbackParam& p, const CXMLElement& e) {
    const char* url = RecordField(e, "url");
    const char* id = RecordField(e, "id");
    // Here the position and the properties come from the reply and not from the block, and only
    // the row is kept; no file is copied.
    if (url && id)
      if (CLocalDB* db = PicturesDb())
        db->SaveItemPropImage(p.num_iid.ToString(), url, nullptr, atoi(RecordField(e, "position")), id,
                              RecordField(e, "properties"));
  });
}

// ---- the item just published ----------------------------------------------------------------

int32_t CTBService::GetItemSeller(const char* nick, const char* numIid,
                                  const CGoodsNumIID& localNumIid, CNotifyContext* notify,
                                  int runHere) {
  (void)nick;  // the session names the seller
  auto* p = new CTopCallbackParam;
  // The block holds the local item's number, while the request asks for numIid, the marketplace's.
  // Swapping them would make StorePublishedItem look for the local item under the wrong number.
  p->num_iid = localNumIid;
  CTopRequest r;
  r.notify = notify;
  r.runHere = runHere;
  r.doneMessage = WM_UPLOAD_STEP_FINISHED;
  return SendTopRequest(r, [&] { return MakeItemSellerGetRequest(kItemSellerFields, nullptr, numIid); },
                        p, OnPublishedItemGet);
}

// Stores the item just published from the local item (the block's number) as a new online
// item that keeps the local descriptions and main picture, and marks the local item as
// uploaded.
bool CTBService::StorePublishedItem(CTopCallbackParam& p, const CTopReply& reply) {
  CLocalDB* db = PicturesDb();
  tag_XMLElement* element = reply.root ? reply.root.GetEnum("item", 1, 15) : nullptr;
  // This return and the two below come before the insert, so an incomplete reply or a missing
  // local item does not leave a half-stored pair of records.
  if (!db || !element) return false;
  CGoodsInfo online;
  if (!ParseItemXml(1, element, &online, p.m_notify)) return false;
  CGoodsInfo local;
  if (db->GetItem(p.num_iid, kLocalItemState, &local) <= 0) return false;
  // Derived before the insert and the picture path, as both use it; the path of the main picture
  // depends on the state as well as on the number.
  online.item_state = DeriveItemState(online.approve_status, online.list_time);
  // The request does not ask for the descriptions, so without these two lines the new record would
  // have none.
  online.desc = local.desc;
  online.wireless_desc = local.wireless_desc;
  online.edit_state = 3;
  // The digest is that of the local file, which is copied unchanged below and so holds for the
  // online copy too.
  if (!local.picfilepath.IsEmpty()) online.pic_md5 = GetFileMD5String(local.picfilepath);
  online.delivery_type = 100;
  online.delivery_time.Empty();
  db->InsertDownloadedItem(&online, p.m_notify);
  CString mainPath = GetServiceHost().MakePicturePathByNumIid(online.item_state, online.num_iid);
  if (!local.picfilepath.IsEmpty() && !mainPath.IsEmpty())
    CopyFile(local.picfilepath, mainPath, FALSE);
  CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_MAIN_PICTURE_DONE, 0);
  local.item_state = 8;
  // The second argument is the state the record was read under, 1, because local.item_state
  // already holds the new 8.
  db->UpdateDownloadedItem(&local, kLocalItemState, p.m_notify);
  return true;
}

int32_t CTBService::OnPublishedItemGet(DWORD code, tag_XMLElement* root, void* user,
                                       const char* errorText) {
  return RunTopReply<CTopCallbackParam>(
      code, root, user, errorText, kSilentStepRoute,
      [](CTopCallbackParam& p, const CTopReply& reply) {
        // The callback has no object of its own, so it reaches the service through the block. A
        // block without one is treated like a failed reply.
        if (reply.Succeeded() && p.m_service && p.m_service->StorePublishedItem(p, reply)) {
          CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_SYNC_RESULT, 0);
          return;
        }
        // A failed request and an item that could not be stored end alike: result 1, then a fixed
        // text. The text is sent here because kSilentStepRoute sends none.
        CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_SYNC_RESULT, 1);
        CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_MAIN_PICTURE_TEXT,
                                   reinterpret_cast<LPARAM>("中断传输"));
      });
}
