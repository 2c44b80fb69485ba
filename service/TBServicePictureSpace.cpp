// The seller's picture space: the synchronous upload of one local file, the picture
// categories, and the list, count, delete, reference and quota requests nothing issues yet.
// The upload runs in the caller's thread and leaves every failure's reason as the calling
// thread's last error text.
#include "service/TBService.h"

#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"
#include "service/TopCallRoad.h"
#include "service/ServiceHost.h"
#include "store/LocalDB.h"
#include "store/PropsString.h"
#include "store/SqlText.h"
#include "transport/TopResponse.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The largest file the picture space takes (20 MiB, exactly that much included).
constexpr DWORD kMaxPictureBytes = 20971520;

const char kSpaceFullText[] = "图片空间剩余空间不足";
const char kTooLargeText[] = "上传单个图片不能超过(20M)限制大小";
// The path or the picture's name is appended directly, so the text must stay usable as a prefix.
const char kOpenFailedText[] = "打开文件出错";
const char kWrongRootText[] =
    "执行taobao.picture.upload 上传图片返回内容中没有picture_upload_response";

// Turns null into an empty string, so that null and "" compare equal in the prepared-upload checks
// and CString operands are never null.
const char* ValueOr(const char* text) { return text ? text : ""; }

// The request prepared on this thread for its next picture: a file named by its path, or a
// picture the seller chose, held with it.
struct CPreparedUpload {
  // Compared by address only: a body prepared through one service object is not used by another.
  const CTBService* service = nullptr;
  CString category;
  CString path;
  CString body;
  // Set only for a chosen picture, whose path then stays empty; an upload prepared by path leaves
  // this null. The two HasPreparedPicture overloads rely on that to tell the kinds apart.
  std::shared_ptr<const CChosenPictureUpload> chosen;
};
// One slot for each thread, so no lock is needed, but the upload finds the prepared body only when
// it runs on the thread that prepared it. Preparing a second picture replaces the first.
thread_local CPreparedUpload tPreparedUpload;

CLocalDB* PictureSpaceDb() { return GetServiceHost().LocalDB(); }

// The reply of a synchronous request, freed with the holder.
struct CSyncReply {
  DWORD code = 0;
  CString errorText;
  CXMLElement root;
};

CSyncReply PostSpaceRequest(CTBService& service, const CString& body, HANDLE cancel) {
  CSyncReply r;
  tag_XMLElement* tree = nullptr;
  // An empty body means the request could not be built; it becomes TOP_E_FAILED without a post, so
  // callers have just the code to check.
  r.code = body.IsEmpty() ? DWORD(TOP_E_FAILED)
                          : service.PostSyncRetry(kGatewayTop, body, body.GetLength(), cancel,
                                                  &tree, r.errorText);
  r.root = tree;
  // The holder takes the tree whatever the code is, so an error reply is freed as well. Values
  // read from the root must be copied before the CSyncReply goes away.
  r.root.SetDestroyFlag(1);
  return r;
}

bool RootIs(const CXMLElement& root, const char* name) {
  // The validity test comes first, so a reply without a tree simply does not match and CompareName
  // is not reached.
  return root.IsValid() && root.CompareName(name) == 0;
}

// A picture of the list replies, as the picture-space table keeps it.
CTaobaoPictureInfo PictureFrom(const CXMLElement& e) {
  CTaobaoPictureInfo p;
  p.picture_id = RecordField(e, "picture_id");
  p.picture_category_id = RecordField(e, "picture_category_id");
  p.picture_path = RecordField(e, "picture_path");
  p.title = RecordField(e, "title");
  // The size and the referenced mark are kept as numbers; the other fields stay text just as the
  // reply gives them.
  p.sizes = atoi(RecordField(e, "sizes"));
  p.pixel = RecordField(e, "pixel");
  p.status = RecordField(e, "status");
  p.deleted = RecordField(e, "deleted");
  p.created = RecordField(e, "created");
  p.modified = RecordField(e, "modified");
  p.referenced = atoi(RecordField(e, "referenced"));
  p.md5 = RecordField(e, "md5");
  p.client_type = RecordField(e, "client_type");
  return p;
}

// Stores every picture of the reply's "pictures" list, one 12932 each.
void StorePictures(const CTopCallbackParam& p, const CTopReply& reply) {
  if (!reply.Succeeded() || !reply.root) return;
  CXMLElement list = reply.root.GetEnum("pictures", 1, 15);
  if (!list.IsValid()) return;
  for (CXMLElement child = list.GetFirstChild(); child.IsValid(); child = child.GetNextSib()) {
    CTaobaoPictureInfo picture = PictureFrom(child);
    // The database is asked for anew for each picture. Without one nothing is saved, yet the
    // notice below still goes out, so the notices count the pictures received and not the rows
    // written.
    if (CLocalDB* db = PictureSpaceDb()) db->SaveTaobaoPicture(&picture);
    CNotifyContext::SendNotify(p.m_notify, WM_TASK_ITEM_DONE, 0);
  }
}

int32_t OnPicturePicturesGet(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunTopReply<CTopCallbackParam>(code, root, user, errorText, kTaskRowRoute,
                                        [](CTopCallbackParam& p, const CTopReply& reply) {
                                          StorePictures(p, reply);
                                        });
}

// The single-picture query also carries the total, which nothing reads.
int32_t OnPictureGet(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunTopReply<CTopCallbackParam>(code, root, user, errorText, kTaskRowRoute,
                                        [](CTopCallbackParam& p, const CTopReply& reply) {
                                          StorePictures(p, reply);
                                        });
}

// Drops the statement silently when there is no database, so the reply bodies need no check of
// their own.
void ExecUser(const CString& sql) {
  if (CLocalDB* db = PictureSpaceDb()) db->UserExecDML(sql);
}

int32_t OnPictureDelete(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunTopReply<CTopCallbackParam>(
      code, root, user, errorText, kTaskRowRoute, [](CTopCallbackParam& p, const CTopReply& reply) {
        if (!reply.Succeeded() || !reply.root) return;
        // The local rows go only after an exact "true". A missing value or any other text leaves
        // them in place, so the table doesn't lose pictures the marketplace may still hold.
        if (strcmp(ValueOr(reply.root.GetEnumValue("success", 15)), "true") != 0) return;
        // Every id goes in as a quoted literal: the list came from the caller.
        ExecUser("delete from taobaopicture where picture_id in (" + QuoteCommaList(p.Text()) +
                 ");");
      });
}

int32_t OnPictureIsReferencedGet(DWORD code, tag_XMLElement* root, void* user,
                                 const char* errorText) {
  return RunTopReply<CTopCallbackParam>(
      code, root, user, errorText, kTaskRowRoute, [](CTopCallbackParam& p, const CTopReply& reply) {
        if (!reply.Succeeded() || !reply.root) return;
        // Copied into a CString so that the comparisons below look at the text and not at
        // pointers.
        CString answer = ValueOr(reply.root.GetEnumValue("is_referenced", 15));
        // An answer that is neither word leaves the stored mark as it was, where a plain
        // comparison with "true" would have written 0.
        if (answer != "true" && answer != "false") return;
        CString sql;
        // The picture id comes from the block that GetPictureIsReferenced filled. The temporary
        // from SqlEscape lives until Format returns, which is what makes passing its GetString
        // pointer valid.
        sql.Format("update taobaopicture set referenced=%d where picture_id='%s';",
                   answer == "true" ? 1 : 0, SqlEscape(p.Text()).GetString());
        ExecUser(sql);
      });
}

// The quota reply is not stored.
int32_t OnPictureUserInfoGet(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunTopReply<CTopCallbackParam>(code, root, user, errorText, kTaskRowRoute,
                                        [](CTopCallbackParam&, const CTopReply&) {});
}

}  // namespace

// ---- synchronous ------------------------------------------------------------------------------

DWORD CTBService::UploadPicture(const char* categoryId, const char* filePath, HANDLE cancel,
                                CString& url, int cancelPausesOnly) {
  // Emptied before the first check, so no failure can leave the address of an earlier upload in
  // the caller's variable.
  url.Empty();
  // The flag is raised by PostPictureUpload when the marketplace reports a full space, and none of
  // the methods here lowers it. From then on this service object refuses uploads without posting.
  if (m_nPictureSpaceFull.load()) {
    SetLastErrorText(kSpaceFullText);
    return TOP_E_FAILED;
  }
  CString body;
  // The body is moved out before the slot is cleared. Clearing happens on a mismatch too, so a
  // prepared body serves the next upload or none and cannot turn up later for a file that has
  // changed.
  if (HasPreparedPicture(categoryId, filePath)) body = std::move(tPreparedUpload.body);
  ForgetPreparedPicture();
  if (body.IsEmpty()) {
    // Checked only when the body has to be built here; a prepared one passed the same bound
    // earlier. A file of 20971520 bytes goes through, one of 20971521 is refused.
    if (GetFileSizeByName(filePath) > kMaxPictureBytes) {
      SetLastErrorText(kTooLargeText);
      return TOP_E_FAILED;
    }
    body = MakePictureUploadBody(categoryId, filePath, nullptr);
  }
  if (body.IsEmpty()) {
    SetLastErrorText(CString(kOpenFailedText) + ValueOr(filePath));
    return TOP_E_FAILED;
  }
  return PostPictureUpload(body, cancel, url, cancelPausesOnly);
}

DWORD CTBService::UploadPictureOf(const char* categoryId, const CChosenPictureUpload& picture, const CString& bytes,
                                  HANDLE cancel, CString& url) {
  url.Empty();
  if (m_nPictureSpaceFull.load()) {
    SetLastErrorText(kSpaceFullText);
    return TOP_E_FAILED;
  }
  CString body;
  // Same take-once rule as in UploadPicture, but the match is on the picture object. When it
  // matches, the caller's bytes are not used, because the prepared body already holds the
  // picture's content.
  if (HasPreparedPicture(categoryId, picture)) body = std::move(tPreparedUpload.body);
  ForgetPreparedPicture();
  // The bytes were read within the picture bound (CPictureFile::ReadAll).
  if (body.IsEmpty()) body = MakePictureUploadBodyOf(categoryId, picture.UploadName(), bytes, nullptr);
  if (body.IsEmpty()) {
    SetLastErrorText(CString(kOpenFailedText) + picture.Named());
    return TOP_E_FAILED;
  }
  return PostPictureUpload(body, cancel, url, 0);
}

// Shared tail of both uploads. It expects url to be empty already and fills it only from a reply
// with the right root.
DWORD CTBService::PostPictureUpload(const CString& body, HANDLE cancel, CString& url, int cancelPausesOnly) {
  tag_XMLElement* tree = nullptr;
  CString errorText;
  DWORD code = PostMultipartSyncRetry(kGatewayTop, body, body.GetLength(), cancel, &tree, errorText, cancelPausesOnly);
  CXMLElement reply(tree);
  reply.SetDestroyFlag(1);
  if (code != TOP_OK) {
    // Remembered for the whole service object, so the following pictures of a batch fail at once
    // instead of each being sent in full.
    if (code == TOP_E_PICTURE_SPACE) m_nPictureSpaceFull = 1;
    SetLastErrorText(errorText);
    return code;
  }
  if (!RootIs(reply, "picture_upload_response")) {
    SetLastErrorText(kWrongRootText);
    return TOP_E_NOT_XML;
  }
  CXMLElement picture = reply.GetEnum("picture", 1, 15);
  // A reply with the right root but no picture element still returns 0 and leaves url empty, so a
  // caller that needs the address has to look at url as well as at the code.
  if (picture.IsValid()) url = RecordField(picture, "picture_path");
  return 0;
}

void CTBService::PreparePictureUpload(const char* categoryId, const char* filePath) {
  // Cleared first, so every early return below leaves the slot empty and the upload builds its own
  // body.
  ForgetPreparedPicture();
  CString path = ValueOr(filePath);
  // A picture that needs padding gets its copy when it is sent; a refusal is the upload's to give.
  if (path.IsEmpty() || m_nPictureSpaceFull.load() || !GetServiceHost().PictureKeepsRatio(path, 1) ||
      GetFileSizeByName(path) > kMaxPictureBytes)
    return;
  CString body = MakePictureUploadBody(categoryId, path, nullptr);
  // Stored only when the body was built. The four initialisers leave chosen null, which marks the
  // slot as prepared by path.
  if (!body.IsEmpty()) tPreparedUpload = CPreparedUpload{this, ValueOr(categoryId), path, std::move(body)};
}

bool CTBService::HasPreparedPicture(const char* categoryId, const char* filePath) const {
  const CPreparedUpload& p = tPreparedUpload;
  // The path is compared as text, so another spelling of the same file is a miss and merely costs
  // a rebuild. Without the test of chosen, a null path would equal the empty path of a chosen
  // picture and send that picture's body.
  return p.service == this && !p.body.IsEmpty() && !p.chosen && p.category == ValueOr(categoryId) &&
         p.path == ValueOr(filePath);
}

void CTBService::PrepareChosenPictureUpload(const char* categoryId,
                                            const std::shared_ptr<const CChosenPictureUpload>& picture) {
  ForgetPreparedPicture();
  CString bytes;
  // A picture that needs padding goes up as a padded copy; a refusal is the upload's to give.
  if (!picture || m_nPictureSpaceFull.load() || !picture->Read(bytes) ||
      !GetServiceHost().PictureBytesKeepRatio(bytes.GetString(), size_t(bytes.GetLength()), 1))
    return;
  CString body = MakePictureUploadBodyOf(categoryId, picture->UploadName(), bytes, nullptr);
  if (!body.IsEmpty()) tPreparedUpload = CPreparedUpload{this, ValueOr(categoryId), CString(), std::move(body), picture};
}

bool CTBService::HasPreparedPicture(const char* categoryId, const CChosenPictureUpload& picture) const {
  const CPreparedUpload& p = tPreparedUpload;
  // Identity of the object is enough, because the slot shares ownership of the picture: while it
  // is held, no other picture can appear at the same address.
  return p.service == this && !p.body.IsEmpty() && p.chosen.get() == &picture && p.category == ValueOr(categoryId);
}

// Assigning a fresh value also releases the share in the chosen picture, not just the body.
void CTBService::ForgetPreparedPicture() { tPreparedUpload = CPreparedUpload(); }

// Appends to the array without clearing it. The triples are allocated here and become the caller's
// to delete; a reply without a list adds nothing and returns 0.
DWORD CTBService::GetPictureCategories(CArray<CStringTriple*>& categories) {
  CSyncReply r = PostSpaceRequest(*this, MakePictureCategoryGetRequest(nullptr, nullptr, nullptr, nullptr),
                          nullptr);
  if (r.code != TOP_OK) return r.code;
  if (!RootIs(r.root, "picture_category_get_response")) return TOP_E_NOT_XML;
  CXMLElement list = r.root.GetEnum("picture_categories", 1, 15);
  if (!list.IsValid()) return 0;
  for (CXMLElement child = list.GetFirstChild(); child.IsValid(); child = child.GetNextSib()) {
    auto* c = new (std::nothrow) CStringTriple;
    if (!c) break;
    // The order in the triple is parent id, own id, name, and callers depend on it because the
    // fields have no telling names.
    c->first = RecordField(child, "parent_id");
    c->second = RecordField(child, "picture_category_id");
    c->third = RecordField(child, "picture_category_name");
    categories.Add(c);
  }
  return 0;
}

DWORD CTBService::QueryPictureCategory(const char* categoryId, const char* categoryName,
                                       const char* type, const char* parentId) {
  CSyncReply r = PostSpaceRequest(
      *this, MakePictureCategoryGetRequest(categoryId, categoryName, type, parentId), nullptr);
  if (r.code != TOP_OK) return r.code;
  // Only the kind of reply is checked; the categories in it are dropped, so this answers whether
  // the query worked and not what it found.
  return RootIs(r.root, "picture_category_get_response") ? 0 : DWORD(TOP_E_NOT_XML);
}

DWORD CTBService::GetPictureCount(const CPictureCountQuery& query, HANDLE cancel, int& count) {
  CSyncReply r = PostSpaceRequest(*this, MakePicturePicturesCountRequest(&query), cancel);
  if (r.code != TOP_OK) return r.code;
  // Assigned on success only; after a failure count keeps whatever the caller had in it.
  count = int(r.root.GetEnumNumberValue("totals", 15));
  return 0;
}

DWORD CTBService::UploadDescPicture(const char* path, CString& url) {
  // Runs without a cancel handle and files the picture under the category the host names, with the
  // same failures and error texts as UploadPicture.
  return UploadPicture(GetServiceHost().PictureCategoryId(), path, nullptr, url);
}

// ---- asynchronous (task rows) -----------------------------------------------------------------

namespace {

CTopRequest TaskRowRequest(CNotifyContext* notify, int runHere) {
  // The fields not named here keep their defaults, unlike the upload steps, which set a
  // doneMessage of their own.
  return {.notify = notify, .runHere = runHere};
}

}  // namespace

int32_t CTBService::GetPicturePictures(const CPictureListQuery& query, CNotifyContext* notify,
                                       int runHere) {
  return SendTopRequest(TaskRowRequest(notify, runHere),
                        [&] { return MakePicturePicturesGetRequest(&query); }, nullptr,
                        OnPicturePicturesGet);
}

int32_t CTBService::GetPicture(const CPictureListQuery& query, CNotifyContext* notify,
                               int runHere) {
  return SendTopRequest(TaskRowRequest(notify, runHere),
                        [&] { return MakePictureGetRequest(&query); }, nullptr, OnPictureGet);
}

int32_t CTBService::DeletePictures(const char* pictureIds, CNotifyContext* notify, int runHere) {
  auto* p = new CTopCallbackParam;
  // The reply tells only whether the delete worked, so the ids travel in the block for
  // OnPictureDelete to remove the matching rows.
  p->SetText(ValueOr(pictureIds));
  return SendTopRequest(TaskRowRequest(notify, runHere),
                        [&] { return MakePictureDeleteRequest(pictureIds); }, p, OnPictureDelete);
}

int32_t CTBService::GetPictureIsReferenced(const char* pictureId, CNotifyContext* notify,
                                           int runHere) {
  auto* p = new CTopCallbackParam;
  // Kept for the reply body, whose update needs the id of the row; the answer itself is just true
  // or false.
  p->SetText(ValueOr(pictureId));
  return SendTopRequest(TaskRowRequest(notify, runHere),
                        [&] { return MakePictureIsReferencedGetRequest(pictureId); }, p,
                        OnPictureIsReferencedGet);
}

int32_t CTBService::GetPictureUserInfo(CNotifyContext* notify, int runHere) {
  return SendTopRequest(TaskRowRequest(notify, runHere),
                        [&] { return MakePictureUserInfoGetRequest(); }, nullptr,
                        OnPictureUserInfoGet);
}
